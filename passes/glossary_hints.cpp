/*
 * Finds dictionary records named in a line's value. The value is lowered, its accelerator markers
 * removed, and it is split into words; each run of 1 to 6 consecutive words is looked up, longest
 * runs first. A phrase spans from its first word's start to its last word's end, separators
 * included. Each found phrase is kept once, up to the limit.
 */
#include "glossary_hints.h"

#include "caption_parts.h"
#include "gbk_characters.h"
#include "text_operations.h"

#include <algorithm>

namespace {

// Phrases longer than this are rare in a glossary and not worth the lookups.
constexpr size_t longest_phrase_words = 6;

// Byte offsets [start, end) in the lowered text.
struct Word {
    size_t start;
    size_t end;
};

// Runs of ASCII letters, digits, "'" and "-": the words a phrase is made of.
std::vector<Word> words_of(const std::string& text) {
    std::vector<Word> words;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (is_ascii_alnum(c)) {
            const size_t start = i;
            while (i < text.size() &&
                   (is_ascii_alnum(text[i]) || text[i] == '\'' || text[i] == '-'))
                ++i;
            words.push_back({start, i});
        } else {
            i += character_length(text, i);
        }
    }
    return words;
}

} // namespace

std::vector<GlossaryHint> glossary_hints(std::string_view value, const DictionaryIndex& index,
                                         size_t limit) {
    const std::string text = to_lower(without_caption_markers(value));
    const std::vector<Word> words = words_of(text);
    std::vector<GlossaryHint> hints;
    if (limit == 0)
        return hints;
    // Longest phrases first; within a length, in line order.
    for (size_t length = std::min(longest_phrase_words, words.size()); length > 0; --length) {
        for (size_t first = 0; first + length <= words.size(); ++first) {
            const size_t start = words[first].start;
            const std::string_view phrase(text.data() + start,
                                          words[first + length - 1].end - start);
            const std::string* chinese = index.find(phrase);
            // A record with empty Chinese gives no hint.
            if (!chinese || chinese->empty())
                continue;
            const bool known = std::any_of(hints.begin(), hints.end(), [&](const GlossaryHint& h) {
                return h.english == phrase;
            });
            if (!known)
                hints.push_back({std::string(phrase), *chinese});
            if (hints.size() == limit)
                return hints;
        }
    }
    return hints;
}
