#include "word_diff.h"

#include <algorithm>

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

// Words compare without the spaces that follow them.
std::string_view bare(std::string_view word) {
    const size_t end = word.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view() : word.substr(0, end + 1);
}

} // namespace

std::vector<WordChange> word_diff(std::string_view before, std::string_view after) {
    const std::vector<std::string_view> a = words_of(before);
    const std::vector<std::string_view> b = words_of(after);
    std::vector<WordChange> changes;
    if ((a.size() + 1) * (b.size() + 1) > largest_table) {
        if (!before.empty())
            changes.push_back({WordChange::Kind::removed, before});
        if (!after.empty())
            changes.push_back({WordChange::Kind::added, after});
        return changes;
    }
    // common[i][j]: the longest run of shared words of a[i..] and b[j..].
    const size_t columns = b.size() + 1;
    std::vector<unsigned> common((a.size() + 1) * columns, 0);
    for (size_t i = a.size(); i-- > 0;)
        for (size_t j = b.size(); j-- > 0;)
            common[i * columns + j] =
                bare(a[i]) == bare(b[j])
                    ? common[(i + 1) * columns + j + 1] + 1
                    : std::max(common[(i + 1) * columns + j], common[i * columns + j + 1]);
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() || j < b.size()) {
        if (i < a.size() && j < b.size() && bare(a[i]) == bare(b[j])) {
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
