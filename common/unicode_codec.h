#pragma once
// The one codec for UTF-8 and UTF-16 bytes that language files, glossaries and the
// dictionary's text share, with one rule for each case:
// - a byte-order mark is looked for in the first three bytes, UTF-8's first;
// - a UTF-8 sequence is a character only in its shortest form, never a surrogate and
//   never above U+10FFFF; anything else is a stray byte, one at a time;
// - a UTF-16 surrogate is a character only as a high-low pair; a lone one is none;
// - a block is cut only after a whole character, so a sequence or a pair that the
//   end of a block cuts in two waits for the next block.
// What a reader does with bytes that are no character is its own decision (a
// language file keeps stray UTF-8 bytes, a glossary leaves their line out); what
// they are is decided here.

#include <string>
#include <string_view>

enum class ByteOrderMark { none, utf8, utf16le, utf16be };

// The mark the bytes start with; three bytes are enough to tell.
ByteOrderMark byte_order_mark(std::string_view start);
size_t mark_length(ByteOrderMark mark);
// Whether the bytes, too few to tell, are the start of a mark: more must be read.
bool may_begin_mark(std::string_view start);

constexpr char32_t replacement_character = 0xFFFD;

inline bool is_surrogate(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDFFF;
}
inline bool is_high_surrogate(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
inline bool is_low_surrogate(char32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Where the first byte above 0x7F stands, or the size.
size_t first_non_ascii(std::string_view text);
// The code point of the UTF-8 sequence at `at` and its length; 0 when the byte
// starts no valid sequence (or one the end cuts off).
size_t utf8_sequence(std::string_view text, size_t at, char32_t& code_point);
// How many bytes at the start hold whole sequences: a valid start that the end
// cuts off is left for the next block.
size_t utf8_whole_prefix(std::string_view text);
void append_utf8(std::string& out, char32_t code_point);

// The UTF-16 unit at a byte offset.
char32_t utf16_unit(std::string_view text, size_t at, bool little_endian);
// The character of the unit or pair at `at` and its length in bytes (2 or 4); 0 for a
// lone surrogate or a unit the end cuts off.
size_t utf16_character(std::string_view text, size_t at, bool little_endian, char32_t& code_point);
// How many bytes at the start hold whole units and pairs.
size_t utf16_whole_prefix(std::string_view text, bool little_endian);
// The byte offset of the first lone surrogate or odd byte, or npos.
size_t first_utf16_fault(std::string_view text, bool little_endian);
void append_utf16(std::string& out, char32_t code_point, bool little_endian);
