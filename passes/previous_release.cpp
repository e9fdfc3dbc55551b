#include "previous_release.h"

#include "caption_parts.h"
#include "language_file.h"
#include "text_operations.h"

#include <edlib.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr double similarity_needed = 0.8;
// Edit distances tried for one line at most, nearest lengths first, so a release
// full of new lines costs time in proportion to its length.
constexpr size_t comparisons_per_line = 2000;

// The first entry of each section and key, in file order.
template <typename Visit> void for_each_entry(const std::string& content, Visit visit) {
    for_each_language_line(content, [&](const FileLine& line) {
        if (line.kind == LineKind::entry && !line.key.empty())
            visit(line);
    });
}

// Caption words as by_english compares them: lower case, without leading spaces.
std::string matching_form(std::string_view words) {
    const size_t first = words.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string()
                                           : to_lower(std::string(words.substr(first)));
}

// The edit distance of two texts, or -1 when it is above `limit`.
int bounded_distance(std::string_view a, std::string_view b, int limit) {
    const EdlibAlignResult result =
        edlibAlign(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()),
                   edlibNewAlignConfig(limit, EDLIB_MODE_NW, EDLIB_TASK_DISTANCE, nullptr, 0));
    const int distance = result.status == EDLIB_STATUS_OK ? result.editDistance : -1;
    edlibFreeAlignResult(result);
    return distance;
}

} // namespace

std::string english_for_matching(std::string_view english) {
    return matching_form(split_caption(english).words);
}

PreviousRelease::PreviousRelease(std::string source, std::string translation)
    : source_(std::move(source)), translation_(std::move(translation)) {
    index_entries(source_, translation_);
    count_votes();
}

PreviousRelease::~PreviousRelease() = default;

void PreviousRelease::index_entries(const std::string& source, const std::string& translation) {
    // The views point into the texts this object keeps.
    // Sized for every line at once: growing a table of a million entries copies it.
    const size_t lines =
        static_cast<size_t>(std::count(translation.begin(), translation.end(), '\n')) + 1;
    translated_.reserve(lines);
    entries_.reserve(lines);
    // The first value of each section and key in the translation; the values of a
    // section and key that repeats wait for the source's repeats of it, in order.
    std::unordered_map<uint32_t, std::vector<std::string_view>> repeated;
    for_each_entry(translation, [&](const FileLine& line) {
        const size_t number = translated_.add({line.section, line.key});
        if (number == entries_.size())
            entries_.push_back({{}, line.value});
        else
            repeated[static_cast<uint32_t>(number)].push_back(line.value);
    });
    const size_t firsts = entries_.size();
    in_source_.assign(firsts, false);
    source_order_.reserve(firsts);
    // The English of the first source entry of each of those; a repeat pairs with
    // the translation's repeat of the same rank, for the same-English match only.
    std::unordered_map<uint32_t, size_t> repeats_seen;
    size_t guess = 0;
    for_each_entry(source, [&](const FileLine& line) {
        const size_t found = translated_.find({line.section, line.key}, guess);
        guess = found + 1;
        if (found == SectionKeyIndex::none)
            return;
        const auto number = static_cast<uint32_t>(found);
        if (!in_source_[found]) {
            in_source_[found] = true;
            entries_[found].english = line.value;
            source_order_.push_back(number);
            return;
        }
        const auto values = repeated.find(number);
        if (values == repeated.end())
            return;
        const size_t rank = repeats_seen[number]++;
        if (rank < values->second.size() && entries_.size() < entries_.capacity()) {
            entries_.push_back({line.value, values->second[rank]});
            source_order_.push_back(static_cast<uint32_t>(entries_.size() - 1));
        }
    });
}

