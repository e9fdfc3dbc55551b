#include "unicode_codec.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr std::string_view utf8_mark = "\xEF\xBB\xBF";
constexpr std::string_view utf16le_mark = "\xFF\xFE";
constexpr std::string_view utf16be_mark = "\xFE\xFF";

unsigned char byte_at(std::string_view text, size_t at) {
    return static_cast<unsigned char>(text[at]);
}

bool starts_with(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool is_continuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Bytes that a sequence starting with `lead` takes, 0 for a byte that starts none.
size_t utf8_length(unsigned char lead) {
    return lead < 0x80                    ? 1
           : lead >= 0xC2 && lead <= 0xDF ? 2
           : lead >= 0xE0 && lead <= 0xEF ? 3
           : lead >= 0xF0 && lead <= 0xF4 ? 4
                                          : 0;
}

} // namespace

ByteOrderMark byte_order_mark(std::string_view start) {
    if (starts_with(start, utf8_mark))
        return ByteOrderMark::utf8;
    if (starts_with(start, utf16le_mark))
        return ByteOrderMark::utf16le;
    if (starts_with(start, utf16be_mark))
        return ByteOrderMark::utf16be;
    return ByteOrderMark::none;
}

size_t mark_length(ByteOrderMark mark) {
    switch (mark) {
    case ByteOrderMark::utf8:
        return 3;
    case ByteOrderMark::utf16le:
    case ByteOrderMark::utf16be:
        return 2;
    case ByteOrderMark::none:
        break;
    }
    return 0;
}

bool may_begin_mark(std::string_view start) {
    if (start.size() >= utf8_mark.size())
        return false;
    return starts_with(utf8_mark, start) || starts_with(utf16le_mark, start) ||
           starts_with(utf16be_mark, start);
}

size_t first_non_ascii(std::string_view text) {
    size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
        uint64_t word;
        std::memcpy(&word, text.data() + at, 8);
        if (word & 0x8080808080808080ULL)
            break;
    }
    while (at < text.size() && byte_at(text, at) < 0x80)
        ++at;
    return at;
}

size_t utf8_sequence(std::string_view text, size_t at, char32_t& code_point) {
    const unsigned char lead = byte_at(text, at);
    const size_t length = utf8_length(lead);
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
        const unsigned char next = byte_at(text, at + i);
        if (!is_continuation(next))
            return 0;
        value = (value << 6) | (next & 0x3F);
    }
    if (value < minimum[length] || is_surrogate(value) || value > 0x10FFFF)
        return 0;
    code_point = value;
    return length;
}

size_t utf8_whole_prefix(std::string_view text) {
    for (size_t back = 1; back <= 3 && back <= text.size(); ++back) {
        const unsigned char byte = byte_at(text, text.size() - back);
        if (is_continuation(byte))
            continue;
        const size_t length = utf8_length(byte);
        return length > back ? text.size() - back : text.size();
    }
    return text.size();
}

void append_utf8(std::string& out, char32_t code_point) {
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

char32_t utf16_unit(std::string_view text, size_t at, bool little_endian) {
    const char32_t first = byte_at(text, at);
    const char32_t second = byte_at(text, at + 1);
    return little_endian ? first | (second << 8) : (first << 8) | second;
}

size_t utf16_character(std::string_view text, size_t at, bool little_endian, char32_t& code_point) {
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

size_t utf16_whole_prefix(std::string_view text, bool little_endian) {
    size_t end = text.size() - text.size() % 2;
    if (end >= 2 && is_high_surrogate(utf16_unit(text, end - 2, little_endian)))
        end -= 2;
    return end;
}

size_t first_utf16_fault(std::string_view text, bool little_endian) {
    size_t at = 0;
    while (at < text.size()) {
        char32_t code_point = 0;
        const size_t length = utf16_character(text, at, little_endian, code_point);
        if (length == 0)
            return at;
        at += length;
    }
    return std::string_view::npos;
}

void append_utf16(std::string& out, char32_t code_point, bool little_endian) {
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
