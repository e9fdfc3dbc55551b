#pragma once
// 沿用旧译: carries the previous release's translation over into the translation
// lines of the three-line layout (GBK, CR LF lines). For each translation line with
// a key, the source line above it giving the new English:
// 1. the same section and key with the English unchanged (accelerator markers
//    ignored, in any form): the old translation of that key;
// 2. else the same English under any key (also ignoring letter case, the Tab
//    shortcut and a trailing "...", ":" or spaces): its most frequent translation,
//    listed for review when there were several;
// 3. what is carried is dressed as the new English is: its own marker removed in
//    any form, "(&X)" with the new English's letter behind the words and in front
//    of a trailing "...", ":", "：" and of the new English's Tab shortcut. A value
//    whose placeholders differ from the new English's is not carried but listed;
// 4. English changed under the same key: listed, the old translation as its
//    suggestion (a changed name, number or placeholder that the old translation
//    holds verbatim changed in it too, at every place), written into the line when
//    the English is at least 0.8 alike with the same placeholders;
// 5. a key the old release lacks: listed, with the translations of the most similar
//    old English (up to three, at least 0.75 alike) as its suggestions.
// Other listed lines are not written: what they take is the translator's choice.
// Every other line passes through byte for byte. A carried value never brings a CR
// or LF byte with it.

#include "line_origins.h"
#include "line_pass.h"
#include "previous_release.h"

#include <string>
#include <vector>

// A value a reviewed line could take, and from what.
struct ReviewSuggestion {
    std::string value;       // GBK
    int similarity = 0;      // percent: how like the old English is to the new one
    std::string old_english; // the old English it was translated from (GBK)
};

struct ReviewLine {
    // conflict: the old translations of one English differ; placeholders: the old
    // translation's placeholders are not the new English's.
    enum class Kind { changed, added, conflict, placeholders };
    long line = 0; // from 1, in the pass's content
    Kind kind = Kind::changed;
    std::string message;    // UTF-8, for the translator
    std::string suggestion; // the value (GBK) the line could take; empty for none
    // Every suggestion, the one above first: up to three for a new or changed line.
    std::vector<ReviewSuggestion> suggestions;
    std::string english;         // the new English value (GBK)
    std::string old_english;     // the old English under the key; empty for a new key
    std::string old_translation; // its old translation as it stands; empty for none
    // The entry it is about, found again by these in content that changed since: the
    // section its group stands in and the group's source line (GBK).
    std::string section;
    std::string source_line;
};

// The translation line (from 1) of the entry a review line is about in `content` as
// it is now: the group in the three-line layout whose source line and section are
// the ones reviewed (of several, the nearest to where it stood), or 0 when the
// content holds it no more (another file, 转成单行, the English changed).
long find_reviewed_entry(std::string_view content, const ReviewLine& line);

// "changed", "new" or "conflict", as the review list prints it.
const char* review_kind_name(ReviewLine::Kind kind);
// 原文已改, 新增, 译法不一 or 占位符不同, as the window shows it (UTF-8).
const char* review_kind_chinese(ReviewLine::Kind kind);

struct ReuseReport {
    long by_key = 0;
    long by_english = 0;
    long changed = 0;
    long added = 0;
    long to_review = 0;       // conflicts: several old translations, or placeholders unlike
    long kept_as_changed = 0; // translation lines the translator changed, left alone
    // The first line whose similar old English was not looked for, the run's share of
    // comparisons spent; 0 when every line had its search.
    long similar_search_stopped_at = 0;
    std::vector<ReviewLine> lines;
};

// "沿用 1,071 行（按键 1,040，按原文 31）；原文改变 20 行，新增 20 行，需核对 3 行"
std::string reuse_summary(const ReuseReport& report);
// What makes the old pair look like the wrong one, in Chinese, or empty: few of the
// new keys were found in it (another program's pair).
std::string wrong_pair_warning(const ReuseReport& report);
// That sections named otherwise in the old English and translation were paired, in
// Chinese, or empty.
std::string paired_sections_note(const PreviousRelease& previous);

class ReusePass : public LinePass {
public:
    // With `origins`, a translation line the translator changed (unlike its source
    // line and not as a pass wrote it) is left alone, and the lines carried over are
    // marked as such.
    ReusePass(const PreviousRelease& previous, ReuseReport& report, LineOrigins* origins = nullptr)
        : previous_(previous), report_(report), origins_(origins) {}
    void line(long n, std::string_view text, OutputSink& out, PassProgress& progress) override;

private:
    // A translation line with a key under the source line of the same key.
    struct Entry {
        long n;
        std::string_view text;
        std::string_view key_part; // "KEY=" as the line writes it
        std::string_view english;  // the source line's value
    };
    void translation_line(long n, std::string_view text, OutputSink& out);
    // The ladder, a rule each: the same key with the same English; the same English
    // under any key; the same key with changed English; a new key.
    void carry_same_key(const Entry& entry, const OldEntry& old, OutputSink& out);
    bool carry_same_english(const Entry& entry, OutputSink& out);
    void suggest_for_changed(const Entry& entry, const OldEntry& old, OutputSink& out);
    void suggest_for_new(const Entry& entry, OutputSink& out);
    // Writes the old translation dressed for the new English, unless its placeholders
    // differ: then the line is listed and false returned.
    bool carry(const Entry& entry, const OldEntry& old, OutputSink& out);
    // A line that continues the quoted value of the entry carried last.
    void continuation_line(long n, std::string_view text, OutputSink& out);
    void review(const Entry& entry, ReviewLine::Kind kind, std::string message,
                std::string suggestion, const OldEntry* old_entry = nullptr);
    // More suggestions from the old English most like the new, beyond those listed.
    void suggest_similar(std::string_view english, const std::vector<SimilarEntry>& similar);
    // An old translation left as its English.
    bool still_english(const OldEntry& entry) const;
    // The old pair's translation of the English, when it is one.
    const OldEntry* translated_elsewhere(std::string_view english) const;

    const PreviousRelease& previous_;
    ReuseReport& report_;
    LineOrigins* origins_;
    // The old English a run may compare with new and changed lines in all: a file of
    // many new lines alike costs seconds, not minutes.
    size_t similarity_tries_left_ = size_t{3'000'000};
    // Similar old entries for the entry, within the run's share of comparisons.
    std::vector<SimilarEntry> similar_for(const Entry& entry, double least);
    // The old lines that continue the value carried last, and how many came since.
    const OldContinuation* continuing_ = nullptr;
    size_t continued_lines_ = 0;
    std::string source_;  // the source line above the translation line
    std::string section_; // of the source lines so far
};

// The pass over a whole content; the report lists the lines to review.
std::string reuse_translations(const std::string& content, const PreviousRelease& previous,
                               ReuseReport& report, PassProgress& progress,
                               LineOrigins* origins = nullptr);

// The value an old translation takes in front of a new English value: dressed as
// the new English is (rule 3). Exposed for the tests of the dressing rules.
std::string carried_value(std::string_view old_english, std::string_view old_translation,
                          std::string_view new_english);
