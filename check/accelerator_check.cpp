/*
 * Checks the accelerator markers of translated values and appends each result to the caller's
 * findings under the accelerator kind. Markers come from accelerator_markers and first_marker.
 * check_marker_placement looks at one value alone and reports at most one placement fault.
 * check_marker_presence compares the first marker of the translation with the first marker of its
 * source. SectionAccelerators keeps state across lines: marked characters already seen, keyed by
 * menu, and the current run of numeric keys. start_section must be called at each section so that
 * clashes are only sought within one section.
 */
#include "accelerator_check.h"

#include "byte_classes.h"
#include "caption_parts.h"
#include "check_kinds.h"
#include "gbk_characters.h"

#include <algorithm>

#include <cstring>

namespace {

const std::string kind(kind_name(CheckKind::accelerator));

// The marked character as one number, ASCII letters in small case.
unsigned folded(std::string_view character) {
    // Packs the character's bytes into one number, shifting 8 bits per byte, so a multi-byte GBK
    // character compares as a whole. ASCII letters are lowered first, so "&O" and "&o" fold alike.
    unsigned code = 0;
    for (char byte : character) {
        code = code << 8 | static_cast<unsigned char>(ascii_lower(byte));
    }
    return code;
}

std::string shown(const AcceleratorMarker& marker) {
    return "&" + std::string(marker.character);
}

// Walking back over ASCII letters and digits from the marker's "(" must reach another "(", and a
// ")" must follow the marker's ")". For "(F(&F))" the walk passes "F" and finds the outer "(".
bool is_nested(std::string_view value, const AcceleratorMarker& marker) {
    if (!marker.parenthesized || close_of(marker) + 1 >= value.size() ||
        value[close_of(marker) + 1] != ')')
        return false;
    size_t i = open_of(marker);
    while (i > 0 && is_ascii_alnum(value[i - 1]))
        --i;
    return i > 0 && value[i - 1] == '(';
}

// A letter or digit sits right against both parentheses, as in "F(&N)3".
bool splits_word(std::string_view value, const AcceleratorMarker& marker) {
    if (!marker.parenthesized || open_of(marker) == 0 || close_of(marker) + 1 >= value.size())
        return false;
    return is_ascii_alnum(value[open_of(marker) - 1]) &&
           is_ascii_alnum(value[close_of(marker) + 1]);
}

// Catches two parenthesized markers back to back with the same folded character, such as
// "(&O)(&o)".
bool doubled(const std::vector<AcceleratorMarker>& markers) {
    for (size_t i = 1; i < markers.size(); ++i) {
        const AcceleratorMarker& a = markers[i - 1];
        const AcceleratorMarker& b = markers[i];
        if (a.parenthesized && b.parenthesized && close_of(a) + 1 == open_of(b) &&
            folded(a.character) == folded(b.character))
            return true;
    }
    return false;
}

// Widens the span over neighbouring letters, digits and parentheses, so the message quotes the
// whole word around the marker.
std::string context_of(std::string_view value, const AcceleratorMarker& marker) {
    size_t start = marker.parenthesized ? open_of(marker) : marker.position;
    size_t end = marker.parenthesized ? close_of(marker) + 1 : close_of(marker);
    while (start > 0 && (is_ascii_alnum(value[start - 1]) || value[start - 1] == '('))
        --start;
    while (end < value.size() && (is_ascii_alnum(value[end]) || value[end] == ')'))
        ++end;
    return quoted(value.substr(start, end - start));
}

void add(Findings& findings, long line, std::string message) {
    findings.push_back({Finding::File::checked, line, kind, std::move(message)});
}

} // namespace

namespace {

// "(&)", "(& )", "(&&)": what 快捷键处理 makes of an ampersand before no letter
// ("Fish&", "Tom & Jerry", "Tom && Jerry"); the menu shows it as it stands.
std::optional<size_t> empty_marker(std::string_view value) {
    // The search resumes at at + 1, so every "(&" in the value is tried, not only the first.
    for (size_t at = value.find("(&"); at != std::string_view::npos;
         at = value.find("(&", at + 1)) {
        const std::string_view rest = value.substr(at + 2);
        if (rest.substr(0, 1) == ")" || rest.substr(0, 2) == " )" || rest.substr(0, 2) == "&)")
            return at;
    }
    return std::nullopt;
}

// The closing quote of a quoted value ("KEY = \"value\""), or npos. A quote byte is
// never part of a GBK character.
size_t closing_quote_of(std::string_view value) {
    // Counts as quoted only if the first non-space byte is a quote and a later quote exists.
    // Otherwise it returns npos, and no outside-the-quotes check is made.
    const size_t open = value.find_first_not_of(' ');
    const size_t close = value.rfind('"');
    if (open == std::string_view::npos || value[open] != '"' || close == open)
        return std::string_view::npos;
    return close;
}

} // namespace

