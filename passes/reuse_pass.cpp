#include "reuse_pass.h"

#include "accelerator.h"
#include "byte_classes.h"
#include "caption_parts.h"
#include "gbk_characters.h"
#include "language_file.h"
#include "placeholders.h"
#include "text_operations.h"

#include <edlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

bool same_ascii_letter(std::string_view a, std::string_view b) {
    return a.size() == 1 && b.size() == 1 && ascii_lower(a[0]) == ascii_lower(b[0]);
}

// Chinese menus show the letter upper-case; a translator's own case of the same
// letter stays.
std::string marker_for(const CaptionParts& new_english, const CaptionParts& old_translation) {
    std::string marker = new_english.marker;
    if (same_ascii_letter(marker, old_translation.marker))
        return old_translation.marker;
    if (marker.size() == 1)
        marker[0] = ascii_upper(marker[0]);
    return marker;
}

std::vector<std::string> sorted_placeholders(std::string_view text) {
    std::vector<std::string> kinds = placeholders_in(text);
    std::sort(kinds.begin(), kinds.end());
    return kinds;
}

std::vector<std::string_view> words_of(std::string_view text) {
    std::vector<std::string_view> words;
    size_t start = 0;
    while (start < text.size()) {
        const size_t space = std::min(text.find(' ', start), text.size());
        if (space > start)
            words.push_back(text.substr(start, space - start));
        start = space + 1;
    }
    return words;
}

bool is_word_byte(char byte) {
    return is_ascii_alnum(byte) || byte == '%' || byte == '{' || byte == '}';
}

// Where the `nth` (from 0) occurrence of `word` stands in `text` as a word of its own.
size_t find_word(std::string_view text, std::string_view word, size_t nth = 0) {
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        const bool open_before = at == 0 || !is_word_byte(text[at - 1]);
        const size_t end = at + word.size();
        if (open_before && (end == text.size() || !is_word_byte(text[end])) && nth-- == 0)
            return at;
    }
    return std::string::npos;
}

// The words from `first` to `last` (both included) as the text writes them.
std::string_view run_of(std::string_view text, std::string_view first, std::string_view last) {
    const size_t start = static_cast<size_t>(first.data() - text.data());
    return text.substr(start, static_cast<size_t>(last.data() - text.data()) + last.size() - start);
}

// How often `text` holds `word` as a word of its own before `end`.
size_t occurrences_before(std::string_view text, std::string_view word, size_t end) {
    size_t count = 0;
    while (find_word(text.substr(0, end), word, count) != std::string::npos)
        ++count;
    return count;
}

// Words of the old and the new English that differ: [before_from, before_to) of the
// old became [after_from, after_to) of the new.
struct ChangedRun {
    size_t before_from, before_to, after_from, after_to;
};

// Longer captions are sentences, rewritten rather than edited word by word.
constexpr size_t words_aligned_at_most = 64;

// The runs in which two word sequences differ, around their longest common subsequence.
std::vector<ChangedRun> changed_runs(const std::vector<std::string_view>& before,
                                     const std::vector<std::string_view>& after) {
    const size_t rows = before.size() + 1, columns = after.size() + 1;
    std::vector<uint8_t> common(rows * columns, 0);
    for (size_t i = before.size(); i-- > 0;)
        for (size_t j = after.size(); j-- > 0;)
            common[i * columns + j] =
                before[i] == after[j]
                    ? static_cast<uint8_t>(common[(i + 1) * columns + j + 1] + 1)
                    : std::max(common[(i + 1) * columns + j], common[i * columns + j + 1]);
    std::vector<ChangedRun> runs;
    size_t i = 0, j = 0;
    while (i < before.size() || j < after.size()) {
        if (i < before.size() && j < after.size() && before[i] == after[j]) {
            ++i, ++j;
            continue;
        }
        ChangedRun run{i, i, j, j};
        while ((i < before.size() || j < after.size()) &&
               !(i < before.size() && j < after.size() && before[i] == after[j])) {
            if (j == after.size() ||
                (i < before.size() && common[(i + 1) * columns + j] >= common[i * columns + j + 1]))
                ++i;
            else
                ++j;
        }
        run.before_to = i, run.after_to = j;
        runs.push_back(run);
    }
    return runs;
}

