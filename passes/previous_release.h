#pragma once
// The previous release of a language file: its English file and the translator's
// file made from it, both GBK with CR LF lines, paired entry by entry by section
// and key (the bytes before the first "=", spaces trimmed; "[name]" lines open a
// section). Answers what carrying a translation over asks: the old English and
// translation under a key, the translation an English value had under any key, and
// the old English most like a new one. The texts are kept; every view points into
// them.

#include "section_key_index.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// How often each byte value, folded to 32 kinds, stands in a text (at most 255).
using ByteCounts = std::array<uint8_t, 32>;
ByteCounts folded_counts(std::string_view text);

struct OldEntry {
    std::string_view english;     // the old English value
    std::string_view translation; // the translator's value under the same section and key
};

// The lines after an old entry's first that continue its quoted value, in the
// English and in the translation, each line whole.
struct OldContinuation {
    std::vector<std::string_view> english;
    std::vector<std::string_view> translation;
};

// An old entry like a new English, and how like: 1 - edit distance / longer length.
struct SimilarEntry {
    const OldEntry* entry = nullptr;
    double similarity = 0;
};

// How an English value was translated under any key.
struct EnglishMatch {
    const OldEntry* entry = nullptr; // of the most frequent translation (first on a tie)
    // The other translations, first of each: the most frequent few, in that order
    // (file order on a tie), and how many there are in all.
    std::vector<std::string_view> others;
    size_t other_count = 0;
};

// The other translations of an English that EnglishMatch names at most.
constexpr size_t other_translations_named = 3;

class PreviousRelease {
public:
    PreviousRelease(std::string source, std::string translation);
    ~PreviousRelease();
    PreviousRelease(const PreviousRelease&) = delete;
    PreviousRelease& operator=(const PreviousRelease&) = delete;

    // The first entry under that section and key that both files hold, or null.
    const OldEntry* by_key(std::string_view section, std::string_view key) const;
    // The translations of the same English under any key, compared without accelerator
    // marker, Tab shortcut, letter case and a trailing "...", ":" or spaces; a
    // translation left as the English counts only when there is no other. Null entry
    // when the English is unknown.
    const EnglishMatch& by_english(std::string_view english) const;
    // The entry whose English is most like `english` by edit distance over the words
    // without marker (similarity 1 - distance / longer length, at least 0.8), or null.
    // Old English of the same length is tried first, then one shorter, one longer and
    // so on, each length in the source's order; the first of equally similar ones
    // wins. At most 2,000 are looked at a line (fewer measured for long words).
    const OldEntry* most_similar(std::string_view english, double* similarity = nullptr) const;
    // Up to `count` entries at least `least` similar, most similar first, the first in
    // that order of equally similar ones; as most_similar looks for them.
    // With `tries_left`, each distance measured is taken from it, and none is once it
    // is spent: what a whole run may measure, so a file of many lines alike costs a
    // bounded time.
    std::vector<SimilarEntry> similar_entries(std::string_view english, size_t count, double least,
                                              size_t* tries_left = nullptr) const;
    // Up to `limit` entries whose English holds `word` (ASCII letter case ignored),
    // in the source's order: what the old pair said wherever the word stood.
    std::vector<const OldEntry*> entries_containing(std::string_view word, size_t limit) const;
    // Lines of either file longer than 64 KB, left out: no caption is that long.
    long long_lines_skipped() const { return long_lines_skipped_; }
    // The continuation of an entry whose value opens a quote, or null.
    const OldContinuation* continuation_of(const OldEntry* entry) const;
    // Whether the translation holds any entry at all.
    bool empty() const { return entries_.empty(); }
    // Sections the English names otherwise than the translation (a template's
    // "[<locale name here>]"), paired in file order, so their keys still pair.
    struct SectionPair {
        std::string_view english;
        std::string_view translated;
    };
    const std::vector<SectionPair>& paired_sections() const { return paired_sections_; }
    // Whether the pair looks swapped: its "English" values hold Chinese in one entry in
    // ten or more, and in twice as many entries as its translations do.
    bool looks_swapped() const;

private:
    void index_entries(const std::string& source, const std::string& translation);
    void pair_sections(const std::string& source, const std::string& translation);
    // The translation's name of a section the English names.
    std::string_view translated_section(std::string_view section) const;
    void count_votes();
    // Walks a text for values continued past their line, giving each entry's lines.
    template <typename Found> void find_continuations(const std::string& text, Found found) const;
    void index_continuations();

    long long_lines_skipped_ = 0; // set while the texts below are made

    std::string source_;
    std::string translation_;
    // The translation's sections and keys, numbered in its order, and the entry of
    // each number: one table serves both files, since the source is looked up in it
    // instead of indexed again.
    SectionKeyIndex translated_;
    std::vector<OldEntry> entries_;
    std::vector<SectionPair> paired_sections_;
    std::unordered_map<const OldEntry*, OldContinuation> continued_;
    std::vector<bool> in_source_;        // whether the source holds the entry's key
    std::vector<uint32_t> source_order_; // the numbers the source holds, in its order
    // Where by_key looks first: after the number it found last (a cache of the
    // lookup, hence mutable; one pass asks at a time).
    mutable size_t next_guess_ = 0;
    std::unordered_map<std::string, EnglishMatch> by_english_;
    struct LengthEntry {
        std::string_view words;
        const OldEntry* entry;
        ByteCounts counts; // to rule most out before measuring a distance
    };
    // The distinct English words, lower case, by their length in bytes, each length
    // in the source's order.
    std::vector<std::vector<LengthEntry>> by_length_;
    // Which of them hold each word of three letters or more, built at the first loose
    // search (a cache, hence mutable); looked up, never walked.
    mutable std::unordered_map<std::string, std::vector<const LengthEntry*>> by_word_;
    mutable bool words_indexed_ = false;
    std::vector<const LengthEntry*> sharing_rare_words(std::string_view words) const;
    void index_words() const;
};

// The English as by_english compares it.
std::string english_for_matching(std::string_view english);
