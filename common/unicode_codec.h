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
std::string_view byte_order_mark_text(ByteOrderMark mark);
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
inline size_t utf8_sequence(std::string_view text, size_t at, char32_t& code_point);
// How many bytes at the start hold whole sequences: a valid start that the end
// cuts off is left for the next block.
size_t utf8_whole_prefix(std::string_view text);
inline void append_utf8(std::string& out, char32_t code_point);

// The UTF-16 unit at a byte offset.
inline char32_t utf16_unit(std::string_view text, size_t at, bool little_endian);
// The character of the unit or pair at `at` and its length in bytes (2 or 4); 0 for a
// lone surrogate or a unit the end cuts off.
inline size_t utf16_character(std::string_view text, size_t at, bool little_endian,
                              char32_t& code_point);
// How many bytes at the start hold whole units and pairs.
size_t utf16_whole_prefix(std::string_view text, bool little_endian);
// The byte offset of the first lone surrogate or odd byte, or npos.
size_t first_utf16_fault(std::string_view text, bool little_endian);
inline void append_utf16(std::string& out, char32_t code_point, bool little_endian);

// The converters call these for every character: defined here, so they inline.

inline size_t utf8_sequence(std::string_view text, size_t at, char32_t& code_point) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const size_t length = lead < 0x80                    ? 1
                          : lead >= 0xC2 && lead <= 0xDF ? 2
                          : lead >= 0xE0 && lead <= 0xEF ? 3
                          : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                         : 0;
    if (length == 1) {
        code_point = lead;
        return 1;
    }
    if (length == 0 || at + length > text.size())
        return 0;
    static constexpr char32_t lead_bits[] = {0, 0, 0x1F, 0x0F, 0x07};
    static constexpr char32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
    char32_t value = lead & lead_bits[length];
    for (size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (next & 0x3F);
    }
    if (value < minimum[length] || is_surrogate(value) || value > 0x10FFFF)
        return 0;
    code_point = value;
    return length;
}

inline void append_utf8(std::string& out, char32_t code_point) {
    if (code_point < 0x80) {
        out += static_cast<char>(code_point);
    } else if (code_point < 0x800) {
        out += static_cast<char>(0xC0 | (code_point >> 6));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
        out += static_cast<char>(0xE0 | (code_point >> 12));
        out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code_point >> 18));
        out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    }
}

inline char32_t utf16_unit(std::string_view text, size_t at, bool little_endian) {
    const char32_t first = static_cast<unsigned char>(text[at]);
    const char32_t second = static_cast<unsigned char>(text[at + 1]);
    return little_endian ? first | (second << 8) : (first << 8) | second;
}

inline size_t utf16_character(std::string_view text, size_t at, bool little_endian,
                              char32_t& code_point) {
    if (at + 2 > text.size())
        return 0;
    const char32_t unit = utf16_unit(text, at, little_endian);
    if (!is_surrogate(unit)) {
        code_point = unit;
        return 2;
    }
    if (!is_high_surrogate(unit) || at + 4 > text.size())
        return 0;
    const char32_t low = utf16_unit(text, at + 2, little_endian);
    if (!is_low_surrogate(low))
        return 0;
    code_point = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
    return 4;
}

inline void append_utf16(std::string& out, char32_t code_point, bool little_endian) {
    const auto unit = [&](char32_t value) {
        const char high = static_cast<char>(value >> 8);
        const char low = static_cast<char>(value & 0xFF);
        out += little_endian ? low : high;
        out += little_endian ? high : low;
    };
    if (code_point < 0x10000) {
        unit(code_point);
        return;
    }
    code_point -= 0x10000;
    unit(0xD800 + (code_point >> 10));
    unit(0xDC00 + (code_point & 0x3FF));
}
