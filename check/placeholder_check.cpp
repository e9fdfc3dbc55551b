/*
 * Compares what a value must carry over from its source. check_placeholders sets the two sorted
 * placeholder lists side by side, and check_tab_shortcut compares the text after the Tab, which
 * tab_shortcut extracts. Each reports through add, which tags the finding with the checked file
 * and the line. For placeholders only kinds and counts matter, not their order.
 */
#include "placeholder_check.h"

#include "accelerator_check.h"
#include "caption_parts.h"
#include "check_kinds.h"
#include "gbk_characters.h"
#include "placeholders.h"
#include "text_operations.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace {

std::map<std::string, int> counted(const std::vector<std::string>& kinds) {
    std::map<std::string, int> counts;
    for (const std::string& kind : kinds)
        ++counts[kind];
    return counts;
}

void add(Findings& findings, long line, CheckKind kind, std::string message) {
    findings.push_back(
        {Finding::File::checked, line, std::string(kind_name(kind)), std::move(message)});
}

} // namespace

void check_placeholders(std::string_view value, std::string_view source_value, long line,
                        Findings& findings) {
    std::vector<std::string> kinds = placeholders_in(value);
    std::vector<std::string> source_kinds = placeholders_in(source_value);
    // Sorting makes the order irrelevant: "%s %d" and "%d %s" compare equal and return here.
    std::sort(kinds.begin(), kinds.end());
    std::sort(source_kinds.begin(), source_kinds.end());
    if (kinds == source_kinds)
        return;
    const std::map<std::string, int> counts = counted(kinds);
    const std::map<std::string, int> source_counts = counted(source_kinds);
    // Maps each kind to (source count, translation count), with an absent side staying 0. Source
    // {%s: 2} against translation {%s: 1, %d: 1} gives %d (0, 1) and %s (2, 1), so two findings.
    std::map<std::string, std::pair<int, int>> both;
    for (const auto& [kind, count] : source_counts)
        both[kind].first = count;
    for (const auto& [kind, count] : counts)
        both[kind].second = count;
    for (const auto& [kind, pair] : both) {
        if (pair.first == pair.second)
            continue;
        add(findings, line, CheckKind::placeholder,
            "占位符 " + kind + "：原文 " + std::to_string(pair.first) + " 个，译文 " +
                std::to_string(pair.second) + " 个");
    }
}

std::string tab_shortcut(std::string_view text) {
    const size_t tab = tab_shortcut_start(text);
    if (tab == std::string_view::npos)
        return {};
    const std::string shortcut =
        without_markers(text.substr(tab + tab_separator_length(text, tab)));
    const size_t first = shortcut.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    // Trims spaces on both sides; first is not npos here, so find_last_not_of also finds a
    // character.
    return shortcut.substr(first, shortcut.find_last_not_of(' ') - first + 1);
}

void check_tab_shortcut(std::string_view value, std::string_view source_value, long line,
                        Findings& findings) {
    const size_t tab = tab_shortcut_start(value);
    const size_t source_tab = tab_shortcut_start(source_value);
    if (tab == std::string_view::npos && source_tab == std::string_view::npos)
        return;
    // Identical text from the Tab onward needs no further look.
    if (tab != std::string_view::npos && source_tab != std::string_view::npos &&
        value.substr(tab) == source_value.substr(source_tab))
        return;
    const std::string shortcut = tab_shortcut(value);
    const std::string source_shortcut = tab_shortcut(source_value);
    // ASCII only: std::tolower follows the locale the window sets.
    if (to_lower(shortcut) == to_lower(source_shortcut))
        return;
    // An empty shortcut means that side has no Tab, or only spaces and markers after it.
    if (shortcut.empty())
        add(findings, line, CheckKind::shortcut,
            "原文的 Tab 快捷键 " + quoted(source_shortcut) + " 译文没有");
    else if (source_shortcut.empty())
        add(findings, line, CheckKind::shortcut, "译文有原文没有的 Tab 快捷键 " + quoted(shortcut));
    else
        add(findings, line, CheckKind::shortcut,
            "Tab 快捷键 " + quoted(shortcut) + " 与原文的 " + quoted(source_shortcut) + " 不同");
}
