#include "word_diff.h"

#include <algorithm>
#include <string>

namespace {

// Beyond this many pairs of words the table of a shortest edit costs more than a
// caption is worth.
constexpr size_t largest_table = 1 << 16;

std::vector<std::string_view> words_of(std::string_view text) {
    std::vector<std::string_view> words;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(' ', start);
        end = end == std::string_view::npos ? text.size() : text.find_first_not_of(' ', end);
        end = end == std::string_view::npos ? text.size() : end;
        words.push_back(text.substr(start, end - start));
        start = end;
    }
    return words;
}

// Words compare without the spaces that follow them, and without the accelerator
// markers and ASCII quotes glued to them: "&Close" and "Close(&C)" are one word to a
// reader. None of "&", "(", ")" or a quote is the second byte of a GBK character.
std::string bare(std::string_view word) {
    const size_t end = word.find_last_not_of(' ');
    word = end == std::string_view::npos ? std::string_view() : word.substr(0, end + 1);
    std::string kept;
    for (size_t at = 0; at < word.size(); ++at) {
        const char byte = word[at];
        if (byte == '(' && at + 3 < word.size() && word[at + 1] == '&' && word[at + 3] == ')') {
            at += 3;
            continue;
        }
        if (byte == '&' && at + 1 < word.size() && word[at + 1] == '&') {
            kept += "&&";
            ++at;
            continue;
        }
        if (byte != '&' && byte != '"' && byte != '\'')
            kept += byte;
    }
    return kept;
}

} // namespace

std::vector<WordChange> word_diff(std::string_view before, std::string_view after) {
    const std::vector<std::string_view> a = words_of(before);
    const std::vector<std::string_view> b = words_of(after);
    std::vector<std::string> a_bare;
    std::vector<std::string> b_bare;
    std::vector<WordChange> changes;
    if ((a.size() + 1) * (b.size() + 1) > largest_table) {
        if (!before.empty())
            changes.push_back({WordChange::Kind::removed, before});
        if (!after.empty())
            changes.push_back({WordChange::Kind::added, after});
        return changes;
    }
    for (std::string_view word : a)
        a_bare.push_back(bare(word));
    for (std::string_view word : b)
        b_bare.push_back(bare(word));
    // common[i][j]: the longest run of shared words of a[i..] and b[j..].
    const size_t columns = b.size() + 1;
    std::vector<unsigned> common((a.size() + 1) * columns, 0);
    for (size_t i = a.size(); i-- > 0;)
        for (size_t j = b.size(); j-- > 0;)
            common[i * columns + j] =
                a_bare[i] == b_bare[j]
                    ? common[(i + 1) * columns + j + 1] + 1
                    : std::max(common[(i + 1) * columns + j], common[i * columns + j + 1]);
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() || j < b.size()) {
        if (i < a.size() && j < b.size() && a_bare[i] == b_bare[j]) {
            changes.push_back({WordChange::Kind::same, a[i++]});
            ++j;
        } else if (i < a.size() && (j == b.size() ||
                                    common[(i + 1) * columns + j] >= common[i * columns + j + 1])) {
            changes.push_back({WordChange::Kind::removed, a[i++]});
        } else {
            changes.push_back({WordChange::Kind::added, b[j++]});
        }
    }
    return changes;
}
