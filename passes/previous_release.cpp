#include "previous_release.h"

#include "gbk_characters.h"

#include "caption_parts.h"
#include "language_file.h"
#include "text_operations.h"

#include <edlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr double similarity_needed = 0.8;
// Looser likeness is measured only against English sharing a rare word, at most
// this many a line; a word held by more entries than this is too common to count.
constexpr size_t loose_comparisons_per_line = 50;
constexpr size_t common_word_entries = 1000;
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

// Calls `visit` with each word of three or more ASCII letters, lower case as given.
template <typename Visit> void for_each_word(std::string_view text, Visit visit) {
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        const bool letter = i < text.size() && ((text[i] >= 'a' && text[i] <= 'z') ||
                                                (text[i] >= 'A' && text[i] <= 'Z'));
        if (letter)
            continue;
        if (i - start >= 3)
            visit(text.substr(start, i - start));
        start = i + 1;
    }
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
    index_continuations();
    count_votes();
}

template <typename Found>
void PreviousRelease::find_continuations(const std::string& text, Found found) const {
    std::string_view open_section;
    std::string_view open_key;
    std::string_view open_value;
    std::vector<std::string_view> lines;
    bool open = false;
    for_each_language_line(text, [&](const FileLine& line) {
        if (open) {
            const bool continues = line.kind == LineKind::entry && line.key.empty() &&
                                   line.text.find('=') == std::string_view::npos &&
                                   lines.size() < longest_quoted_value;
            if (continues) {
                lines.push_back(line.text);
                if (line.text.find('"') != std::string_view::npos) {
                    found(open_section, open_key, open_value, std::move(lines));
                    lines.clear();
                    open = false;
                }
                return;
            }
            // Never closed: no continuation, and the line is read as it stands.
            lines.clear();
            open = false;
        }
        if (line.kind == LineKind::entry && !line.key.empty() && opens_quoted_value(line.value)) {
            open = true;
            open_section = line.section;
            open_key = line.key;
            open_value = line.value;
        }
    });
}

void PreviousRelease::index_continuations() {
    find_continuations(translation_, [&](std::string_view section, std::string_view key,
                                         std::string_view value,
                                         std::vector<std::string_view> lines) {
        const size_t found = translated_.find({section, key}, 0);
        if (found != SectionKeyIndex::none && entries_[found].translation.data() == value.data())
            continued_[&entries_[found]].translation = std::move(lines);
    });
    find_continuations(source_, [&](std::string_view section, std::string_view key,
                                    std::string_view value, std::vector<std::string_view> lines) {
        const size_t found = translated_.find({translated_section(section), key}, 0);
        if (found != SectionKeyIndex::none && entries_[found].english.data() == value.data())
            continued_[&entries_[found]].english = std::move(lines);
    });
}

