#include "repeated_check.h"

#include "byte_classes.h"
#include "check_kinds.h"
#include "gbk_characters.h"

#include <string>

namespace {

// 的 了 是 在 和 与 把 被 将 (GBK).
const char* const function_characters[] = {"\xB5\xC4", "\xC1\xCB", "\xCA\xC7",
                                           "\xD4\xDA", "\xBA\xCD", "\xD3\xEB",
                                           "\xB0\xD1", "\xB1\xBB", "\xBD\xAB"};

bool same_letters(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (ascii_lower(a[i]) != ascii_lower(b[i]))
            return false;
    return true;
}

// The first English word of two letters or more that follows itself after spaces.
std::string doubled_word(std::string_view text) {
    std::string_view last;
    size_t last_end = 0;
    for (size_t at = 0; at < text.size();) {
        if (!is_ascii_letter(text[at])) {
            at += character_length(text, at);
            continue;
        }
        size_t end = at;
        while (end < text.size() && is_ascii_letter(text[end]))
            ++end;
        const std::string_view word = text.substr(at, end - at);
        const std::string_view gap = text.substr(last_end, at - last_end);
        const bool spaces_between =
            !last.empty() && !gap.empty() && gap.find_first_not_of(' ') == std::string_view::npos;
        if (spaces_between && word.size() >= 2 && same_letters(word, last))
            return std::string(word);
        last = word;
        last_end = end;
        at = end;
    }
    return {};
}

bool is_chinese_pair(std::string_view text, size_t at) {
    return at + 4 <= text.size() && character_length(text, at) == 2 &&
           character_length(text, at + 2) == 2 && static_cast<unsigned char>(text[at]) >= 0xB0 &&
           static_cast<unsigned char>(text[at + 2]) >= 0xB0;
}

// The first function character that stands twice in a row, or two Chinese characters
// that do ("文件文件"): a word typed twice. A content character doubled alone is
// left be, as two words may meet so ("打开开始").
std::string doubled_character(std::string_view text) {
    for (size_t at = 0; at + 4 <= text.size(); at += character_length(text, at)) {
        for (const char* character : function_characters)
            if (text.substr(at, 2) == character && text.substr(at + 2, 2) == character)
                return std::string(character) + character;
        if (is_chinese_pair(text, at) && text.substr(at, 4) == text.substr(at + 4, 4))
            return std::string(text.substr(at, 8));
    }
    return {};
}

} // namespace

void check_repeated(std::string_view value, std::string_view source_value, long line,
                    Findings& findings) {
    std::string doubled = doubled_character(value);
    if (doubled.empty()) {
        doubled = doubled_word(value);
        if (!doubled.empty() && !doubled_word(source_value).empty())
            return;
        if (!doubled.empty())
            doubled += " " + doubled;
    }
    if (!doubled.empty())
        findings.push_back({Finding::File::checked, line,
                            std::string(kind_name(CheckKind::repeated)),
                            "重复的词 " + quoted(doubled) + "：" + quoted(value)});
}
