/*
 * Finds "&" accelerator markers in GBK caption text and gives two marker-free readings of it.
 * next_marker walks whole characters from a cursor and skips "&&" pairs, entities and unmarkable
 * characters. It returns each marker with its character and whether "(…)" surrounds it.
 * accelerator_markers and first_marker drive it from 0, and without_markers splices the text
 * around what it found. without_accelerator strips the last "(&X)"/"(_X)" group, then "&" prefixes
 * and one "_" prefix.
 */
#include "accelerator_markers.h"

#include "byte_classes.h"
#include "gbk_characters.h"

#include <cstring>

namespace {

// "&amp;", "&lt;", "&#38;": the "&" of a character entity.
bool starts_entity(std::string_view text, size_t at) {
    // "&amp;" at 0: i runs to 4, text[4] is ';', so true; "&;" fails the i > at + 1 test.
    size_t i = at + 1;
    while (i < text.size() && (is_ascii_alnum(text[i]) || text[i] == '#'))
        ++i;
    return i > at + 1 && i < text.size() && text[i] == ';';
}

bool is_markable(std::string_view text, size_t at) {
    return is_ascii_alnum(text[at]) || character_length(text, at) > 1;
}

// The next marker from `from` on; `from` moves past it.
std::optional<AcceleratorMarker> next_marker(std::string_view text, size_t& from) {
    // A text with no "&" after `from` skips the character walk entirely.
    if (!std::memchr(text.data() + from, '&', text.size() - from)) {
        from = text.size();
        return std::nullopt;
    }
    // Stepping by character keeps i on character starts, so text[i + 1] is always the first byte
    // of the next character.
    for (size_t i = from; i < text.size(); i += character_length(text, i)) {
        if (text[i] != '&' || i + 1 >= text.size())
            continue;
        // Both bytes of "&&" are passed over, so in "&&O" the second "&" never marks O.
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        if (!is_markable(text, i + 1) || starts_entity(text, i))
            continue;
        AcceleratorMarker marker;
        marker.position = i;
        marker.character = text.substr(i + 1, character_length(text, i + 1));
        const size_t close = i + 1 + marker.character.size();
        // In "打开(&O)" the "&" has "(" before and ")" right after the O, so parenthesized is true.
        // In "&Open" it is false.
        marker.parenthesized =
            i > 0 && text[i - 1] == '(' && close < text.size() && text[close] == ')';
        // The cursor lands just past the marked character, so the next call starts there.
        from = close;
        return marker;
    }
    from = text.size();
    return std::nullopt;
}

bool is_marker_at(const std::string& text, size_t i) {
    return i + 3 < text.size() && text[i] == '(' && (text[i + 1] == '&' || text[i + 1] == '_') &&
           is_ascii_alnum(text[i + 2]) && text[i + 3] == ')';
}

std::string without_marker_suffix(const std::string& text) {
    // Scanning from the end removes only the last group: "保存(&S)..." becomes "保存...".
    for (size_t i = text.size(); i-- > 0;)
        if (is_marker_at(text, i))
            return text.substr(0, i) + text.substr(i + 4);
    return text;
}

// Only an ASCII byte can open a word here: a byte of 0x80 and above may be the
// first half of a GBK character whose second half is the "_".
bool starts_word(const std::string& text, size_t i) {
    if (i == 0)
        return true;
    const char before = text[i - 1];
    return static_cast<unsigned char>(before) < 0x80 && !is_ascii_alnum(before) && before != '_';
}

std::string without_prefix_marks(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    // Only the first underscore that opens a word is removed; later ones stay.
    bool underscore_removed = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool has_next = i + 1 < text.size();
        if (c == '&' && has_next && text[i + 1] == '&') {
            // "&&" is how a caption writes one "&".
            out += c;
            ++i;
            continue;
        }
        // A lone "&" before any byte but a space is dropped. A final "&" or "& " is kept.
        if (c == '&' && has_next && text[i + 1] != ' ')
            continue;
        if (c == '_' && !underscore_removed && has_next && is_ascii_alnum(text[i + 1]) &&
            starts_word(text, i)) {
            underscore_removed = true;
            continue;
        }
        out += c;
    }
    return out;
}

} // namespace

std::vector<AcceleratorMarker> accelerator_markers(std::string_view text) {
    std::vector<AcceleratorMarker> markers;
    size_t from = 0;
    while (const std::optional<AcceleratorMarker> marker = next_marker(text, from))
        markers.push_back(*marker);
    return markers;
}

std::optional<AcceleratorMarker> first_marker(std::string_view text) {
    size_t from = 0;
    return next_marker(text, from);
}

std::string without_markers(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    size_t from = 0;
    for (const AcceleratorMarker& marker : accelerator_markers(text)) {
        if (marker.parenthesized) {
            // A parenthesized marker loses its whole "(&X)": "打开(&O)" becomes "打开". A bare one
            // loses only its "&": "&Open" becomes "Open".
            result.append(text.substr(from, open_of(marker) - from));
            from = close_of(marker) + 1;
        } else {
            result.append(text.substr(from, marker.position - from));
            from = marker.position + 1;
        }
    }
    result.append(text.substr(from));
    // A literal "&&" reads as one ampersand.
    for (size_t at = result.find("&&"); at != std::string::npos; at = result.find("&&", at + 1))
        result.erase(at, 1);
    return result;
}

std::string without_accelerator(const std::string& text) {
    return without_prefix_marks(without_marker_suffix(text));
}
