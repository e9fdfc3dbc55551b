#include "placeholders.h"

#include "byte_classes.h"
#include "gbk_characters.h"

#include <cstring>

namespace {

bool is_one_of(char byte, std::string_view set) {
    return set.find(byte) != std::string_view::npos;
}

bool is_name_byte(char byte) {
    return is_ascii_alnum(byte) || byte == '_';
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
    while (i < text.size() && is_ascii_digit(text[i]))
        ++i;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && is_ascii_digit(text[i]))
            ++i;
    }
    static const char* const lengths[] = {"I64", "I32", "hh", "ll", "h", "l", "L", "z", "j", "t"};
    bool integer_only = false;
    for (const char* length : lengths) {
        if (text.substr(i, std::strlen(length)) == length) {
            i += std::strlen(length);
            // "%t" is a program's own escape for a Tab ("%tab" no hex float of a
            // ptrdiff_t): these lengths go with integers alone.
            integer_only = std::strchr("zjt", length[0]) && length[1] == '\0';
            break;
        }
    }
    const char* const conversions = integer_only ? "diouxX" : "diouxXeEfFgGaAcsSp";
    if (i >= text.size() || !is_one_of(text[i], conversions))
        return {};
    end = i + 1;
    // Flags, width and precision belong to the kind: "%6d" and "%20d" lay a
    // number out differently.
    return std::string(text.substr(percent, end - percent));
}

// "%1" or "{0}" (with an optional ",width" or ":format" inside the braces).
std::string positional_kind(std::string_view text, size_t at, size_t& end) {
    size_t i = at + 1;
    while (i < text.size() && is_ascii_digit(text[i]))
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

size_t placeholder_length(std::string_view text, size_t at) {
    if (at >= text.size())
        return 0;
    size_t end = at;
    if (text[at] == '%') {
        if ((at + 1 < text.size() && text[at + 1] == '%') || is_variable(text, at))
            return 0;
        if (printf_kind(text, at, end).empty() && positional_kind(text, at, end).empty())
            return 0;
    } else if (text[at] != '{' || positional_kind(text, at, end).empty()) {
        return 0;
    }
    return end - at;
}