// One change to the translation, placed on its text before any is made.
struct TranslationEdit {
    size_t at, erased;
    std::string inserted;
};

// Where the translation takes one changed run of the English, if it holds the words
// the run is anchored on: the replaced or removed words themselves (a run replaced
// by one of another length is a rewording, left alone), else the word after an
// insertion (the new words go before it), else the word before it.
std::vector<TranslationEdit> edits_for(std::string_view translation, std::string_view old_words,
                                       std::string_view new_words,
                                       const std::vector<std::string_view>& before,
                                       const std::vector<std::string_view>& after,
                                       const ChangedRun& run) {
    const auto nth_in_translation = [&](std::string_view words) {
        const size_t nth = occurrences_before(old_words, words,
                                              static_cast<size_t>(words.data() - old_words.data()));
        return find_word(translation, words, nth);
    };
    const size_t removed_count = run.before_to - run.before_from;
    const size_t added_count = run.after_to - run.after_from;
    std::vector<TranslationEdit> edits;
    if (removed_count > 0 && removed_count == added_count) {
        for (size_t i = 0; i < removed_count; ++i) {
            const std::string_view old_word = before[run.before_from + i];
            const size_t at = nth_in_translation(old_word);
            if (at != std::string::npos)
                edits.push_back({at, old_word.size(), std::string(after[run.after_from + i])});
        }
        return edits;
    }
    if (removed_count > 0) {
        if (added_count > 0)
            return edits;
        const std::string_view removed =
            run_of(old_words, before[run.before_from], before[run.before_to - 1]);
        const size_t at = nth_in_translation(removed);
        if (at == std::string::npos)
            return edits;
        const bool space_after =
            at + removed.size() < translation.size() && translation[at + removed.size()] == ' ';
        const bool space_before = !space_after && at > 0 && translation[at - 1] == ' ';
        edits.push_back(
            {space_before ? at - 1 : at, removed.size() + (space_after || space_before), {}});
        return edits;
    }
    const std::string added(run_of(new_words, after[run.after_from], after[run.after_to - 1]));
    if (run.before_from < before.size()) {
        const size_t next = nth_in_translation(before[run.before_from]);
        if (next != std::string::npos) {
            edits.push_back({next, 0, added + ' '});
            return edits;
        }
    }
    if (run.before_from > 0) {
        const std::string_view previous_word = before[run.before_from - 1];
        const size_t previous = nth_in_translation(previous_word);
        if (previous != std::string::npos)
            edits.push_back({previous + previous_word.size(), 0, ' ' + added});
    }
    return edits;
}

// The old translation with the English's changed words changed in it too, wherever
// the translation holds them verbatim (a name, a number, a placeholder), at every
// occurrence: "PhotoBox 4" -> "PhotoBox 5", "About Dev-C++" -> "About Embarcadero
// Dev-C++" gives "关于 Embarcadero Dev-C++", and the way back removes them again.
std::string with_english_changes(std::string translation, std::string_view old_words,
                                 std::string_view new_words) {
    const std::vector<std::string_view> before = words_of(old_words);
    const std::vector<std::string_view> after = words_of(new_words);
    if (before.empty() || after.empty() || before.size() > words_aligned_at_most ||
        after.size() > words_aligned_at_most)
        return translation;
    std::vector<TranslationEdit> edits;
    for (const ChangedRun& run : changed_runs(before, after))
        for (TranslationEdit& edit :
             edits_for(translation, old_words, new_words, before, after, run))
            edits.push_back(std::move(edit));
    std::stable_sort(
        edits.begin(), edits.end(),
        [](const TranslationEdit& a, const TranslationEdit& b) { return a.at < b.at; });
    // From the end, so each edit's place still holds; one overlapping another is left out.
    size_t free_before = translation.size() + 1;
    for (auto edit = edits.rbegin(); edit != edits.rend(); ++edit) {
        if (edit->at + edit->erased > free_before)
            continue;
        translation.replace(edit->at, edit->erased, edit->inserted);
        free_before = edit->at;
    }
    return translation;
}

