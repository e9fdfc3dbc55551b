#pragma once
// The kinds of problem the check reports, in one table: the name scripts sort by, the
// window's Chinese word and the help's line all come from here.

#include <string>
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
    repeated,
    consistency,
    term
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
// Whether every name of a comma-separated list is a kind's; else the first that is
// not, in `unknown`.
bool check_kinds_named(std::string_view list, std::string& unknown);
// Whether the kind's name stands in a comma-separated list.
bool kind_listed(std::string_view kind, std::string_view list);
// Every kind's name, comma-separated, in the table's order.
std::string check_kind_names();
