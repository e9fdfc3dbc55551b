#pragma once
// Harvest: dictionary records learned from a language file and its translation,
// both GBK with CR LF lines, read as bytes. For every key (the bytes up to and
// including a line's first "=") that both files hold, the first line of each makes
// a pair:
// - the term is what 自动翻译 cuts from the source line after 快捷键处理, by the
//   passes' own rewrite_accelerator and extract_term, so the lookup finds it again;
//   the record's 英文 is that term lower-cased, as the lookup asks;
// - the 中文 is the translated value without its accelerator marker, and without
//   what surrounds the term in the English value (a trailing "...", ":" or " %s",
//   say) wherever the translation has that at the same end.
// A pair is skipped when the translated value is empty or equals the source value,
// when the source line yields no term, or when the 中文 still holds the term.

#include "record_merge.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>

struct HarvestSummary {
    long pairs = 0;           // keys both files hold
    long source_only = 0;     // keys only the source holds
    long translated_only = 0; // keys only the translation holds
};

// The record one pair of lines (without CR LF) gives, or why it gives none.
std::variant<DictionaryEntry, SkipReason> harvest_line(std::string_view source_line,
                                                       std::string_view translated_line);

// Offers the record of every pair to the merge, in the source's line order; the
// merge keeps the first translation of a term and counts the conflicts.
void harvest_pair(const std::string& source, const std::string& translated, RecordMerge& merge,
                  HarvestSummary& summary);
