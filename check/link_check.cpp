#include "link_check.h"

#include "byte_classes.h"
#include "check_kinds.h"
#include "gbk_characters.h"

#include <string>
#include <vector>

namespace {

// A byte a link may hold: printable ASCII but for spaces, quotes and brackets
// that end it in running text.
bool in_link(char c) {
    return c > ' ' && c < 0x7F && c != '"' && c != '\'' && c != '<' && c != '>' && c != '(' &&
           c != ')';
}

// The end of the link that starts at `at`, a final "." or "," left to the sentence.
size_t link_end(std::string_view text, size_t at) {
    size_t end = at;
    while (end < text.size() && in_link(text[end]))
        ++end;
    while (end > at && (text[end - 1] == '.' || text[end - 1] == ',' || text[end - 1] == ':'))
        --end;
    return end;
}

bool starts_link(std::string_view text, size_t at) {
    const bool token_start = at == 0 || !in_link(text[at - 1]);
    if (!token_start)
        return false;
    const std::string_view rest = text.substr(at);
    const size_t scheme = rest.find("://");
    if (scheme != std::string_view::npos && scheme > 0 && scheme < 12) {
        bool letters = true;
        for (size_t i = 0; i < scheme; ++i)
            letters = letters && is_ascii_letter(rest[i]);
        if (letters)
            return true;
    }
    // A drive path, "C:\...".
    if (rest.size() > 3 && is_ascii_letter(rest[0]) && rest[1] == ':' && rest[2] == '\\')
        return true;
    // An absolute Unix path of two parts at least, "/usr/share", or one in the home
    // directory, "~/.config/app".
    const size_t home = rest.substr(0, 2) == "~/" ? 1 : 0;
    if (rest.size() > home + 3 && rest[home] == '/' &&
        (is_ascii_letter(rest[home + 1]) || (home == 1 && rest[home + 1] == '.'))) {
        const size_t end = link_end(rest, 0);
        return rest.substr(home + 1, end > home + 1 ? end - home - 1 : 0).find('/') !=
               std::string_view::npos;
    }
    return false;
}

// An e-mail address around the "@" at `at`: its start and end.
bool email_around(std::string_view text, size_t at, size_t& start, size_t& end) {
    start = at;
    while (start > 0 &&
           (is_ascii_alnum(text[start - 1]) || text[start - 1] == '.' || text[start - 1] == '_' ||
            text[start - 1] == '-' || text[start - 1] == '+'))
        --start;
    end = link_end(text, at + 1);
    const std::string_view domain = text.substr(at + 1, end - at - 1);
    return start < at && domain.find('.') != std::string_view::npos &&
           domain.find('@') == std::string_view::npos;
}

std::vector<std::string> links_in(std::string_view text) {
    std::vector<std::string> links;
    for (size_t at = 0; at < text.size();) {
        if (starts_link(text, at)) {
            const size_t end = link_end(text, at);
            links.emplace_back(text.substr(at, end - at));
            at = end;
            continue;
        }
        size_t start = 0;
        size_t end = 0;
        if (text[at] == '@' && email_around(text, at, start, end)) {
            links.emplace_back(text.substr(start, end - start));
            at = end;
            continue;
        }
        at += character_length(text, at);
    }
    return links;
}

} // namespace

void check_links(std::string_view value, std::string_view source_value, long line,
                 Findings& findings) {
    for (const std::string& link : links_in(source_value))
        if (value.find(link) == std::string_view::npos) {
            findings.push_back(
                {Finding::File::checked, line, std::string(kind_name(CheckKind::link)),
                 "原文的链接 " + quoted(link) + " 译文里没有原样保留：译文 " + quoted(value)});
            return;
        }
}