const OldContinuation* PreviousRelease::continuation_of(const OldEntry* entry) const {
    const auto found = continued_.find(entry);
    return found == continued_.end() ? nullptr : &found->second;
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
    pair_sections(source, translation);
    const size_t firsts = entries_.size();
    in_source_.assign(firsts, false);
    source_order_.reserve(firsts);
    // The English of the first source entry of each of those; a repeat pairs with
    // the translation's repeat of the same rank, for the same-English match only.
    std::unordered_map<uint32_t, size_t> repeats_seen;
    size_t guess = 0;
    for_each_entry(source, long_lines_skipped_, [&](const FileLine& line) {
        const size_t found = translated_.find({translated_section(line.section), line.key}, guess);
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
        // Where each translation's vote is: one English translated many ways costs a
        // lookup a vote, not a walk over the others.
        std::unordered_map<std::string, size_t> place;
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
        Tally& tally =
            votes.try_emplace(std::move(english), Tally{votes.size(), {}, {}}).first->second;
        const auto [same, first_vote] = tally.place.try_emplace(words, tally.list.size());
        if (first_vote)
            tally.list.push_back({std::move(words), 1, &entry, untranslated});
        else
            ++tally.list[same->second].count;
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
        match.other_count = list.size() - 1;
        for (size_t i = 1; i < list.size() && i <= other_translations_named; ++i)
            match.others.push_back(list[i].first->translation);
        const auto placed = by_english_.emplace(std::move(tally.key()), std::move(match)).first;
        const std::string_view words = placed->first;
        if (by_length_.size() <= words.size())
            by_length_.resize(words.size() + 1);
        by_length_[words.size()].push_back({words, placed->second.entry, folded_counts(words)});
    }
}

std::string_view PreviousRelease::translated_section(std::string_view section) const {
    for (const SectionPair& pair : paired_sections_)
        if (pair.english == section)
            return pair.translated;
    return section;
}

void PreviousRelease::pair_sections(const std::string& source, const std::string& translation) {
    // The sections each file names that the other does not, in file order: a
    // template's "[<locale name here>]" against "[Chinese (Simplified)]".
    const auto sections_of = [&](const std::string& text) {
        std::vector<std::string_view> names;
        for_each_entry(text, long_lines_skipped_, [&](const FileLine& line) {
            if (names.empty() || names.back() != line.section)
                if (std::find(names.begin(), names.end(), line.section) == names.end())
                    names.push_back(line.section);
        });
        return names;
    };
    const std::vector<std::string_view> english = sections_of(source);
    const std::vector<std::string_view> translated = sections_of(translation);
    std::vector<std::string_view> english_only;
    std::vector<std::string_view> translated_only;
    for (const std::string_view name : english)
        if (std::find(translated.begin(), translated.end(), name) == translated.end())
            english_only.push_back(name);
    for (const std::string_view name : translated)
        if (std::find(english.begin(), english.end(), name) == english.end())
            translated_only.push_back(name);
    // Only as many as pair one to one, in order; a file with sections of its own
    // beyond those keeps them unpaired.
    if (english_only.size() != translated_only.size())
        return;
    for (size_t i = 0; i < english_only.size(); ++i)
        paired_sections_.push_back({english_only[i], translated_only[i]});
}

const OldEntry* PreviousRelease::by_key(std::string_view section, std::string_view key) const {
    const size_t found =
        translated_.find(SectionKey{translated_section(section), key}, next_guess_);
    next_guess_ = found + 1;
    if (found == SectionKeyIndex::none || !in_source_[found])
        return nullptr;
    return &entries_[found];
}

const EnglishMatch& PreviousRelease::by_english(std::string_view english) const {
    static const EnglishMatch unknown;
    const auto found = by_english_.find(english_for_matching(english));
    return found == by_english_.end() ? unknown : found->second;
}

const OldEntry* PreviousRelease::most_similar(std::string_view english, double* similarity) const {
    const std::vector<SimilarEntry> found = similar_entries(english, 1, similarity_needed);
    if (found.empty())
        return nullptr;
    if (similarity)
        *similarity = found.front().similarity;
    return found.front().entry;
}

std::vector<SimilarEntry> PreviousRelease::similar_entries(std::string_view english, size_t count,
                                                           double least, size_t* tries_left) const {
    std::vector<SimilarEntry> best; // most similar first; within a score, first met first
    const std::string words = english_for_matching(english);
    const size_t length = words.size();
    if (length == 0 || count == 0 || (tries_left && *tries_left == 0))
        return best;
    // The close ones are searched among every English of a near length; looser ones
    // only among those sharing a rare word, since most English is that far apart.
    double floor = std::max(least, similarity_needed);
    const auto shortest = static_cast<size_t>(std::ceil(floor * length));
    const auto longest = static_cast<size_t>(std::floor(length / floor));
    size_t tried = 0;
    size_t measured = 0;
    const size_t measures_for_length =
        length <= short_words ? comparisons_per_line
                              : std::max<size_t>(8, comparisons_per_line * short_words / length);
    const size_t measures_allowed =
        tries_left ? std::min(*tries_left, measures_for_length) : measures_for_length;
    const ByteCounts counts = folded_counts(words);
    // What a candidate must reach: the floor, or once the list is full, more than its last.
    const auto needed = [&] { return best.size() < count ? floor : best.back().similarity; };
    const auto consider = [&](const LengthEntry& candidate) {
        const size_t longer = std::max(length, candidate.words.size());
        const int limit = static_cast<int>((1.0 - needed()) * longer);
        if (surely_farther(counts, candidate.counts, limit))
            return;
        ++measured;
        const int distance = bounded_distance(words, candidate.words, limit);
        if (distance < 0)
            return;
        const double score = 1.0 - static_cast<double>(distance) / longer;
        if (score < needed() || (best.size() == count && score == needed()))
            return;
        const auto place = std::find_if(best.begin(), best.end(), [&](const SimilarEntry& other) {
            return other.similarity < score;
        });
        best.insert(place, {candidate.entry, score});
        if (best.size() > count)
            best.pop_back();
    };
    const auto compare_with = [&](size_t candidate_length) {
        if (candidate_length >= by_length_.size())
            return;
        for (const LengthEntry& candidate : by_length_[candidate_length]) {
            if (++tried > comparisons_per_line || measured >= measures_allowed) {
                tried = comparisons_per_line;
                return;
            }
            consider(candidate);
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
    // Measuring a distance is what costs: the run's share counts those.
    const auto spend = [&] {
        if (tries_left)
            *tries_left -= std::min(*tries_left, measured);
        measured = 0;
    };
    spend();
    if (best.size() >= count || least >= similarity_needed)
        return best;
    floor = least;
    size_t looked_at = 0;
    for (const LengthEntry* candidate : sharing_rare_words(words)) {
        const bool found = std::any_of(best.begin(), best.end(), [&](const SimilarEntry& entry) {
            return entry.entry == candidate->entry;
        });
        if (found)
            continue;
        if (++looked_at > loose_comparisons_per_line || (tries_left && *tries_left == 0))
            break;
        consider(*candidate);
        spend();
    }
    return best;
}

std::vector<const PreviousRelease::LengthEntry*>
PreviousRelease::sharing_rare_words(std::string_view words) const {
    if (!words_indexed_)
        index_words();
    // The two rarest of the English's words that the old English holds, each held by
    // few enough entries to tell them apart.
    std::vector<const std::vector<const LengthEntry*>*> postings;
    for_each_word(words, [&](std::string_view word) {
        const auto found = by_word_.find(std::string(word));
        if (found != by_word_.end() && found->second.size() <= common_word_entries)
            postings.push_back(&found->second);
    });
    std::stable_sort(postings.begin(), postings.end(),
                     [](const auto* a, const auto* b) { return a->size() < b->size(); });
    std::vector<const LengthEntry*> candidates;
    for (size_t i = 0; i < postings.size() && i < 2; ++i)
        for (const LengthEntry* candidate : *postings[i])
            if (std::find(candidates.begin(), candidates.end(), candidate) == candidates.end())
                candidates.push_back(candidate);
    return candidates;
}

void PreviousRelease::index_words() const {
    words_indexed_ = true;
    for (const std::vector<LengthEntry>& entries : by_length_)
        for (const LengthEntry& entry : entries)
            for_each_word(entry.words, [&](std::string_view word) {
                std::vector<const LengthEntry*>& holders = by_word_[std::string(word)];
                if (holders.empty() || holders.back() != &entry)
                    holders.push_back(&entry);
            });
}

std::vector<const OldEntry*> PreviousRelease::entries_containing(std::string_view word,
                                                                 size_t limit) const {
    std::vector<const OldEntry*> found;
    const std::string sought = to_lower(std::string(word));
    if (sought.empty())
        return found;
    for (const uint32_t number : source_order_) {
        const OldEntry& entry = entries_[number];
        if (to_lower(std::string(entry.english)).find(sought) == std::string::npos)
            continue;
        found.push_back(&entry);
        if (found.size() >= limit)
            break;
    }
    return found;
}

bool PreviousRelease::looks_swapped() const {
    size_t chinese_english = 0;
    size_t chinese_translations = 0;
    for (const OldEntry& entry : entries_) {
        chinese_english += holds_chinese(entry.english);
        chinese_translations += holds_chinese(entry.translation);
    }
    // An English file holds Chinese in a stray entry at most; a swapped pair in many.
    return chinese_english * 10 >= entries_.size() && chinese_english > chinese_translations * 2 &&
           chinese_english >= 3;
}
