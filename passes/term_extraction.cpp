#include "term_extraction.h"

#include "byte_classes.h"
#include "byte_search.h"

std::string_view extract_term(std::string_view line) {
    const size_t equals = find_byte(line, '=');
    if (equals == std::string_view::npos)
        return line;
    return extract_term_of_value(line.substr(equals + 1));
}

std::string_view extract_term_of_value(std::string_view value) {
    if (value.size() <= 3)
        return value;

    // The strip stops at 2 bytes even when no letter leads, so a value such as
    // "12345" still yields a term.
    while (!is_ascii_letter(value.front())) {
        value.remove_prefix(1);
        if (value.size() <= 2)
            return value;
    }

    // The run of letters and spaces; `end` is the 0-based index of the first byte
    // outside it, the size when there is none.
    size_t end = 0;
    while (end < value.size() && (is_ascii_letter(value[end]) || value[end] == ' '))
        ++end;
    // A run that stops at the very last byte keeps that byte ("Error:").
    if (end + 1 >= value.size())
        return value;
    return value.substr(0, end);
}