void PreviousRelease::count_votes() {
    // Per English: each distinct translation's words with its count and first entry.
    struct Vote {
        std::string words;
        long count;
        const OldEntry* first;
        bool untranslated;
    };
    // Neither map is sized ahead: by_length_ takes their order, which settles ties
    // between equally similar English, and sizing them would change it.
    std::unordered_map<std::string, std::vector<Vote>> votes;
    for (const uint32_t number : source_order_) {
        const OldEntry& entry = entries_[number];
        const std::string english_words = split_caption(entry.english).words;
        std::string english = matching_form(english_words);
        if (english.empty())
            continue;
        std::string words = split_caption(entry.translation).words;
        const bool untranslated = same_ignoring_case(words, english_words);
        std::vector<Vote>& list = votes[std::move(english)];
        const auto same = std::find_if(list.begin(), list.end(),
                                       [&](const Vote& vote) { return vote.words == words; });
        if (same != list.end())
            ++same->count;
        else
            list.push_back({std::move(words), 1, &entry, untranslated});
    }
    while (!votes.empty()) {
        auto tally = votes.extract(votes.begin());
        std::vector<Vote>& list = tally.mapped();
        const bool any_translated = std::any_of(
            list.begin(), list.end(), [](const Vote& vote) { return !vote.untranslated; });
        if (any_translated)
            list.erase(std::remove_if(list.begin(), list.end(),
                                      [](const Vote& vote) { return vote.untranslated; }),
                       list.end());
        // Stable, so the first in file order wins a tie.
        std::stable_sort(list.begin(), list.end(),
                         [](const Vote& a, const Vote& b) { return a.count > b.count; });
        EnglishMatch match;
        match.entry = list.front().first;
        for (size_t i = 1; i < list.size(); ++i)
            match.others.push_back(list[i].first->translation);
        by_english_.emplace(std::move(tally.key()), std::move(match));
    }
    for (const auto& [english, match] : by_english_) {
        if (by_length_.size() <= english.size())
            by_length_.resize(english.size() + 1);
        by_length_[english.size()].emplace_back(english, match.entry);
    }
}

const OldEntry* PreviousRelease::by_key(std::string_view section, std::string_view key) const {
    const size_t found = translated_.find(SectionKey{section, key}, next_guess_);
    next_guess_ = found + 1;
    if (found == SectionKeyIndex::none || !in_source_[found])
        return nullptr;
    return &entries_[found];
}

EnglishMatch PreviousRelease::by_english(std::string_view english) const {
    const auto found = by_english_.find(english_for_matching(english));
    return found == by_english_.end() ? EnglishMatch{} : found->second;
}

const OldEntry* PreviousRelease::most_similar(std::string_view english, double* similarity) const {
    const std::string words = english_for_matching(english);
    const size_t length = words.size();
    if (length == 0)
        return nullptr;
    const auto shortest = static_cast<size_t>(std::ceil(similarity_needed * length));
    const auto longest = static_cast<size_t>(std::floor(length / similarity_needed));
    const OldEntry* best = nullptr;
    double best_similarity = similarity_needed;
    size_t tried = 0;
    const auto compare_with = [&](size_t candidate_length) {
        if (candidate_length >= by_length_.size())
            return;
        for (const auto& [old_words, entry] : by_length_[candidate_length]) {
            if (++tried > comparisons_per_line)
                return;
            const size_t longer = std::max(length, candidate_length);
            const int limit = static_cast<int>((1.0 - best_similarity) * longer);
            const int distance = bounded_distance(words, old_words, limit);
            if (distance < 0)
                continue;
            const double score = 1.0 - static_cast<double>(distance) / longer;
            if (score > best_similarity || (!best && score >= best_similarity)) {
                best_similarity = score;
                best = entry;
            }
        }
    };
    // Lengths nearest the new one first: they can come closest.
    compare_with(length);
    for (size_t step = 1; tried < comparisons_per_line; ++step) {
        const bool shorter = step <= length && length - step >= shortest;
        const bool longer = length + step <= longest;
        if (!shorter && !longer)
            break;
        if (shorter)
            compare_with(length - step);
        if (longer)
            compare_with(length + step);
    }
    if (best && similarity)
        *similarity = best_similarity;
    return best;
}
