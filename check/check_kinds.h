#pragma once
// The kinds of problem the check reports, in one table: the name scripts sort by, the
// window's Chinese word and the help's line all come from here.

#include <string_view>
#include <vector>

enum class CheckKind {
    accelerator,
    placeholder,
    shortcut,
    untranslated,
    key,
    encoding,
    newline,
    whitespace,
    punctuation,
    number,
    link,
    markup,
    escape,
    repeated
};

struct CheckKindInfo {
    CheckKind kind;
    std::string_view name;    // as FILE:LINE: kind: prints it
    std::string_view chinese; // the check window's word
    std::string_view help;    // one line, English
};

// Every kind, in the order the help and the README list them.
const std::vector<CheckKindInfo>& check_kinds();
std::string_view kind_name(CheckKind kind);
// The window's word for a kind by its name; "其他" for a name not in the table.
std::string_view finding_kind_chinese(std::string_view name);