// Placeholders whose width or form changed in the English (%6d -> %20d) changed in
// the translation too, when each old one became one new one.
std::string with_placeholders_renewed(const std::string& translation, std::string_view old_words,
                                      std::string_view new_words) {
    const std::vector<std::string> before = placeholders_in(old_words);
    const std::vector<std::string> after = placeholders_in(new_words);
    if (before.size() != after.size() || before == after)
        return translation;
    std::vector<std::pair<std::string, std::string>> renewed;
    for (size_t i = 0; i < before.size(); ++i) {
        const auto same_old = std::find_if(renewed.begin(), renewed.end(), [&](const auto& pair) {
            return pair.first == before[i];
        });
        if (same_old == renewed.end())
            renewed.emplace_back(before[i], after[i]);
        else if (same_old->second != after[i])
            return translation;
    }
    std::string out;
    out.reserve(translation.size() + 8);
    for (size_t at = 0; at < translation.size();) {
        const size_t length = placeholder_length(translation, at);
        if (length == 0) {
            const size_t step = character_length(translation, at);
            out.append(translation, at, step);
            at += step;
            continue;
        }
        const std::string_view written(translation.data() + at, length);
        const auto pair = std::find_if(renewed.begin(), renewed.end(),
                                       [&](const auto& p) { return p.first == written; });
        out.append(pair == renewed.end() ? written : std::string_view(pair->second));
        at += length;
    }
    return out;
}

std::string dressed(const CaptionParts& old_english, CaptionParts old_translation,
                    const CaptionParts& new_english) {
    if (old_translation.marker.empty()) {
        const std::string& letter =
            old_english.marker.empty() ? new_english.marker : old_english.marker;
        old_translation.words = without_bare_marker(old_translation.words, letter);
    }
    const bool same_ending = trimmed(old_english.trailing) == trimmed(new_english.trailing);
    const bool quoted_english = !new_english.opening.empty();
    return dress_caption(old_translation.words, marker_for(new_english, old_translation),
                         same_ending ? old_translation.trailing : new_english.trailing,
                         new_english.shortcut,
                         quoted_english ? new_english.opening : old_translation.opening,
                         quoted_english ? new_english.closing : old_translation.closing);
}

// The same English but for its markers, in whichever form they stand: also the old
// English as 快捷键处理 rewrites it, which takes an escaped "&&" apart.
bool same_english(std::string_view old_english, std::string_view new_english) {
    return old_english == new_english ||
           without_caption_markers(old_english) == without_caption_markers(new_english) ||
           (old_english.find('&') != std::string_view::npos &&
            rewrite_accelerator(std::string(old_english)) == new_english);
}

std::string with_thousands(long number) {
    std::string digits = std::to_string(number);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<size_t>(at), ",");
    return digits;
}

// The old translation of an English that changed into `new_english`: a name, number
// or placeholder that changed and that it holds verbatim changed in it too, dressed
// as the new English is.
std::string adapted_value(std::string_view old_english, std::string_view old_translation,
                          std::string_view new_english) {
    const CaptionParts new_parts = split_caption(new_english);
    const CaptionParts old_parts = split_caption(old_english);
    CaptionParts translation = split_caption(old_translation);
    translation.words = with_placeholders_renewed(
        with_english_changes(translation.words, old_parts.words, new_parts.words), old_parts.words,
        new_parts.words);
    return dressed(old_parts, translation, new_parts);
}

// Old English this alike to a new one is offered as a suggestion: only shown, never
// written, so a loose likeness still helps the translator decide.
constexpr double similarity_shown = 0.5;
// A new key's suggestion from a different old English: below this likeness the
// translation of the nearest one was seldom what the translator wrote.
constexpr double similarity_suggested_for_new = 0.75;
// A changed English this alike to its old one, with the same placeholders, gets its
// suggestion written in, still listed, so the translator confirms instead of types.
constexpr int percent_written_for_changed = 80;
// Suggestions a new or changed line lists at most.
constexpr size_t suggestions_listed = 3;

