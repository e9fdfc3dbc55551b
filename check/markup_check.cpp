/*
 * Compares the markup and escapes of a translation with the source's. markup_in gathers tags,
 * reduced to lowered name and closing form, and optionally entities, sorted so order does not
 * matter. check_markup requires the same tags and no entity the source lacks; check_escapes
 * requires the same counts of "\n" and "\r". Each check reports at most one finding a line.
 */
#include "markup_check.h"

#include "byte_classes.h"
#include "check_kinds.h"
#include "gbk_characters.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// "<name", "</name" or "<name/" with what follows up to ">", as "<name>",
// "</name>" or "<name/>"; an entity "&name;" or "&#123;" as it stands. Sorted, so two
// values compare whatever order the translation puts them in.
std::vector<std::string> markup_in(std::string_view text, bool entities) {
    std::vector<std::string> found;
    // Stepping by character keeps the scan at character starts.
    for (size_t at = 0; at < text.size(); at += character_length(text, at)) {
        if (text[at] == '<') {
            // The name starts after "<" and, for a closing tag, after its "/".
            size_t name = at + 1 + (at + 1 < text.size() && text[at + 1] == '/');
            size_t end = name;
            while (end < text.size() && (is_ascii_alnum(text[end]) || text[end] == ':'))
                ++end;
            const size_t close = text.find('>', end);
            // A "<" with no name, a name not starting with a letter ("<3", "< 5") or no ">"
            // anywhere after it is no tag.
            if (end == name || !is_ascii_letter(text[name]) || close == std::string_view::npos)
                continue;
            // Attributes are dropped and only the closing form kept: <A HREF="x"> becomes "<a>"
            // and <br /> becomes "<br/>".
            const bool self_closing = close > 0 && text[close - 1] == '/';
            std::string tag = std::string(text.substr(at, end - at));
            for (char& c : tag)
                c = ascii_lower(c);
            found.push_back(tag + (self_closing ? "/>" : ">"));
        } else if (entities && text[at] == '&') {
            // An entity is "&", an optional "#", one or more letters or digits and ";": "&amp;"
            // and "&#123;" count, "& " does not.
            size_t end = at + 1 + (at + 1 < text.size() && text[at + 1] == '#');
            const size_t name = end;
            while (end < text.size() && is_ascii_alnum(text[end]))
                ++end;
            if (end > name && end < text.size() && text[end] == ';')
                found.emplace_back(text.substr(at, end + 1 - at));
        }
    }
    // Sorting lets two lists compare equal whatever order the tags stand in.
    std::sort(found.begin(), found.end());
    return found;
}

size_t count_of(std::string_view text, std::string_view piece) {
    size_t count = 0;
    // The search resumes after each match, so matches never overlap.
    for (size_t at = text.find(piece); at != std::string_view::npos;
         at = text.find(piece, at + piece.size()))
        ++count;
    return count;
}

std::string joined(const std::vector<std::string>& pieces) {
    std::string text;
    for (const std::string& piece : pieces)
        text += (text.empty() ? "" : " ") + piece;
    // An empty list prints as "（无）" instead of an empty message part.
    return text.empty() ? "（无）" : text;
}

} // namespace

void check_markup(std::string_view value, std::string_view source_value, long line,
                  Findings& findings) {
    // Tags must match; an entity of the source may be said in words ("&amp;": 和),
    // but one the source lacks is a slip.
    const std::vector<std::string> source = markup_in(source_value, false);
    const std::vector<std::string> translated = markup_in(value, false);
    const std::vector<std::string> source_entities = markup_in(source_value, true);
    bool added_entity = false;
    // A tag piece starts with "<", so only pieces starting with "&" are tested against the
    // source's entities.
    for (const std::string& piece : markup_in(value, true))
        added_entity = added_entity ||
                       (piece[0] == '&' && std::find(source_entities.begin(), source_entities.end(),
                                                     piece) == source_entities.end());
    // The message lists tags and entities of both sides, so the translator sees the whole
    // difference.
    if (source != translated || added_entity)
        findings.push_back({Finding::File::checked, line, std::string(kind_name(CheckKind::markup)),
                            "标记与原文不同：原文 " + joined(source_entities) + "，译文 " +
                                joined(markup_in(value, true))});
}

void check_escapes(std::string_view value, std::string_view source_value, long line,
                   Findings& findings) {
    // "\n" is counted first; the first escape whose counts differ is reported, and the other is
    // not checked.
    for (const char* escape : {"\\n", "\\r"}) {
        const size_t source = count_of(source_value, escape);
        const size_t translated = count_of(value, escape);
        // For the source "a\nb" and the value "ab", "\n" counts 1 against 0 and is reported.
        if (source != translated) {
            findings.push_back(
                {Finding::File::checked, line, std::string(kind_name(CheckKind::escape)),
                 std::string("转义 ") + escape + " 原文有 " + std::to_string(source) +
                     " 个，译文有 " + std::to_string(translated) + " 个"});
            return;
        }
    }
}
