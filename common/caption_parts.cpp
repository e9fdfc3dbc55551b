#include "caption_parts.h"

#include "byte_classes.h"
#include "gbk_characters.h"

#include <algorithm>
#include <vector>

namespace {

constexpr std::string_view fullwidth_open = "\xA3\xA8";  // （
constexpr std::string_view fullwidth_close = "\xA3\xA9"; // ）
constexpr std::string_view fullwidth_colon = "\xA3\xBA"; // ：
constexpr std::string_view ellipsis = "\xA1\xAD";        // …

// The start of every character of the text, and its end.
std::vector<size_t> character_starts(std::string_view text) {
    std::vector<size_t> starts;
    starts.reserve(text.size() + 1);
    for (size_t i = 0; i < text.size(); i += character_length(text, i))
        starts.push_back(i);
    starts.push_back(text.size());
    return starts;
}

std::string_view character_at(std::string_view text, size_t at) {
    return text.substr(at, character_length(text, at));
}

// The closing bracket that belongs to an opening one at `at`, or nothing.
std::string_view closing_for(std::string_view text, size_t at) {
    if (text[at] == '(')
        return ")";
    if (text[at] == '[')
        return "]";
    if (text.substr(at, 2) == fullwidth_open && character_length(text, at) == 2)
        return fullwidth_close;
    return {};
}

bool is_marked_character(std::string_view character) {
    return !character.empty() && character != " " && character != "&" && character != "\t";
}

bool is_ascii(std::string_view text) {
    return std::none_of(text.begin(), text.end(),
                        [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// strip_markers for text without a GBK byte, where every byte is a character: only
// the places of "&" need a look, and "(&X)" or "[&X]" is seen from its "&".
std::string strip_ascii_markers(std::string_view text, std::string& marker) {
    std::string out;
    out.reserve(text.size());
    size_t copied = 0; // the bytes before this are in `out`, or were a marker
    size_t at = text.find('&');
    while (at != std::string_view::npos && at + 1 < text.size()) {
        const std::string_view character = text.substr(at + 1, 1);
        if (character == "&" || !is_marked_character(character)) {
            at = text.find('&', at + (character == "&" ? 2 : 1));
            continue;
        }
        const char open = at > copied ? text[at - 1] : '\0';
        const char close = open == '(' ? ')' : open == '[' ? ']' : '\0';
        const bool bracketed = close != '\0' && at + 2 < text.size() && text[at + 2] == close;
        const size_t from = bracketed ? at - 1 : at;
        out.append(text, copied, from - copied);
        if (marker.empty())
            marker = character;
        copied = bracketed ? at + 3 : at + 1;
        at = text.find('&', copied);
    }
    out.append(text, copied, std::string_view::npos);
    return out;
}

// Removes the markers of a piece of caption and notes the first marked character.
// What lies between markers is copied a stretch at a time.
std::string strip_markers(std::string_view text, std::string& marker) {
    if (text.find('&') == std::string_view::npos)
        return std::string(text);
    if (is_ascii(text))
        return strip_ascii_markers(text, marker);
    std::string out;
    out.reserve(text.size());
    size_t copied = 0; // the bytes before this are in `out`, or were a marker
    const auto skip = [&](size_t from, size_t to, std::string_view character) {
        out.append(text, copied, from - copied);
        if (marker.empty())
            marker = character;
        copied = to;
    };
    for (size_t i = 0; i < text.size();) {
        const std::string_view close = closing_for(text, i);
        const size_t open_length = character_length(text, i);
        if (!close.empty() && i + open_length + 1 < text.size() && text[i + open_length] == '&') {
            const size_t at = i + open_length + 1;
            const std::string_view character = character_at(text, at);
            if (is_marked_character(character) &&
                text.substr(at + character.size(), close.size()) == close) {
                skip(i, at + character.size() + close.size(), character);
                i = copied;
                continue;
            }
        }
        if (text[i] == '&' && i + 1 < text.size()) {
            if (text[i + 1] == '&') {
                i += 2;
                continue;
            }
            const std::string_view character = character_at(text, i + 1);
            if (is_marked_character(character)) {
                skip(i, i + 1, character);
                ++i;
                continue;
            }
        }
        i += open_length;
    }
    out.append(text, copied, std::string_view::npos);
    return out;
}

} // namespace

size_t tab_shortcut_start(std::string_view caption) {
    // A Tab byte is never part of a GBK character; a backslash may be.
    if (std::none_of(caption.begin(), caption.end(),
                     [](char byte) { return byte == '\t' || byte == '\\'; }))
        return std::string_view::npos;
    for (size_t i = 0; i < caption.size(); i += character_length(caption, i)) {
        if (caption[i] == '\t')
            return i;
        if (caption[i] == '\\' && i + 1 < caption.size() && caption[i + 1] == 't')
            return i;
    }
    return std::string_view::npos;
}

size_t tab_separator_length(std::string_view caption, size_t start) {
    return caption[start] == '\t' ? 1 : 2;
}

namespace {

// trailing_decoration_length for words without a GBK byte, where every byte is a
// character.
size_t ascii_trailing_decoration_length(std::string_view words) {
    size_t end = words.size();
    while (end > 0 && (words[end - 1] == ' ' || words[end - 1] == ':' ||
                       (words[end - 1] == '.' && end >= 3 && words.substr(end - 3, 3) == "...")))
        end -= words[end - 1] == '.' ? 3 : 1;
    return words.size() - end;
}

} // namespace

size_t trailing_decoration_length(std::string_view words) {
    if (is_ascii(words))
        return ascii_trailing_decoration_length(words);
    // The ending made only of characters that can decorate: the decoration lies in
    // it, and in it every byte from 0x80 up belongs to a two-byte "：" or "…".
    size_t ending = 0;
    for (size_t i = 0; i < words.size();) {
        const std::string_view character = character_at(words, i);
        i += character.size();
        if (character != " " && character != ":" && character != "." &&
            character != fullwidth_colon && character != ellipsis)
            ending = i;
    }
    size_t end = words.size();
    while (end > ending) {
        if (static_cast<unsigned char>(words[end - 1]) >= 0x80)
            end -= 2;
        else if (words[end - 1] != '.')
            --end;
        else if (end - ending >= 3 && words.substr(end - 3, 3) == "...")
            end -= 3;
        else
            break;
    }
    return words.size() - end;
}

namespace {

bool same_letter(std::string_view a, std::string_view b) {
    if (a.size() != 1 || b.size() != 1)
        return a == b;
    return ascii_lower(a[0]) == ascii_lower(b[0]);
}

// Nothing but words and their ending: no marker, no shortcut, no GBK byte that a
// scan would have to step over.
bool is_plain_ascii(std::string_view caption) {
    for (const char byte : caption)
        if (byte == '&' || byte == '\t' || byte == '\\' || static_cast<unsigned char>(byte) >= 0x80)
            return false;
    return true;
}

} // namespace

namespace {

// The length of a marker group ("(&X)", "[&X]", "（&X）") that starts the text, or 0.
size_t marker_group_length(std::string_view text) {
    if (text.empty())
        return 0;
    const std::string_view close = closing_for(text, 0);
    const size_t open_length = character_length(text, 0);
    if (close.empty() || open_length + 1 >= text.size() || text[open_length] != '&')
        return 0;
    const std::string_view character = character_at(text, open_length + 1);
    const size_t end = open_length + 1 + character.size();
    if (!is_marked_character(character) || text.substr(end, close.size()) != close)
        return 0;
    return end + close.size();
}

// The inside of a quoted value, with the group of a marker put after the closing
// quote moved in; false for a value that is not quoted.
bool split_quotes(std::string_view caption, CaptionParts& parts, std::string& inside) {
    const size_t open = caption.find_first_not_of(' ');
    // A quote byte is never part of a GBK character.
    const size_t close = caption.rfind('"');
    if (open == std::string_view::npos || caption[open] != '"' || close == open)
        return false;
    std::string_view tail = caption.substr(close + 1);
    const size_t group = marker_group_length(tail);
    if (tail.substr(group).find_first_not_of(' ') != std::string_view::npos)
        return false;
    parts.opening = caption.substr(0, open + 1);
    parts.closing = '"';
    parts.closing += tail.substr(group);
    inside = caption.substr(open + 1, close - open - 1);
    inside += tail.substr(0, group);
    return true;
}

} // namespace

CaptionParts split_caption(std::string_view caption) {
    CaptionParts parts;
    std::string inside;
    if (caption.find('"') != std::string_view::npos && split_quotes(caption, parts, inside)) {
        CaptionParts inner = split_caption(inside);
        inner.opening = std::move(parts.opening);
        inner.closing = std::move(parts.closing);
        return inner;
    }
    if (is_plain_ascii(caption)) {
        const size_t end = caption.size() - ascii_trailing_decoration_length(caption);
        parts.words = caption.substr(0, end);
        parts.trailing = caption.substr(end);
        return parts;
    }
    const size_t tab = tab_shortcut_start(caption);
    const std::string_view before = caption.substr(0, tab);
    std::string words = strip_markers(before, parts.marker);
    if (tab != std::string_view::npos)
        parts.shortcut = strip_markers(caption.substr(tab), parts.marker);
    const size_t trailing = trailing_decoration_length(words);
    parts.trailing = words.substr(words.size() - trailing);
    words.resize(words.size() - trailing);
    parts.words = std::move(words);
    return parts;
}

std::string unquoted_value(std::string_view value) {
    CaptionParts parts;
    std::string inside;
    if (value.find('"') != std::string_view::npos && split_quotes(value, parts, inside))
        return inside;
    return std::string(value);
}

std::string without_caption_markers(std::string_view caption) {
    std::string marker;
    return strip_markers(caption, marker);
}

std::string without_bare_marker(const std::string& words, std::string_view letter) {
    // Whatever the bracket, the words end in the last byte of ")", "]" or "）".
    if (letter.size() != 1 || words.empty() ||
        (words.back() != ')' && words.back() != ']' && words.back() != fullwidth_close.back()))
        return words;
    const std::vector<size_t> starts = character_starts(words);
    const size_t count = starts.size() - 1;
    if (count < 3)
        return words;
    const size_t open = starts[count - 3];
    const std::string_view close = closing_for(words, open);
    const std::string_view inside = std::string_view(words).substr(starts[count - 2], 1);
    if (close.empty() || starts[count - 1] - starts[count - 2] != 1 ||
        std::string_view(words).substr(starts[count - 1]) != close || !same_letter(inside, letter))
        return words;
    std::string out = words.substr(0, open);
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

std::string dress_caption(const std::string& words, std::string_view marker,
                          std::string_view trailing, std::string_view shortcut,
                          std::string_view opening, std::string_view closing) {
    std::string out(opening);
    out += words;
    if (!marker.empty()) {
        out += "(&";
        out += marker;
        out += ')';
    }
    out += trailing;
    out += shortcut;
    out += closing;
    return out;
}