int percent(double similarity) {
    return static_cast<int>(similarity * 100 + 0.5);
}

// How alike two English values are, in percent, as the suggestions are measured.
int similarity_percent(std::string_view old_english, std::string_view new_english) {
    const std::string a = english_for_matching(old_english);
    const std::string b = english_for_matching(new_english);
    const size_t longer = std::max(a.size(), b.size());
    if (longer == 0)
        return 100;
    EdlibAlignResult result = edlibAlign(a.data(), static_cast<int>(a.size()), b.data(),
                                         static_cast<int>(b.size()), edlibDefaultAlignConfig());
    const int distance = result.editDistance;
    edlibFreeAlignResult(result);
    return percent(1.0 - static_cast<double>(distance) / static_cast<double>(longer));
}

// Review messages show every text whole: a suggestion is taken from them.
std::string whole(std::string_view text) {
    return quoted(text, SIZE_MAX);
}

} // namespace

long find_reviewed_entry(std::string_view content, const ReviewLine& review) {
    long found = 0;
    long source_number = 0;
    for_each_language_line(content, [&](const FileLine& line) {
        if (source_number != 0 && line.number == source_number + 1) {
            FileLine source;
            source.text = review.source_line;
            std::string_view section;
            classify_language_line(source, section);
            const bool nearer =
                found == 0 || std::labs(line.number - review.line) < std::labs(found - review.line);
            if (line.kind == LineKind::entry && line.key == source.key && nearer)
                found = line.number;
        }
        source_number = line.number % 3 == 1 && line.text == review.source_line &&
                                line.section == review.section
                            ? line.number
                            : 0;
    });
    return found;
}

const char* review_kind_name(ReviewLine::Kind kind) {
    switch (kind) {
    case ReviewLine::Kind::changed:
        return "changed";
    case ReviewLine::Kind::added:
        return "new";
    case ReviewLine::Kind::conflict:
    case ReviewLine::Kind::placeholders:
        break;
    }
    return "conflict";
}

const char* review_kind_chinese(ReviewLine::Kind kind) {
    switch (kind) {
    case ReviewLine::Kind::changed:
        return "原文已改";
    case ReviewLine::Kind::added:
        return "新增";
    case ReviewLine::Kind::conflict:
        return "译法不一";
    case ReviewLine::Kind::placeholders:
        break;
    }
    return "占位符不同";
}

std::string reuse_summary(const ReuseReport& report) {
    // The kinds the review list shows, counted under the same words.
    const auto listed = [&](ReviewLine::Kind kind) {
        return std::count_if(report.lines.begin(), report.lines.end(),
                             [&](const ReviewLine& line) { return line.kind == kind; });
    };
    const long placeholders = listed(ReviewLine::Kind::placeholders);
    return "沿用 " + with_thousands(report.by_key + report.by_english) + " 行（按键 " +
           with_thousands(report.by_key) + "，按原文 " + with_thousands(report.by_english) +
           "）；原文改变 " + with_thousands(report.changed) + " 行，新增 " +
           with_thousands(report.added) + " 行，译法不一 " +
           with_thousands(report.to_review - placeholders) + " 行" +
           (placeholders == 0 ? std::string()
                              : "，占位符不同 " + with_thousands(placeholders) + " 行") +
           (report.kept_as_changed == 0
                ? std::string()
                : "；译者改过的 " + with_thousands(report.kept_as_changed) + " 行保持不变") +
           (report.similar_search_stopped_at == 0
                ? std::string()
                : "；相似旧原文的查找比较次数已到上限，从第 " +
                      with_thousands(report.similar_search_stopped_at) + " 行起没有查找");
}

bool ReusePass::still_english(const OldEntry& entry) const {
    return entry.translation == entry.english ||
           without_caption_markers(entry.translation) == without_caption_markers(entry.english);
}

