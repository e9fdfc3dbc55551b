#include "previous_release.h"

#include "caption_parts.h"
#include "language_file.h"
#include "text_operations.h"

#include <edlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr double similarity_needed = 0.8;
// Longer lines are no captions; they are left out of the index, so one huge value
// cannot size its tables.
constexpr size_t longest_line = 64 * 1024;
// Tables sized ahead for a release this large at most; a larger one grows them.
constexpr size_t entries_sized_ahead = size_t{1} << 20;
// Old English looked at for one line at most, nearest lengths first, so a release
// full of new lines costs time in proportion to its length.
constexpr size_t comparisons_per_line = 2000;
// Beyond this length an edit distance costs more than the time of a short one, so
// fewer are measured.
constexpr size_t short_words = 256;

// The section headers and entries of a file, the rest left out (blank lines,
// comments, lines too long to be a caption, counted in `skipped`), so a huge or
// hostile file holds little memory once indexed.
std::string entry_lines(std::string content, long& skipped) {
    std::string kept;
    for_each_language_line(content, [&](const FileLine& line) {
        if (line.text.size() > longest_line)
            ++skipped;
        else if (line.kind == LineKind::section || line.kind == LineKind::entry) {
            kept.append(line.text);
            kept.append("\r\n");
        }
    });
    kept.shrink_to_fit();
    return kept;
}

// Every entry with a key, in file order; `skipped` counts the lines too long to be one.
template <typename Visit>
void for_each_entry(const std::string& content, long& skipped, Visit visit) {
    for_each_language_line(content, [&](const FileLine& line) {
        if (line.text.size() > longest_line)
            ++skipped;
        else if (line.kind == LineKind::entry && !line.key.empty())
            visit(line);
    });
}

// Whether byte counts alone show two texts' edit distance above `limit`: an edit
// changes at most two counts by one, so half their difference is never more.
bool surely_farther(const ByteCounts& a, const ByteCounts& b, int limit) {
    int difference = 0;
    for (size_t i = 0; i < a.size(); ++i)
        difference += std::abs(int{a[i]} - int{b[i]});
    return difference > 2 * limit;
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

ByteCounts folded_counts(std::string_view text) {
    // Bytes folded by their low five bits (letters apart, case alike), each count
    // capped: both only shrink differences, so the bound above still holds.
    std::array<uint32_t, 32> counts{};
    for (const char c : text)
        ++counts[static_cast<unsigned char>(c) & 31];
    ByteCounts capped{};
    for (size_t i = 0; i < counts.size(); ++i)
        capped[i] = static_cast<uint8_t>(std::min<uint32_t>(counts[i], 255));
    return capped;
}

std::string english_for_matching(std::string_view english) {
    return matching_form(split_caption(english).words);
}

PreviousRelease::PreviousRelease(std::string source, std::string translation)
    : source_(entry_lines(std::move(source), long_lines_skipped_)),
      translation_(entry_lines(std::move(translation), long_lines_skipped_)) {
    index_entries(source_, translation_);
    count_votes();
}

PreviousRelease::~PreviousRelease() = default;

void PreviousRelease::index_entries(const std::string& source, const std::string& translation) {
    // The views point into the texts this object keeps.
    // Sized for every line at once: growing a table of a million entries copies it.
    const size_t lines =
        static_cast<size_t>(std::count(translation.begin(), translation.end(), '\n')) + 1;
    translated_.reserve(std::min(lines, entries_sized_ahead));
    entries_.reserve(std::min(lines, entries_sized_ahead));
    // The first value of each section and key in the translation; the values of a
    // section and key that repeats wait for the source's repeats of it, in order.
    std::unordered_map<uint32_t, std::vector<std::string_view>> repeated;
    for_each_entry(translation, long_lines_skipped_, [&](const FileLine& line) {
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
    for_each_entry(source, long_lines_skipped_, [&](const FileLine& line) {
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
        if (rank < values->second.size()) {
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
    struct Tally {
        size_t first; // the English's place in the source, which settles every tie
        std::vector<Vote> list;
    };
    std::unordered_map<std::string, Tally> votes;
    for (const uint32_t number : source_order_) {
        const OldEntry& entry = entries_[number];
        const std::string english_words = split_caption(entry.english).words;
        std::string english = matching_form(english_words);
        if (english.empty())
            continue;
        std::string words = split_caption(entry.translation).words;
        const bool untranslated = same_ignoring_case(words, english_words);
        Tally& tally = votes.try_emplace(std::move(english), Tally{votes.size(), {}}).first->second;
        std::vector<Vote>& list = tally.list;
        const auto same = std::find_if(list.begin(), list.end(),
                                       [&](const Vote& vote) { return vote.words == words; });
        if (same != list.end())
            ++same->count;
        else
            list.push_back({std::move(words), 1, &entry, untranslated});
    }
    std::vector<decltype(votes)::iterator> in_order;
    in_order.reserve(votes.size());
    for (auto english = votes.begin(); english != votes.end(); ++english)
        in_order.push_back(english);
    std::sort(in_order.begin(), in_order.end(),
              [](const auto& a, const auto& b) { return a->second.first < b->second.first; });
    for (const auto& english : in_order) {
        auto tally = votes.extract(english);
        std::vector<Vote>& list = tally.mapped().list;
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
        const auto placed = by_english_.emplace(std::move(tally.key()), std::move(match)).first;
        const std::string_view words = placed->first;
        if (by_length_.size() <= words.size())
            by_length_.resize(words.size() + 1);
        by_length_[words.size()].push_back({words, placed->second.entry, folded_counts(words)});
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
    size_t measured = 0;
    const size_t measures_allowed =
        length <= short_words ? comparisons_per_line
                              : std::max<size_t>(8, comparisons_per_line * short_words / length);
    const ByteCounts counts = folded_counts(words);
    const auto compare_with = [&](size_t candidate_length) {
        if (candidate_length >= by_length_.size())
            return;
        for (const LengthEntry& candidate : by_length_[candidate_length]) {
            if (++tried > comparisons_per_line || measured >= measures_allowed) {
                tried = comparisons_per_line;
                return;
            }
            const size_t longer = std::max(length, candidate_length);
            const int limit = static_cast<int>((1.0 - best_similarity) * longer);
            if (surely_farther(counts, candidate.counts, limit))
                continue;
            ++measured;
            const int distance = bounded_distance(words, candidate.words, limit);
            if (distance < 0)
                continue;
            const double score = 1.0 - static_cast<double>(distance) / longer;
            if (score > best_similarity || (!best && score >= best_similarity)) {
                best_similarity = score;
                best = candidate.entry;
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
