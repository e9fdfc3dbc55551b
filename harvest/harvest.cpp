#include "harvest.h"

#include "accelerator.h"
#include "line_pass.h"
#include "term_extraction.h"
#include "text_operations.h"

#include <unordered_map>
#include <unordered_set>

namespace {

std::string_view key_of(std::string_view line) {
    const size_t equals = line.find('=');
    return equals == std::string_view::npos ? std::string_view() : line.substr(0, equals + 1);
}

std::string value_of(std::string_view line) {
    const size_t equals = line.find('=');
    return equals == std::string_view::npos ? std::string() : std::string(line.substr(equals + 1));
}

bool starts_with(const std::string& text, const std::string& start) {
    return text.compare(0, start.size(), start) == 0;
}

bool ends_with(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The translation without the surroundings the English value has around the term,
// each only where the translation has it at the same end.
std::string without_surroundings(std::string chinese, const std::string& before,
                                 const std::string& after) {
    if (ends_with(chinese, after))
        chinese.erase(chinese.size() - after.size());
    if (starts_with(chinese, before))
        chinese.erase(0, before.size());
    return chinese;
}

// The first line of each key, in line order.
std::unordered_map<std::string_view, std::string_view> first_lines(const LineSource& lines) {
    std::unordered_map<std::string_view, std::string_view> first;
    for (long i = 0; i < lines.count(); ++i) {
        const std::string_view key = key_of(lines.line(i));
        if (!key.empty())
            first.emplace(key, lines.line(i));
    }
    return first;
}

} // namespace

std::variant<DictionaryEntry, SkipReason> harvest_line(std::string_view source_line,
                                                       std::string_view translated_line) {
    const std::string source_value = value_of(source_line);
    const std::string translated_value = value_of(translated_line);
    if (translated_value.empty())
        return SkipReason::no_translation;
    if (translated_value == source_value)
        return SkipReason::untranslated;

    // Exactly what 自动翻译 sees after 快捷键处理.
    const std::string rewritten = rewrite_accelerator(std::string(source_line));
    const std::string term(extract_term(rewritten));
    const size_t equals = rewritten.find('=');
    if (term.empty() || equals == std::string::npos)
        return SkipReason::empty_term;
    const std::string english_value = rewritten.substr(equals + 1);
    const size_t at = english_value.find(term);
    if (at == std::string::npos)
        return SkipReason::empty_term;

    const std::string chinese = without_surroundings(
        without_accelerator(translated_value), without_accelerator(english_value.substr(0, at)),
        without_accelerator(english_value.substr(at + term.size())));
    DictionaryEntry record{to_lower(term), chinese};
    if (to_lower(chinese).find(record.english) != std::string::npos)
        return SkipReason::term_in_translation;
    if (const auto reason = unusable_record(record.english, record.chinese))
        return *reason;
    return record;
}

void harvest_pair(const std::string& source, const std::string& translated, RecordMerge& merge,
                  HarvestSummary& summary) {
    const LineSource source_lines(source);
    const LineSource translated_lines(translated);
    const auto translations = first_lines(translated_lines);
    std::unordered_set<std::string_view> seen;
    for (long i = 0; i < source_lines.count(); ++i) {
        const std::string_view line = source_lines.line(i);
        const std::string_view key = key_of(line);
        if (key.empty() || !seen.insert(key).second)
            continue;
        const auto translation = translations.find(key);
        if (translation == translations.end()) {
            ++summary.source_only;
            continue;
        }
        ++summary.pairs;
        auto result = harvest_line(line, translation->second);
        if (auto* record = std::get_if<DictionaryEntry>(&result))
            merge.offer(std::move(record->english), std::move(record->chinese));
        else
            merge.skip(std::get<SkipReason>(result));
    }
    summary.translated_only = static_cast<long>(translations.size()) - summary.pairs;
}