const OldEntry* ReusePass::translated_elsewhere(std::string_view english) const {
    const EnglishMatch& match = previous_.by_english(english);
    return match.entry && !still_english(*match.entry) ? match.entry : nullptr;
}

std::string paired_sections_note(const PreviousRelease& previous) {
    std::string note;
    for (const PreviousRelease::SectionPair& pair : previous.paired_sections())
        note += std::string(note.empty() ? "" : "；") + "英文的节 [" + std::string(pair.english) +
                "] 与译文的节 [" + std::string(pair.translated) +
                "] 名字不同，按顺序配对，按键沿用";
    return note;
}

std::string wrong_pair_warning(const ReuseReport& report) {
    const long found = report.by_key + report.changed + report.kept_as_changed;
    const long keyed = found + report.added + report.by_english;
    // Most keys of a next release were in the last one.
    if (keyed < 10 || found * 4 >= keyed)
        return {};
    return "新文件的键只有 " + std::to_string(found * 100 / keyed) +
           "% 在上一版中找到：选的上一版是不是另一个程序的？";
}

std::string carried_value(std::string_view old_english, std::string_view old_translation,
                          std::string_view new_english) {
    // Most English of a next release is the old English unchanged: its translation
    // goes on as the translator wrote it, marker style, letter case, Tabs and all.
    if (old_english == new_english)
        return std::string(old_translation);
    const CaptionParts new_parts = split_caption(new_english);
    const CaptionParts old_parts = split_caption(old_english);
    // The same words and marker letter, the markers written another way (the old
    // English before 快捷键处理): nothing the translation holds has changed either.
    const bool same_marker = old_parts.marker == new_parts.marker ||
                             same_ascii_letter(old_parts.marker, new_parts.marker);
    if (same_marker && same_english(old_english, new_english))
        return std::string(old_translation);
    return dressed(old_parts, split_caption(old_translation), new_parts);
}

void ReusePass::line(long n, std::string_view text, OutputSink& out, PassProgress& progress) {
    switch (n % 3) {
    case 1: {
        source_.assign(text);
        FileLine line;
        line.text = text;
        std::string_view section = section_;
        classify_language_line(line, section);
        if (line.kind == LineKind::section)
            section_.assign(section);
        out.append(text);
        break;
    }
    case 2:
        translation_line(n, text, out);
        break;
    default:
        out.append(text);
    }
    out.append("\r\n");
    progress.set_position(n);
}

void ReusePass::translation_line(long n, std::string_view text, OutputSink& out) {
    FileLine line;
    line.text = text;
    std::string_view section = section_;
    classify_language_line(line, section);
    FileLine source;
    source.text = source_;
    classify_language_line(source, section);
    const std::string_view english = source.value;
    const bool keyless = line.kind == LineKind::entry && line.key.empty() && source.key.empty() &&
                         text.find('=') == std::string_view::npos;
    if (continuing_ && keyless) {
        continuation_line(n, text, out);
        return;
    }
    continuing_ = nullptr;
    if (line.kind != LineKind::entry || line.key.empty() || source.key != line.key ||
        trimmed(english).empty()) {
        out.append(text);
        return;
    }
    if (origins_ && text != source_ && origins_->at(n) == LineOrigin::translator) {
        ++report_.kept_as_changed;
        out.append(text);
        return;
    }
    const Entry entry{n, text, text.substr(0, text.size() - line.value.size()), english};
    const OldEntry* old = previous_.by_key(line.section, line.key);
    // The same bytes are the same English, and most lines of a next release are so.
    if (old && same_english(old->english, english)) {
        carry_same_key(entry, *old, out);
        return;
    }
    if (carry_same_english(entry, out))
        return;
    if (old)
        suggest_for_changed(entry, *old, out);
    else
        suggest_for_new(entry, out);
}

void ReusePass::carry_same_key(const Entry& entry, const OldEntry& old, OutputSink& out) {
    // Left in English there, but translated elsewhere in the old pair: that wins.
    const OldEntry* translated = still_english(old) ? translated_elsewhere(entry.english) : nullptr;
    if (carry(entry, translated ? *translated : old, out))
        ++(translated ? report_.by_english : report_.by_key);
    else
        out.append(entry.text);
}

