/*
 * Writes a value with backslash, tab, line feed and carriage return escaped, and reads such a
 * field back, turning each escaped letter into its control byte.
 */
#include "copy_text.h"

void append_copy_text(std::string& out, std::string_view value) {
    for (const char c : value) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
}

namespace {

char unescaped(char c) {
    switch (c) {
    case 't':
        return '\t';
    case 'n':
        return '\n';
    case 'r':
        return '\r';
    case 'b':
        return '\b';
    case 'f':
        return '\f';
    case 'v':
        return '\v';
    default:
        return c;
    }
}

} // namespace

bool read_copy_text(std::string_view field, std::string& value) {
    // Checked on the whole field before any unescaping, so only \N is NULL, while a field of \\N
    // (an escaped backslash, then N) reads as the two bytes.
    if (field == "\\N")
        return false;
    value.clear();
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\') {
            value += field[i];
            continue;
        }
        if (++i == field.size())
            return false;
        value += unescaped(field[i]);
    }
    return true;
}
