#pragma once
// Accelerator markers, in one place for every layer. A marker is "&" before a
// letter, a digit or a Chinese character, bare ("&Open") or in the Chinese form
// ("打开(&O)"); "&&" is a literal ampersand and "&amp;" an entity, neither is a
// marker. Two readings of a text without its marker follow: the check compares
// texts as a reader sees them, and the dictionary stores a record as the lookup
// will ask for it, which also knows the "_" markers of other toolkits.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct AcceleratorMarker {
    size_t position = 0;        // of the "&"
    std::string_view character; // the character it marks
    bool parenthesized = false; // "(&X)"
};

// The "(" before a parenthesized marker, and the byte after the marked character
// (the ")" when parenthesized).
inline size_t open_of(const AcceleratorMarker& marker) {
    return marker.position - 1;
}
inline size_t close_of(const AcceleratorMarker& marker) {
    return marker.position + 1 + marker.character.size();
}

std::vector<AcceleratorMarker> accelerator_markers(std::string_view text);
// The first marker alone, which the menu uses; nothing when there is none.
std::optional<AcceleratorMarker> first_marker(std::string_view text);
// The text as a reader sees it: "(&X)" dropped, "&X" read as "X", "&&" as "&".
std::string without_markers(std::string_view text);

// The text with its accelerator marker removed: a "(&O)" or "(_O)" marker (any
// ASCII letter or digit), an "&" in front of a character other than a space ("&&"
// stays one "&"), and a "_" in front of a letter or digit at the start of a word. The checks look
// only at ASCII neighbours, so the second byte of a GBK character is never taken for one.
std::string without_accelerator(const std::string& text);