bool ReusePass::carry_same_english(const Entry& entry, OutputSink& out) {
    const EnglishMatch& match = previous_.by_english(entry.english);
    if (!match.entry)
        return false;
    if (!carry(entry, *match.entry, out)) {
        out.append(entry.text);
        return true;
    }
    ++report_.by_english;
    if (match.others.empty())
        return true;
    ++report_.to_review;
    std::string others;
    for (const std::string_view other : match.others)
        others += (others.empty() ? "" : "、") + whole(other);
    if (match.other_count > match.others.size())
        others += " 等 " + with_thousands(static_cast<long>(match.other_count)) + " 种";
    review(entry, ReviewLine::Kind::conflict,
           "旧译不一：原文 " + whole(entry.english) + " 有 " +
               with_thousands(static_cast<long>(match.other_count + 1)) + " 种译法，已采用 " +
               whole(match.entry->translation) + "，另有 " + others,
           carried_value(match.entry->english, match.entry->translation, entry.english),
           match.entry);
    return true;
}

void ReusePass::suggest_for_changed(const Entry& entry, const OldEntry& old, OutputSink& out) {
    ++report_.changed;
    std::string suggestion = adapted_value(old.english, old.translation, entry.english);
    const bool written =
        similarity_percent(old.english, entry.english) >= percent_written_for_changed &&
        sorted_placeholders(suggestion) == sorted_placeholders(entry.english) &&
        suggestion.find_first_of("\r\n") == std::string::npos;
    if (written) {
        out.append(entry.key_part);
        out.append(suggestion);
        if (origins_)
            origins_->set(entry.n, LineOrigin::carried);
    } else {
        out.append(entry.text);
    }
    review(entry, ReviewLine::Kind::changed,
           "原文已改：旧原文 " + whole(old.english) + "，新原文 " + whole(entry.english) +
               (written ? "，已写入建议 " : "，建议 ") + whole(suggestion),
           suggestion, &old);
    suggest_similar(entry.english, similar_for(entry, similarity_shown));
}

std::vector<SimilarEntry> ReusePass::similar_for(const Entry& entry, double least) {
    if (similarity_tries_left_ == 0 && report_.similar_search_stopped_at == 0)
        report_.similar_search_stopped_at = entry.n;
    return previous_.similar_entries(entry.english, suggestions_listed, least,
                                     &similarity_tries_left_);
}

void ReusePass::suggest_for_new(const Entry& entry, OutputSink& out) {
    out.append(entry.text);
    ++report_.added;
    const std::vector<SimilarEntry> similar = similar_for(entry, similarity_suggested_for_new);
    if (similar.empty()) {
        review(entry, ReviewLine::Kind::added,
               "新增：原文 " + whole(entry.english) + "，没有相似的旧原文", {});
        return;
    }
    const OldEntry& nearest = *similar.front().entry;
    std::string suggestion = adapted_value(nearest.english, nearest.translation, entry.english);
    review(entry, ReviewLine::Kind::added,
           "新增：原文 " + whole(entry.english) + "，建议 " + whole(suggestion) +
               "（相似的旧原文 " + whole(nearest.english) + "，相似度 " +
               std::to_string(percent(similar.front().similarity)) + "%）",
           suggestion);
    ReviewLine& added = report_.lines.back();
    added.suggestions.front().similarity = percent(similar.front().similarity);
    added.suggestions.front().old_english = std::string(nearest.english);
    suggest_similar(entry.english, similar);
}

