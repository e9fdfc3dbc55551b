#include "gbk_characters.h"

#include "gbk_codec.h"

namespace {

bool in_range(unsigned char byte, unsigned char low, unsigned char high) {
    return byte >= low && byte <= high;
}

unsigned char byte_at(std::string_view text, size_t at) {
    return static_cast<unsigned char>(text[at]);
}

// Long values are cut at a character boundary so a message stays one readable line.
constexpr size_t quote_limit = 60;

} // namespace

size_t character_length_from_lead(std::string_view text, size_t at) {
    const unsigned char lead = byte_at(text, at);
    if (!in_range(lead, 0x81, 0xFE) || at + 1 >= text.size())
        return 1;
    const unsigned char second = byte_at(text, at + 1);
    if (in_range(second, 0x40, 0x7E) || in_range(second, 0x80, 0xFE))
        return 2;
    if (in_range(second, 0x30, 0x39) && at + 3 < text.size() &&
        in_range(byte_at(text, at + 2), 0x81, 0xFE) && in_range(byte_at(text, at + 3), 0x30, 0x39))
        return 4;
    return 1;
}

bool is_chinese_character(std::string_view text, size_t at) {
    if (character_length(text, at) != 2)
        return false;
    // A1-A9 hold punctuation, full-width letters and symbols; the rest are characters.
    return !in_range(byte_at(text, at), 0xA1, 0xA9);
}

bool holds_chinese(std::string_view text) {
    for (size_t i = 0; i < text.size(); i += character_length(text, i))
        if (is_chinese_character(text, i))
            return true;
    return false;
}

bool is_ascii_letter_byte(char byte) {
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}

bool is_ascii_alnum_byte(char byte) {
    return is_ascii_letter_byte(byte) || (byte >= '0' && byte <= '9');
}

std::string quoted(std::string_view text) {
    size_t end = 0;
    while (end < text.size() && end < quote_limit)
        end += character_length(text, end);
    // Control bytes (a Tab, a lone CR or LF) are spelled out so the message stays
    // on one line and shows where they are.
    std::string shown;
    for (char byte : text.substr(0, end)) {
        if (byte == '\t')
            shown += "\\t";
        else if (byte == '\r')
            shown += "\\r";
        else if (byte == '\n')
            shown += "\\n";
        else
            shown += byte;
    }
    if (end < text.size())
        shown += "...";
    return "\"" + utf8_from_gbk(shown) + "\"";
}
