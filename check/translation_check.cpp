#include "translation_check.h"

#include "accelerator_check.h"
#include "byte_check.h"
#include "byte_classes.h"
#include "caption_parts.h"
#include "check_kinds.h"
#include "gbk_characters.h"
#include "key_check.h"
#include "language_file.h"
#include "link_check.h"
#include "markup_check.h"
#include "number_check.h"
#include "placeholder_check.h"
#include "punctuation_check.h"
#include "repeated_check.h"
#include "untranslated_check.h"

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// A pair of values the check compared, for the checks over the whole file.
struct ComparedPair {
    long line;
    std::string_view value;
    std::string_view source_value;
    std::string kept_run; // the English words a half-translated value kept, if any
};

void compare_with_source(const FileLine& line, std::string_view source_value, const KeptNames& kept,
                         Findings& findings, std::vector<ComparedPair>& compared) {
    std::string_view value = line.value;
    cut_shared_inline_comment(value, source_value);
    check_marker_presence(value, source_value, line.number, findings);
    check_placeholders(value, source_value, line.number, findings);
    check_tab_shortcut(value, source_value, line.number, findings);
    std::string kept_run;
    check_untranslated(value, source_value, line.number, findings, kept, &kept_run);
    compared.push_back({line.number, value, source_value, std::move(kept_run)});
    check_trailing_spaces(line.text, source_value, line.number, findings);
    check_spacing(value, source_value, line.number, findings);
    check_punctuation(value, source_value, line.number, findings);
    check_numbers(value, source_value, line.number, findings);
    check_links(value, source_value, line.number, findings);
    check_markup(value, source_value, line.number, findings);
    check_escapes(value, source_value, line.number, findings);
    check_repeated(value, source_value, line.number, findings);
}

// The line a translated entry was made from: the one above it in the three-line
// layout, otherwise the source's entry with the same section and key.
const FileLine* source_of(const std::vector<FileLine>& lines, size_t index, bool three_lines,
                          SourceKeys* source_keys, Findings& findings) {
    const FileLine& line = lines[index];
    const FileLine* by_key = nullptr;
    if (source_keys && !line.key.empty()) {
        by_key = source_keys->match(line);
        if (!by_key)
            report_key_not_in_source(line, findings);
    }
    if (!three_lines)
        return by_key;
    const FileLine& above = lines[index - 1];
    if (above.kind != LineKind::entry)
        return nullptr;
    check_key_kept(line, above, findings);
    return &above;
}

// The source line after `line` when it continues a quoted value that `line` opened
// or continued, or null.
const FileLine* continued_after(const FileLine* line, const std::vector<FileLine>& source_lines) {
    if (!line || source_lines.empty() || line < &source_lines.front() ||
        line >= &source_lines.back())
        return nullptr;
    const bool open = line->key.empty() ? line->text.find('"') == std::string_view::npos
                                        : opens_quoted_value(line->value);
    const FileLine* next = line + 1;
    return open && next->kind == LineKind::entry && next->key.empty() ? next : nullptr;
}

// The pair of values behind a line of the file, if the check compared one there.
const ComparedPair* pair_at(const std::vector<ComparedPair>& compared, long line) {
    const auto found =
        std::lower_bound(compared.begin(), compared.end(), line,
                         [](const ComparedPair& pair, long wanted) { return pair.line < wanted; });
    return found != compared.end() && found->line == line ? &*found : nullptr;
}

// What the translator decided is intended, on a line whose source and translation
// are still what they were then.
void leave_ignored(const std::vector<ComparedPair>& compared, const IgnoredFindings& ignored,
                   Findings& findings) {
    if (ignored.empty())
        return;
    findings.erase(std::remove_if(findings.begin(), findings.end(),
                                  [&](const Finding& finding) {
                                      const ComparedPair* pair = pair_at(compared, finding.line);
                                      return finding.file == Finding::File::checked && pair &&
                                             ignored.covers(finding.kind, pair->source_value,
                                                            pair->value);
                                  }),
                   findings.end());
}

// What would keep each finding silent, for the window's 忽略这条.
void name_ignore_lines(const std::vector<ComparedPair>& compared, Findings& findings) {
    for (Finding& finding : findings)
        if (const ComparedPair* pair =
                finding.file == Finding::File::checked ? pair_at(compared, finding.line) : nullptr)
            finding.ignore_line =
                IgnoredFindings::line_for(finding.kind, pair->source_value, pair->value);
}

// Words that each start with a capital or a digit: how a name is written.
bool reads_as_name(std::string_view run) {
    bool word_start = true;
    for (const char c : run) {
        if (word_start && is_ascii_lower(c))
            return false;
        word_start = c == ' ';
    }
    return true;
}

// Capitalised words a translation keeps in Latin letters wherever the source has
// them, in two translated lines at least (the program's own name), are a name kept
// without a list.
void leave_names_kept_throughout(const std::vector<ComparedPair>& compared, Findings& findings) {
    std::vector<std::string> kept_everywhere;
    for (const ComparedPair& pair : compared) {
        if (pair.kept_run.empty() || !reads_as_name(pair.kept_run) ||
            std::find(kept_everywhere.begin(), kept_everywhere.end(), pair.kept_run) !=
                kept_everywhere.end())
            continue;
        size_t in_source = 0;
        size_t kept = 0;
        for (const ComparedPair& other : compared) {
            if (other.source_value.find(pair.kept_run) == std::string_view::npos ||
                other.value == other.source_value)
                continue;
            ++in_source;
            kept += other.value.find(pair.kept_run) != std::string_view::npos;
        }
        if (in_source >= 2 && kept == in_source)
            kept_everywhere.push_back(pair.kept_run);
    }
    if (kept_everywhere.empty())
        return;
    std::vector<long> quiet_lines;
    for (const ComparedPair& pair : compared)
        if (std::find(kept_everywhere.begin(), kept_everywhere.end(), pair.kept_run) !=
            kept_everywhere.end())
            quiet_lines.push_back(pair.line);
    findings.erase(std::remove_if(findings.begin(), findings.end(),
                                  [&](const Finding& finding) {
                                      return finding.kind == kind_name(CheckKind::untranslated) &&
                                             finding.file == Finding::File::checked &&
                                             std::find(quiet_lines.begin(), quiet_lines.end(),
                                                       finding.line) != quiet_lines.end();
                                  }),
                   findings.end());
}

