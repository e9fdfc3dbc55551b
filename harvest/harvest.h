#pragma once
// Harvest: dictionary records learned from a language file and its translation,
// both GBK with CR LF lines, read as bytes. Entries pair by section and key (the
// bytes before the first "=", spaces trimmed); a key that stands once in each file
// pairs across differently named sections. For each pair:
// - the term is what 自动翻译 cuts from the source line after 快捷键处理, by the
//   passes' own rewrite_accelerator and extract_term, so the lookup finds it again;
//   the record's 英文 is that term lower-cased, as the lookup asks;
// - it is learned only when it is the whole English value but for its decoration
//   (accelerator marker, Tab shortcut, trailing "...", ":", placeholders around it
//   that the translation holds too): a piece of a sentence would be put in place of
//   that piece in every other line;
// - the 中文 is the translated value without its accelerator marker in any form
//   ("(&F)", "[&F]", "（&F）", a bracketed bare letter), without its Tab shortcut,
//   and without the decoration that surrounds the term in the English.
// A pair is skipped when the translated value is empty or equals the source value,
// when the source line yields no term or only a piece of its value, or when the 中文
// still holds the term.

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
