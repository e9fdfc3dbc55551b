/*
 * Checks the translation against dictionary terms: add stores each English term in small letters
 * with its Chinese. check takes the words of the source caption and, at each word, tries runs of
 * up to four words, longest first, looking each run up in the map. It reports the first term whose
 * translation the value does not contain and then stops; a run that matches skips the words it
 * covered.
 */
#include "glossary_terms.h"

#include "byte_classes.h"
#include "caption_parts.h"
#include "check_kinds.h"
#include "gbk_characters.h"

#include <vector>

namespace {

// The longest term looked for, in words.
constexpr size_t longest_term = 4;

// Lowering the run as add lowers its key lets a lookup ignore letter case.
std::string lowered(std::string_view text) {
    std::string low(text);
    for (char& c : low)
        c = ascii_lower(c);
    return low;
}

// The runs of ASCII letters of a text, in order.
std::vector<std::string_view> words_in(std::string_view text) {
    // A word starts at a letter and runs on through letters and apostrophes, so "don't" is one
    // word; other characters are stepped over whole.
    std::vector<std::string_view> words;
    for (size_t at = 0; at < text.size();) {
        if (!is_ascii_letter(text[at])) {
            at += character_length(text, at);
            continue;
        }
        size_t end = at;
        while (end < text.size() && (is_ascii_letter(text[end]) || text[end] == '\''))
            ++end;
        words.push_back(text.substr(at, end - at));
        at = end;
    }
    return words;
}

} // namespace

void GlossaryTerms::add(std::string_view english, std::string_view chinese) {
    // An empty side is dropped; emplace leaves an existing key alone, so the first translation of
    // an English stays.
    if (!english.empty() && !chinese.empty())
        terms_.emplace(lowered(english), std::string(chinese));
}

void GlossaryTerms::check(std::string_view value, std::string_view source_value, long line,
                          Findings& findings) const {
    if (terms_.empty())
        return;
    const std::string words_text = split_caption(source_value).words;
    const std::vector<std::string_view> words = words_in(words_text);
    // Longest terms first at each word, so "Save As" wins over "Save".
    for (size_t first = 0; first < words.size(); ++first) {
        for (size_t count = std::min(longest_term, words.size() - first); count > 0; --count) {
            const std::string_view last = words[first + count - 1];
            // The run spans the text from the first word's start to the last word's end,
            // separators included, so "Save  As" with two spaces looks up "save  as" and does not
            // match "save as".
            const std::string_view run(
                words[first].data(),
                static_cast<size_t>(last.data() + last.size() - words[first].data()));
            const auto found = terms_.find(lowered(run));
            if (found == terms_.end())
                continue;
            // A plain substring search: the Chinese may stand anywhere in the value. Only the
            // first missing term is reported.
            if (value.find(found->second) == std::string_view::npos) {
                findings.push_back({Finding::File::checked, line,
                                    std::string(kind_name(CheckKind::term)),
                                    "词典把 " + quoted(run) + " 译作 " + quoted(found->second) +
                                        "，译文里没有：" + quoted(value)});
                return;
            }
            // After a match the loop's own increment moves past the covered words: for "Save As
            // Dialog", "save as" matches at word 0 with count 2, and the next search starts at
            // "Dialog".
            first += count - 1;
            break;
        }
    }
}