void check_marker_placement(std::string_view value, long line, Findings& findings) {
    const std::vector<AcceleratorMarker> markers = accelerator_markers(value);
    if (markers.empty()) {
        if (const std::optional<size_t> at = empty_marker(value))
            add(findings, line,
                "快捷键标记没有字母：" + quoted(value.substr(*at, value.find(')', *at) - *at + 1)));
        return;
    }
    const size_t tab = tab_shortcut_start(value);
    const size_t closing_quote = closing_quote_of(value);
    // The Tab and quote faults are sought over all markers before nesting and splitting. Each
    // branch returns, which keeps it to one finding a line.
    for (const AcceleratorMarker& marker : markers) {
        if (tab != std::string_view::npos && marker.position > tab) {
            const size_t from = tab + tab_separator_length(value, tab);
            add(findings, line,
                "快捷键标记 " + shown(marker) + " 落在 Tab 后的快捷键里：" +
                    quoted(value.substr(from, std::min(closing_quote, value.size()) - from)));
            return;
        }
        if (closing_quote != std::string_view::npos && marker.position > closing_quote) {
            add(findings, line,
                "快捷键标记 " + shown(marker) + " 落在引号外：" +
                    quoted(value.substr(value.find('"'))));
            return;
        }
    }
    for (const AcceleratorMarker& marker : markers) {
        if (is_nested(value, marker)) {
            add(findings, line, "快捷键标记嵌套在括号里：" + context_of(value, marker));
            return;
        }
        if (splits_word(value, marker)) {
            add(findings, line, "快捷键标记把一个词拆开了：" + context_of(value, marker));
            return;
        }
    }
    // A doubled pair is reported instead of the plain count, not as well as it.
    if (doubled(markers)) {
        add(findings, line, "快捷键标记重复：" + quoted(value));
    } else if (markers.size() > 1) {
        add(findings, line,
            "一行有 " + std::to_string(markers.size()) + " 个快捷键标记：" + quoted(value));
    }
}

void check_marker_presence(std::string_view value, std::string_view source_value, long line,
                           Findings& findings) {
    const std::optional<AcceleratorMarker> marker = first_marker(value);
    const std::optional<AcceleratorMarker> source_marker = first_marker(source_value);
    // Only the first markers are compared, so a translation with two markers against a source with
    // one passes here.
    if (source_marker && !marker)
        add(findings, line, "原文有快捷键 " + shown(*source_marker) + "，译文没有");
    else if (!source_marker && marker)
        add(findings, line, "译文有快捷键 " + shown(*marker) + "，原文没有");
}

size_t SectionAccelerators::MenuCharacterHash::operator()(const MenuCharacter& key) const {
    // Mixes the menu's hash with the folded character, so one character in two menus hashes
    // differently.
    return std::hash<std::string_view>()(key.menu) * 31 + key.character;
}

std::string SectionAccelerators::menu_of(std::string_view key) {
    // A key that is not all digits, or is longer than nine, takes its prefix before the last "."
    // or "_". A key with neither, such as "File" or "Edit", gets the empty menu, so all such keys
    // are compared together.
    const bool numeric =
        !key.empty() && key.size() <= 9 && std::all_of(key.begin(), key.end(), is_ascii_digit);
    if (!numeric) {
        const size_t menu_end = key.find_last_of("._");
        return std::string(key.substr(0, menu_end == std::string_view::npos ? 0 : menu_end));
    }
    const long number = std::stol(std::string(key));
    // A run breaks on a gap or a change of thousand. After 1010, key 1011 stays in "#1000" but
    // 1012 opens "#1012"; after 1999, key 2000 opens "#2000".
    if (last_number_ < 0 || number != last_number_ + 1 || number / 1000 != last_number_ / 1000)
        run_start_ = number;
    last_number_ = number;
    return "#" + std::to_string(run_start_);
}

void SectionAccelerators::check(std::string_view key, std::string_view value,
                                const std::string_view* source_value, long line,
                                Findings& findings) {
    const std::optional<AcceleratorMarker> marker = first_marker(value);
    if (!marker)
        return;
    unsigned source_character = 0;
    if (source_value) {
        if (const std::optional<AcceleratorMarker> source_marker = first_marker(*source_value))
            source_character = folded(source_marker->character);
    }
    // emplace keeps the first line's entry. On a clash it returns that entry, whose line is quoted
    // in the message.
    const auto [earlier, inserted] = seen_.emplace(
        MenuCharacter{menu_of(key), folded(marker->character)}, Seen{line, {source_character}});
    if (inserted)
        return;
    std::vector<unsigned>& sources = earlier->second.source_characters;
    // The clash is left alone when the source marker, if known, matches one from an earlier line
    // of this menu and character. Example: sources "&Open" and "&Options" both fold to o. Each
    // source character is appended even when a finding follows, so later lines compare against
    // every earlier one.
    const bool source_alike = source_character != 0 && std::find(sources.begin(), sources.end(),
                                                                 source_character) != sources.end();
    sources.push_back(source_character);
    if (!source_alike)
        add(findings, line,
            "快捷键 " + shown(*marker) + " 在本节中与第 " + std::to_string(earlier->second.line) +
                " 行重复");
}