void ReusePass::continuation_line(long n, std::string_view text, OutputSink& out) {
    const size_t i = continued_lines_++;
    const bool closes = source_.find('"') != std::string::npos;
    const Entry entry{n, text, {}, source_};
    if (i >= continuing_->english.size()) {
        out.append(text);
        ++report_.changed;
        review(entry, ReviewLine::Kind::changed,
               "多行的值多了一行：原文 " + whole(source_) + "，旧译没有这一行", {});
    } else if (origins_ && text != source_ && origins_->at(n) == LineOrigin::translator) {
        ++report_.kept_as_changed;
        out.append(text);
    } else if (continuing_->english[i] == source_) {
        out.append(continuing_->translation[i]);
        if (origins_)
            origins_->set(n, LineOrigin::carried);
    } else {
        out.append(text);
        ++report_.changed;
        review(entry, ReviewLine::Kind::changed,
               "原文已改：旧原文 " + whole(continuing_->english[i]) + "，新原文 " + whole(source_) +
                   "，建议 " + whole(continuing_->translation[i]),
               std::string(continuing_->translation[i]));
    }
    if (closes || i + 1 >= continuing_->english.size())
        continuing_ = nullptr;
}

bool ReusePass::carry(const Entry& entry, const OldEntry& old, OutputSink& out) {
    // A value continued on the lines after it is carried only with its lines, one
    // old line to each new one.
    const OldContinuation* more = nullptr;
    if (opens_quoted_value(entry.english)) {
        more = previous_.continuation_of(&old);
        if (!more || more->english.empty() || more->english.size() != more->translation.size()) {
            ++report_.changed;
            review(entry, ReviewLine::Kind::changed,
                   "多行的值：旧原文与旧译的行数不同，没有沿用：旧原文 " + whole(old.english) +
                       "，旧译 " + whole(old.translation),
                   {});
            return false;
        }
    }
    std::string value = carried_value(old.english, old.translation, entry.english);
    if (sorted_placeholders(value) != sorted_placeholders(entry.english)) {
        ++report_.to_review;
        review(entry, ReviewLine::Kind::placeholders,
               "占位符与原文不同，没有沿用：旧原文 " + whole(old.english) + "，新原文 " +
                   whole(entry.english) + "，旧译 " + whole(old.translation),
               value);
        return false;
    }
    value.erase(std::remove_if(value.begin(), value.end(),
                               [](char byte) { return byte == '\r' || byte == '\n'; }),
                value.end());
    out.append(entry.key_part);
    out.append(value);
    if (origins_)
        origins_->set(entry.n, LineOrigin::carried);
    continuing_ = more;
    continued_lines_ = 0;
    return true;
}

void ReusePass::review(const Entry& entry, ReviewLine::Kind kind, std::string message,
                       std::string suggestion, const OldEntry* old_entry) {
    ReviewLine reviewed;
    reviewed.line = entry.n;
    reviewed.kind = kind;
    reviewed.message = std::move(message);
    reviewed.suggestion = std::move(suggestion);
    reviewed.section = section_;
    reviewed.source_line = source_;
    reviewed.english = std::string(entry.english);
    if (old_entry) {
        reviewed.old_english = std::string(old_entry->english);
        reviewed.old_translation = std::string(old_entry->translation);
    }
    if (!reviewed.suggestion.empty())
        reviewed.suggestions.push_back(
            {reviewed.suggestion,
             old_entry ? similarity_percent(old_entry->english, entry.english) : 100,
             reviewed.old_english});
    report_.lines.push_back(std::move(reviewed));
}

void ReusePass::suggest_similar(std::string_view english,
                                const std::vector<SimilarEntry>& similar) {
    ReviewLine& reviewed = report_.lines.back();
    for (const SimilarEntry& entry : similar) {
        if (reviewed.suggestions.size() >= suggestions_listed)
            break;
        std::string value = adapted_value(entry.entry->english, entry.entry->translation, english);
        const bool known =
            std::any_of(reviewed.suggestions.begin(), reviewed.suggestions.end(),
                        [&](const ReviewSuggestion& other) { return other.value == value; });
        if (!known)
            reviewed.suggestions.push_back(
                {std::move(value), percent(entry.similarity), std::string(entry.entry->english)});
    }
}

std::string reuse_translations(const std::string& content, const PreviousRelease& previous,
                               ReuseReport& report, PassProgress& progress, LineOrigins* origins) {
    ReusePass pass(previous, report, origins);
    return run_line_pass(content, pass, progress);
}
