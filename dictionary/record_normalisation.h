#pragma once
// What a record from outside (a glossary, a catalogue, a translated language file)
// becomes before it enters the dictionary. Texts are GBK bytes, as the dictionary
// holds them. The lookup lower-cases the term it cut from a line after 快捷键处理
// and compares it with 英文 byte for byte, so 英文 is stored the way it will be
// asked for.

#include "accelerator_markers.h"

#include <optional>
#include <string>

// Why a record from a file did not become a dictionary record.
enum class SkipReason {
    empty_term,          // no 英文 once normalised, or no term to cut
    no_translation,      // 中文 empty
    line_break,          // a CR or LF inside: the lookup works on single lines
    not_a_pair,          // the file's entry holds no English and Chinese pair
    fuzzy,               // a PO entry marked fuzzy
    obsolete,            // a PO entry kept as #~
    plural,              // a catalogue entry with plural forms
    untranslated,        // the translation equals the source
    term_in_translation, // the translation still holds the English term
    not_writable,        // the export format cannot hold this record
    fragment,            // the term is only a piece of the English value
    too_long,            // a field longer than longest_field
    nul_inside,          // a NUL byte inside a field
    invalid_bytes,       // a line of a UTF-8 file with bytes that are no UTF-8
};
constexpr int skip_reason_count = 14;

// No term or translation is longer; a longer field is skipped, not stored.
constexpr size_t longest_field = 65536;

// For the command line (English) and the windows (Chinese, UTF-8).
const char* skip_reason_english(SkipReason reason);
const char* skip_reason_chinese(SkipReason reason);

// 英文 as the lookup asks for it: the marker removed as above, then every remaining
// "&" (快捷键处理 removes them all), then ASCII letters lower-cased byte by byte,
// exactly as the lookup lower-cases its key. Nothing else changes.
std::string english_as_looked_up(const std::string& english);

// Why english and chinese (both already normalised) cannot be a record, if so.
std::optional<SkipReason> unusable_record(const std::string& english, const std::string& chinese);
