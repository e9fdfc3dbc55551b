/*
 * Measures a three-line layout's progress: translation_progress runs the whole check once, keeps
 * the line numbers it reports in the checked file, then walks the groups three lines at a time and
 * classes each keyed translation line. progress_text formats the counts, and
 * next_untranslated_line steps through the untranslated lines gathered in ascending order.
 */
#include "translation_progress.h"

#include "language_file.h"
#include "translation_check.h"
#include "untranslated_check.h"

#include <algorithm>
#include <set>

namespace {

bool is_untranslated(const FileLine& source, const FileLine& translation, const KeptNames& kept) {
    if (translation.value == source.value)
        return has_text_to_translate(translation.value) &&
               !only_kept_names(translation.value, kept);
    Findings findings;
    check_untranslated(translation.value, source.value, translation.number, findings, kept);
    // A half-translated line gives a message starting 部分未翻译, which fails this prefix test, so it
    // counts as to review through the check's findings instead.
    return !findings.empty() && findings.front().message.rfind("未翻译", 0) == 0;
}

} // namespace

std::optional<TranslationProgress> translation_progress(std::string_view content,
                                                        const KeptNames& kept) {
    const std::vector<FileLine> lines = split_language_file(content);
    if (!is_three_line_layout(lines))
        return std::nullopt;
    std::set<long> reported;
    for (const Finding& finding : check_translation(content, std::nullopt, kept))
        if (finding.file == Finding::File::checked)
            reported.insert(finding.line);
    TranslationProgress progress;
    // The test i + 1 < size lets a last group that lacks its third line still count.
    for (size_t i = 0; i + 1 < lines.size(); i += 3) {
        const FileLine& source = lines[i];
        const FileLine& translation = lines[i + 1];
        if (translation.kind != LineKind::entry || translation.key.empty() ||
            source.key != translation.key)
            continue;
        ++progress.entries;
        if (is_untranslated(source, translation, kept)) {
            ++progress.untranslated;
            progress.untranslated_lines.push_back(translation.number);
        } else if (reported.count(translation.number) != 0) {
            ++progress.to_review;
        }
    }
    return progress;
}

std::string progress_text(const TranslationProgress& progress) {
    // Integer division truncates: 2 of 3 gives 66, and no entries at all reads as 100.
    const long percent =
        progress.entries == 0 ? 100 : progress.translated() * 100 / progress.entries;
    return "已翻译 " + std::to_string(progress.translated()) + " / " +
           std::to_string(progress.entries) + " 行（" + std::to_string(percent) + "%），未翻译 " +
           std::to_string(progress.untranslated) + " 行，需核对 " +
           std::to_string(progress.to_review) + " 行";
}

long next_untranslated_line(const TranslationProgress& progress, long line, bool forward) {
    const std::vector<long>& lines = progress.untranslated_lines;
    if (lines.empty())
        return 0;
    if (forward) {
        const auto next = std::upper_bound(lines.begin(), lines.end(), line);
        // Wraps round: with lines {5, 11, 20}, forward from 20 gives 5, backward from 5 gives 20
        // and backward from 12 gives 11.
        return next == lines.end() ? lines.front() : *next;
    }
    const auto next = std::lower_bound(lines.begin(), lines.end(), line);
    return next == lines.begin() ? lines.back() : *(next - 1);
}
