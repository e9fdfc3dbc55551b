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
    if (!is_gbk_lead(lead) || at + 1 >= text.size())
        return 1;
    const unsigned char second = byte_at(text, at + 1);
    if (is_gbk_trail(second))
        return 2;
    if (is_four_byte_digit(second) && at + 3 < text.size() && is_gbk_lead(byte_at(text, at + 2)) &&
        is_four_byte_digit(byte_at(text, at + 3)))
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

std::string quoted(std::string_view text) {
    return quoted(text, quote_limit);
}

std::string quoted(std::string_view text, size_t limit) {
    size_t end = 0;
    while (end < text.size() && end < limit)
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