// An English as the consistency check compares it: markers, a Tab shortcut and the
// ending decoration left out, ASCII letters in small case.
std::string compared_form(std::string_view value) {
    std::string form = split_caption(value).words;
    for (char& c : form)
        c = ascii_lower(c);
    return form;
}

// One English translated two ways in one file: where a translation stands at least
// twice and another only once, the lone one is reported with the usual one.
void report_inconsistent_translations(const std::vector<ComparedPair>& compared,
                                      Findings& findings) {
    struct Usage {
        std::string translation;
        size_t count = 0;
        long first_line = 0;
    };
    // Looked up only; every report follows the file's order.
    std::unordered_map<std::string, std::vector<Usage>> by_english;
    for (const ComparedPair& pair : compared) {
        const std::string english = compared_form(pair.source_value);
        if (english.find_first_of("abcdefghijklmnopqrstuvwxyz") == std::string::npos)
            continue;
        std::vector<Usage>& usages = by_english[english];
        const std::string translation = split_caption(pair.value).words;
        const auto same = std::find_if(usages.begin(), usages.end(), [&](const Usage& usage) {
            return usage.translation == translation;
        });
        if (same != usages.end())
            ++same->count;
        else
            usages.push_back({translation, 1, pair.line});
    }
    for (const ComparedPair& pair : compared) {
        const auto found = by_english.find(compared_form(pair.source_value));
        if (found == by_english.end() || found->second.size() < 2)
            continue;
        const std::vector<Usage>& usages = found->second;
        // The most frequent, the first in the file on a tie.
        const Usage* usual = &usages.front();
        for (const Usage& usage : usages)
            if (usage.count > usual->count)
                usual = &usage;
        const std::string translation = split_caption(pair.value).words;
        const auto mine = std::find_if(usages.begin(), usages.end(), [&](const Usage& usage) {
            return usage.translation == translation;
        });
        if (usual->count < 2 || mine->count != 1 || &*mine == usual)
            continue;
        findings.push_back(
            {Finding::File::checked, pair.line, std::string(kind_name(CheckKind::consistency)),
             "原文 " + quoted(pair.source_value) + " 在别处译作 " + quoted(usual->translation) +
                 "（" + std::to_string(usual->count) + " 处，第 " +
                 std::to_string(usual->first_line) + " 行起），这里译作 " + quoted(translation)});
    }
}

} // namespace

Findings check_translation(std::string_view content, std::optional<std::string_view> source,
                           const KeptNames& kept, FileEncoding target,
                           const IgnoredFindings& ignored, const GlossaryTerms* glossary) {
    const std::vector<FileLine> lines = split_language_file(content);
    const bool three_lines = is_three_line_layout(lines);
    std::vector<FileLine> source_lines;
    std::unique_ptr<SourceKeys> source_keys;
    if (source) {
        source_lines = split_language_file(*source);
        source_keys = std::make_unique<SourceKeys>(source_lines);
    }

    Findings findings;
    DuplicateKeys duplicate_keys;
    SectionAccelerators accelerators;
    // Outside the layout, the source line a keyless line continuing a quoted value
    // answers to.
    const FileLine* continued_source = nullptr;
    std::vector<ComparedPair> compared;
    for (size_t i = 0; i < lines.size(); ++i) {
        const FileLine& line = lines[i];
        check_line_bytes(line.text, line.number, target == FileEncoding::gbk, findings);
        if (three_lines && !is_translation_line_index(i))
            continue;
        if (line.kind == LineKind::section) {
            accelerators.start_section();
            duplicate_keys.start_section();
        }
        if (line.kind != LineKind::entry) {
            continued_source = nullptr;
            continue;
        }
        if (!three_lines && line.key.empty() && continued_source) {
            compare_with_source(line, continued_source->value, kept, findings, compared);
            continued_source = continued_after(continued_source, source_lines);
            continue;
        }
        if (!line.key.empty())
            duplicate_keys.check(line, findings);
        const FileLine* source_line = source_of(lines, i, three_lines, source_keys.get(), findings);
        continued_source = three_lines ? nullptr : continued_after(source_line, source_lines);
        const std::string_view* source_value = source_line ? &source_line->value : nullptr;
        check_marker_placement(line.value, line.number, findings);
        accelerators.check(line.key, line.value, source_value, line.number, findings);
        if (source_value)
            compare_with_source(line, *source_value, kept, findings, compared);
    }
    if (source_keys)
        source_keys->report_missing(findings);
    leave_names_kept_throughout(compared, findings);
    report_inconsistent_translations(compared, findings);
    if (glossary)
        for (const ComparedPair& pair : compared)
            glossary->check(pair.value, pair.source_value, pair.line, findings);
    leave_ignored(compared, ignored, findings);
    name_ignore_lines(compared, findings);
    // In the file's order, the lines of the source after those of the file.
    std::stable_sort(findings.begin(), findings.end(), [](const Finding& a, const Finding& b) {
        if (a.file != b.file)
            return a.file == Finding::File::checked;
        return a.line < b.line;
    });
    return findings;
}
