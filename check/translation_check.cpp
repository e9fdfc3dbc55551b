#include "translation_check.h"

#include "accelerator_check.h"
#include "byte_check.h"
#include "key_check.h"
#include "language_file.h"
#include "link_check.h"
#include "markup_check.h"
#include "number_check.h"
#include "placeholder_check.h"
#include "punctuation_check.h"
#include "repeated_check.h"
#include "untranslated_check.h"

#include <memory>

namespace {

void compare_with_source(const FileLine& line, std::string_view source_value, const KeptNames& kept,
                         Findings& findings) {
    std::string_view value = line.value;
    cut_shared_inline_comment(value, source_value);
    check_marker_presence(value, source_value, line.number, findings);
    check_placeholders(value, source_value, line.number, findings);
    check_tab_shortcut(value, source_value, line.number, findings);
    check_untranslated(value, source_value, line.number, findings, kept);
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

} // namespace

Findings check_translation(std::string_view content, std::optional<std::string_view> source,
                           const KeptNames& kept, FileEncoding target) {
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
            compare_with_source(line, continued_source->value, kept, findings);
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
            compare_with_source(line, *source_value, kept, findings);
    }
    if (source_keys)
        source_keys->report_missing(findings);
    return findings;
}
