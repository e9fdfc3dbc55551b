/*
 * Collects the digit runs of the source's words and of the translation's words with numbers_in,
 * then check_numbers matches them off one by one. A source number with no match passes only if
 * written_in_chinese finds its numeral somewhere in the translation. At most one finding is made
 * per line, for the first source number left unmatched.
 */
#include "number_check.h"

#include "caption_parts.h"
#include "check_kinds.h"
#include "gbk_characters.h"
#include "placeholders.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The runs of digits of a caption's words, placeholders left out, in order.
std::vector<std::string> numbers_in(std::string_view value) {
    const std::string words = split_caption(value).words;
    std::vector<std::string> numbers;
    // Steps by whole characters and skips each placeholder as one unit, so the digit of "%1" is
    // never counted as a number.
    for (size_t at = 0; at < words.size();) {
        const size_t placeholder = placeholder_length(words, at);
        if (placeholder > 0) {
            at += placeholder;
            continue;
        }
        if (words[at] >= '0' && words[at] <= '9') {
            size_t end = at;
            while (end < words.size() && words[end] >= '0' && words[end] <= '9')
                ++end;
            numbers.emplace_back(words, at, end - at);
            at = end;
            continue;
        }
        at += character_length(words, at);
    }
    return numbers;
}

// The Chinese numerals of 1 to 10 (GBK), 两 beside 二.
bool written_in_chinese(const std::string& number, std::string_view value) {
    static const char* const numerals[][2] = {{"\xD2\xBB", nullptr}, {"\xB6\xFE", "\xC1\xBD"},
                                              {"\xC8\xFD", nullptr}, {"\xCB\xC4", nullptr},
                                              {"\xCE\xE5", nullptr}, {"\xC1\xF9", nullptr},
                                              {"\xC6\xDF", nullptr}, {"\xB0\xCB", nullptr},
                                              {"\xBE\xC5", nullptr}, {"\xCA\xAE", nullptr}};
    // Three digits or more is above 10 anyway, and returning here keeps std::stoi from throwing
    // std::out_of_range on a run too long for an int.
    if (number.size() > 2)
        return false;
    const int n = std::stoi(number);
    if (n < 1 || n > 10)
        return false;
    // Row n-1 holds the forms of n; a null slot means that number has no second form.
    for (const char* numeral : numerals[n - 1])
        if (numeral && value.find(numeral) != std::string_view::npos)
            return true;
    return false;
}

} // namespace

void check_numbers(std::string_view value, std::string_view source_value, long line,
                   Findings& findings) {
    std::vector<std::string> translated = numbers_in(value);
    for (const std::string& number : numbers_in(source_value)) {
        // Each matched number is erased, so a source with "1" twice needs two "1"s in the
        // translation.
        const auto found = std::find(translated.begin(), translated.end(), number);
        if (found != translated.end()) {
            translated.erase(found);
            continue;
        }
        if (written_in_chinese(number, value))
            continue;
        findings.push_back({Finding::File::checked, line, std::string(kind_name(CheckKind::number)),
                            "原文的数字 " + number + " 译文里没有：原文 " + quoted(source_value) +
                                "，译文 " + quoted(value)});
        return;
    }
}
