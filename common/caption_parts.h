#pragma once
// The pieces of a caption (a language file's value, GBK bytes) that a translation
// dresses differently from its English: the accelerator marker, a Tab shortcut and
// the punctuation that ends the words. Scans walk whole characters, so the second
// byte of a GBK character is never taken for a "[" or a letter.
//
// Marker forms: "(&F)", "[&F]", "（&F）" after the words (the group is removed), and
// "&F" inside them (the "&" is removed, the character stays). "&&" is a literal
// ampersand and an "&" before a space or at the end is no marker; both stay.
// A Tab shortcut starts at the first real Tab or at the two characters "\t".

#include <string>
#include <string_view>

struct CaptionParts {
    std::string words;    // without marker, shortcut and trailing decoration
    std::string marker;   // the marked character (one ASCII byte or a GBK character)
    std::string trailing; // the "...", "…", ":", "：" and spaces that end the words
    std::string shortcut; // from the Tab (real or "\t") to the end, markers removed
    // A value in double quotes ("KEY = \"value\""): the spaces and the quote before
    // it, and the quote and spaces after it; the rest lies inside. A marker group
    // that stands after the closing quote counts as inside.
    std::string opening;
    std::string closing;
};

CaptionParts split_caption(std::string_view caption);

// What lies inside a quoted value (split_caption), with a marker group after the
// closing quote moved in; the value itself when it is not quoted.
std::string unquoted_value(std::string_view value);

// How many bytes of "...", "…", ":", "：" and spaces end the words.
size_t trailing_decoration_length(std::string_view words);

// Where the Tab shortcut starts (at the Tab or the backslash), or npos.
size_t tab_shortcut_start(std::string_view caption);
// How many bytes the separator at that start takes: 1 for a Tab, 2 for "\t".
size_t tab_separator_length(std::string_view caption, size_t start);

// The caption with every marker removed, in every form, shortcut included.
std::string without_caption_markers(std::string_view caption);

// Words that end in a bracketed bare letter ("文件[F]", "文件(F)", "文件（F）"), as
// translators write a marker they took out, lose it when the letter is `letter`
// (ASCII case ignored).
std::string without_bare_marker(const std::string& words, std::string_view letter);

// opening, words, then "(&X)" when marker is not empty, then trailing, shortcut
// and closing.
std::string dress_caption(const std::string& words, std::string_view marker,
                          std::string_view trailing, std::string_view shortcut,
                          std::string_view opening = {}, std::string_view closing = {});
