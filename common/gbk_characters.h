#pragma once
// Walking GBK text one character at a time. A GBK character's second byte can be
// any of "@[\]^_`{|}" or a letter, so scanners that look for ASCII marks step over
// whole characters instead of looking at single bytes.

#include "byte_classes.h"

#include <string>
#include <string_view>

// Bytes of the character at `at`: 2 for a GBK pair, 4 for a four-byte GB18030
// sequence, 1 for ASCII and for a byte that starts no character.
size_t character_length_from_lead(std::string_view text, size_t at);
inline size_t character_length(std::string_view text, size_t at) {
    return static_cast<unsigned char>(text[at]) < 0x81 ? 1 : character_length_from_lead(text, at);
}
// A GBK pair in the Chinese character areas (punctuation and symbols do not count).
bool is_chinese_character(std::string_view text, size_t at);
bool holds_chinese(std::string_view text);
// The text in double quotes, as UTF-8 for a message, shortened when long.
std::string quoted(std::string_view text);
// The same, cut after `limit` bytes: SIZE_MAX for the whole text.
std::string quoted(std::string_view text, size_t limit);
