#include "placeholder_check.h"

#include "accelerator_check.h"
#include "gbk_characters.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>

namespace {

bool is_digit(char byte) {
    return byte >= '0' && byte <= '9';
}

bool is_one_of(char byte, std::string_view set) {
    return set.find(byte) != std::string_view::npos;
}

bool is_name_byte(char byte) {
    return is_ascii_alnum_byte(byte) || byte == '_';
}

// "%WINDIR%": an environment variable, not a "%s" followed by letters.
bool is_variable(std::string_view text, size_t percent) {
    size_t i = percent + 1;
    while (i < text.size() && is_name_byte(text[i]))
        ++i;
    return i - percent - 1 >= 3 && i < text.size() && text[i] == '%';
}

// A printf conversion at `percent`; its kind and length, or an empty kind.
std::string printf_kind(std::string_view text, size_t percent, size_t& end) {
    size_t i = percent + 1;
    while (i < text.size() && is_one_of(text[i], "-+#0"))
        ++i;
    while (i < text.size() && is_digit(text[i]))
        ++i;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && is_digit(text[i]))
            ++i;
    }
    const size_t length_start = i;
    static const char* const lengths[] = {"I64", "I32", "hh", "ll", "h", "l", "L", "z", "j", "t"};
    for (const char* length : lengths) {
        if (text.substr(i, std::strlen(length)) == length) {
            i += std::strlen(length);
            break;
        }
    }
    if (i >= text.size() || !is_one_of(text[i], "diouxXeEfFgGaAcsSp"))
        return {};
    end = i + 1;
    return "%" + std::string(text.substr(length_start, i - length_start)) + text[i];
}

// "%1" or "{0}" (with an optional ",width" or ":format" inside the braces).
std::string positional_kind(std::string_view text, size_t at, size_t& end) {
    size_t i = at + 1;
    while (i < text.size() && is_digit(text[i]))
        ++i;
    if (i == at + 1)
        return {};
    if (text[at] == '%') {
        end = i;
        return std::string(text.substr(at, i - at));
    }
    const size_t digits_end = i;
    if (i < text.size() && (text[i] == ':' || text[i] == ','))
        i = text.find('}', i);
    if (i == std::string_view::npos || i >= text.size() || text[i] != '}')
        return {};
    end = i + 1;
    return "{" + std::string(text.substr(at + 1, digits_end - at - 1)) + "}";
}

std::map<std::string, int> counted(const std::vector<std::string>& kinds) {
    std::map<std::string, int> counts;
    for (const std::string& kind : kinds)
        ++counts[kind];
    return counts;
}

void add(Findings& findings, long line, const char* kind, std::string message) {
    findings.push_back({Finding::File::checked, line, kind, std::move(message)});
}

} // namespace

std::vector<std::string> placeholders_in(std::string_view text) {
    std::vector<std::string> kinds;
    if (!std::memchr(text.data(), '%', text.size()) && !std::memchr(text.data(), '{', text.size()))
        return kinds;
    for (size_t i = 0; i < text.size();) {
        size_t end = i + character_length(text, i);
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == '%') {
            end = i + 2;
        } else if (text[i] == '%' && !is_variable(text, i)) {
            // "%10s" is a width, "%1" and "%1!s!" a numbered argument.
            std::string kind = printf_kind(text, i, end);
            if (kind.empty())
                kind = positional_kind(text, i, end);
            if (!kind.empty())
                kinds.push_back(std::move(kind));
        } else if (text[i] == '{') {
            std::string kind = positional_kind(text, i, end);
            if (!kind.empty())
                kinds.push_back(std::move(kind));
        }
        i = end;
    }
    return kinds;
}

void check_placeholders(std::string_view value, std::string_view source_value, long line,
                        Findings& findings) {
    std::vector<std::string> kinds = placeholders_in(value);
    std::vector<std::string> source_kinds = placeholders_in(source_value);
    std::sort(kinds.begin(), kinds.end());
    std::sort(source_kinds.begin(), source_kinds.end());
    if (kinds == source_kinds)
        return;
    const std::map<std::string, int> counts = counted(kinds);
    const std::map<std::string, int> source_counts = counted(source_kinds);
    std::map<std::string, std::pair<int, int>> both;
    for (const auto& [kind, count] : source_counts)
        both[kind].first = count;
    for (const auto& [kind, count] : counts)
        both[kind].second = count;
    for (const auto& [kind, pair] : both) {
        if (pair.first == pair.second)
            continue;
        add(findings, line, "placeholder",
            "占位符 " + kind + "：原文 " + std::to_string(pair.first) + " 个，译文 " +
                std::to_string(pair.second) + " 个");
    }
}

std::string tab_shortcut(std::string_view text) {
    const size_t tab = text.find('\t');
    if (tab == std::string_view::npos)
        return {};
    const std::string shortcut = without_markers(text.substr(tab + 1));
    const size_t first = shortcut.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return shortcut.substr(first, shortcut.find_last_not_of(' ') - first + 1);
}

void check_tab_shortcut(std::string_view value, std::string_view source_value, long line,
                        Findings& findings) {
    const size_t tab = value.find('\t');
    const size_t source_tab = source_value.find('\t');
    if (tab == std::string_view::npos && source_tab == std::string_view::npos)
        return;
    if (tab != std::string_view::npos && source_tab != std::string_view::npos &&
        value.substr(tab) == source_value.substr(source_tab))
        return;
    const std::string shortcut = tab_shortcut(value);
    const std::string source_shortcut = tab_shortcut(source_value);
    const auto same = [](const std::string& a, const std::string& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            return std::tolower(static_cast<unsigned char>(x)) ==
                   std::tolower(static_cast<unsigned char>(y));
        });
    };
    if (same(shortcut, source_shortcut))
        return;
    if (shortcut.empty())
        add(findings, line, "shortcut",
            "原文的 Tab 快捷键 " + quoted(source_shortcut) + " 译文没有");
    else if (source_shortcut.empty())
        add(findings, line, "shortcut", "译文有原文没有的 Tab 快捷键 " + quoted(shortcut));
    else
        add(findings, line, "shortcut",
            "Tab 快捷键 " + quoted(shortcut) + " 与原文的 " + quoted(source_shortcut) + " 不同");
}
