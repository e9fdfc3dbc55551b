#pragma once
// One problem the check found: the file and line it points at, a short English
// kind for scripts to sort by, and a Chinese message (UTF-8) for the translator.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct Finding {
    // Most findings point into the checked file; a key the translation lacks
    // points at its line in the source.
    enum class File { checked, source };
    File file = File::checked;
    long line = 0; // from 1
    std::string kind;
    std::string message;
};

using Findings = std::vector<Finding>;

// The window's word for a kind of finding; the command line prints the kind itself.
inline const char* finding_kind_chinese(std::string_view kind) {
    static const std::pair<std::string_view, const char*> names[] = {
        {"accelerator", "快捷键标记"}, {"key", "键"},         {"untranslated", "未翻译"},
        {"encoding", "编码"},          {"newline", "换行"},   {"placeholder", "占位符"},
        {"shortcut", "Tab 快捷键"},    {"whitespace", "空白"}};
    for (const auto& [name, chinese] : names)
        if (name == kind)
            return chinese;
    return "其他";
}
