/*
 * Holds the table of finding kinds and the lookups over it: an enum value selects its row by
 * position, a printed name selects its Chinese word, and comma-separated lists of names from the
 * command line are checked and searched. The table is built once and shared by every caller.
 * check_kind_names joins the names in the table's order.
 */
#include "check_kinds.h"

#include <algorithm>

const std::vector<CheckKindInfo>& check_kinds() {
    // A function-local static is built on the first call only; its rows must stay in the enum's
    // order, since kind_name indexes by the enum's value.
    static const std::vector<CheckKindInfo> kinds = {
        {CheckKind::accelerator, "accelerator", "快捷键标记",
         "a marker misplaced, doubled, lost, added or twice in a menu"},
        {CheckKind::placeholder, "placeholder", "占位符",
         "placeholders unlike the source's (%6d is not %20d)"},
        {CheckKind::shortcut, "shortcut", "Tab 快捷键", "a Tab shortcut missing, added or changed"},
        {CheckKind::untranslated, "untranslated", "未翻译",
         "a value, or words of it, left as the source's English"},
        {CheckKind::key, "key", "键", "a key missing, not in the source, or twice in a section"},
        {CheckKind::encoding, "encoding", "编码",
         "a byte that is no character, or one the file's GBK lacks"},
        {CheckKind::newline, "newline", "换行", "a lone CR or LF inside a line"},
        {CheckKind::whitespace, "whitespace", "空白",
         "leading, double, ideographic or trailing spaces the source lacks"},
        {CheckKind::punctuation, "punctuation", "标点",
         "the source's ending lost or changed; half-width between Chinese; brackets unpaired"},
        {CheckKind::number, "number", "数字", "a number of the source missing or changed"},
        {CheckKind::link, "link", "链接", "a URL, e-mail address or path not kept as it is"},
        {CheckKind::markup, "markup", "标记", "HTML/XML tags or entities unlike the source's"},
        {CheckKind::escape, "escape", "转义", "\\n or \\r escapes unlike the source's in count"},
        {CheckKind::repeated, "repeated", "重复", "a word doubled by mistake (\"the the\", 的的)"},
        {CheckKind::consistency, "consistency", "译法不一",
         "one English translated otherwise than its usual translation"},
        {CheckKind::term, "term", "术语", "with --dict: a dictionary term's translation missing"},
    };
    return kinds;
}

std::string_view kind_name(CheckKind kind) {
    // Row i must be enum value i: CheckKind::encoding is value 5 and selects the sixth row,
    // "encoding".
    return check_kinds()[static_cast<size_t>(kind)].name;
}

std::string_view finding_kind_chinese(std::string_view name) {
    // A linear search over the sixteen rows; names compare exactly, letter case included.
    for (const CheckKindInfo& info : check_kinds())
        if (info.name == name)
            return info.chinese;
    return "其他";
}

namespace {

// The loop runs while start <= size, so every comma-separated piece is visited, empty ones too:
// "a,b" gives "a" and "b", "" gives one empty name, "a," gives "a" and then an empty name. Spaces
// are not stripped, so "a, b" gives " b".
template <typename Visit> void for_each_listed(std::string_view list, Visit visit) {
    size_t start = 0;
    while (start <= list.size()) {
        const size_t comma = std::min(list.find(',', start), list.size());
        visit(list.substr(start, comma - start));
        start = comma + 1;
    }
}

} // namespace

bool check_kinds_named(std::string_view list, std::string& unknown) {
    // Clearing first keeps a name from an earlier call from being reported as this list's.
    unknown.clear();
    for_each_listed(list, [&](std::string_view name) {
        const bool known =
            std::any_of(check_kinds().begin(), check_kinds().end(),
                        [&](const CheckKindInfo& info) { return info.name == name; });
        // Only the first unknown name is kept; an empty one is written as "" so the message shows
        // something, as for "key,,term", which returns false.
        if (!known && unknown.empty())
            unknown = name.empty() ? std::string("\"\"") : std::string(name);
    });
    return unknown.empty();
}

bool kind_listed(std::string_view kind, std::string_view list) {
    bool listed = false;
    // The walk goes on after a match; the comparison is exact, so "Key" is not listed by "key".
    for_each_listed(list, [&](std::string_view name) { listed = listed || name == kind; });
    return listed;
}

std::string check_kind_names() {
    std::string names;
    for (const CheckKindInfo& info : check_kinds())
        names += (names.empty() ? "" : ", ") + std::string(info.name);
    return names;
}
