#include "harvest.h"

#include "accelerator.h"
#include "byte_classes.h"
#include "caption_parts.h"
#include "language_file.h"
#include "placeholders.h"
#include "term_extraction.h"
#include "text_operations.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace {

constexpr std::string_view fullwidth_colon = "\xA3\xBA"; // ：
constexpr std::string_view ellipsis = "\xA1\xAD";        // …

std::string value_of(std::string_view line) {
    const size_t equals = line.find('=');
    return equals == std::string_view::npos ? std::string() : std::string(line.substr(equals + 1));
}

bool is_punctuation_at(std::string_view text, size_t i, size_t& length) {
    if (text[i] == ':' || text[i] == ' ') {
        length = 1;
    } else if (text.substr(i, 3) == "...") {
        length = 3;
    } else if (text.substr(i, 2) == fullwidth_colon || text.substr(i, 2) == ellipsis) {
        length = 2;
    } else {
        return false;
    }
    return true;
}

// What may follow a whole term: spaces and colons, at most one placeholder, then a
// trailing "...", "…", ":", "：" and spaces ("Error: %s", "Version %s", "Open...").
// A placeholder followed by more words, or a sentence's full stop, makes the term a
// piece of a sentence.
bool is_decoration_after(std::string_view text) {
    size_t i = 0;
    size_t length = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == ':'))
        ++i;
    if (i < text.size() && (length = placeholder_length(text, i)) != 0)
        i += length;
    while (i < text.size() && is_punctuation_at(text, i, length))
        i += length;
    return i == text.size();
}

// What may stand in front of a whole term: one placeholder and spaces ("%s files"
// is cut into "s files" and never gets here).
bool is_decoration_before(std::string_view text) {
    size_t i = 0;
    if (const size_t length = text.empty() ? 0 : placeholder_length(text, 0))
        i = length;
    while (i < text.size() && text[i] == ' ')
        ++i;
    return i == text.size();
}

// The English around the term, with markers and a Tab shortcut dropped.
std::string bare_surrounding(std::string_view text) {
    return split_caption(text).words + split_caption(text).trailing;
}

bool holds_placeholders_of(std::string_view chinese, std::string_view english) {
    std::vector<std::string> needed = placeholders_in(english);
    std::vector<std::string> held = placeholders_in(chinese);
    std::sort(needed.begin(), needed.end());
    std::sort(held.begin(), held.end());
    return std::includes(held.begin(), held.end(), needed.begin(), needed.end());
}

// Drops decoration from the end of the Chinese: placeholders, "...", "…", ":", "："
// and, when the English has them there, spaces.
std::string without_decoration_at_end(std::string chinese, bool spaces) {
    for (bool changed = true; changed && !chinese.empty();) {
        changed = false;
        if ((spaces && chinese.back() == ' ') || chinese.back() == ':' || chinese.back() == '.') {
            chinese.pop_back();
            changed = true;
            continue;
        }
        const size_t size = chinese.size();
        if (size >= 2 && (chinese.compare(size - 2, 2, fullwidth_colon) == 0 ||
                          chinese.compare(size - 2, 2, ellipsis) == 0)) {
            chinese.resize(size - 2);
            changed = true;
            continue;
        }
        for (size_t at = size > 6 ? size - 6 : 0; at < size; ++at) {
            if (placeholder_length(chinese, at) == size - at) {
                chinese.resize(at);
                changed = true;
                break;
            }
        }
    }
    return chinese;
}

std::string without_decoration_at_start(std::string chinese) {
    size_t start = 0;
    while (start < chinese.size()) {
        if (chinese[start] == ' ') {
            ++start;
        } else if (const size_t length = placeholder_length(chinese, start)) {
            start += length;
        } else {
            break;
        }
    }
    return chinese.substr(start);
}

// The Chinese for a term that is the whole English value but for its decoration:
// the marker in any form (a bracketed bare letter too) and the Tab shortcut go, and
// what surrounds the term in the English goes where the Chinese has it.
std::string chinese_for_term(std::string_view translated, std::string_view english_marker,
                             const std::string& before, const std::string& after) {
    CaptionParts parts = split_caption(translated);
    if (parts.marker.empty())
        parts.words = without_bare_marker(parts.words, english_marker);
    std::string chinese = after.empty() ? parts.words + parts.trailing : parts.words;
    if (!after.empty())
        chinese = without_decoration_at_end(chinese, after.find(' ') != std::string::npos);
    if (!before.empty())
        chinese = without_decoration_at_start(chinese);
    return chinese;
}

struct Entry {
    std::string_view section;
    std::string_view key;
    std::string_view line;
};

std::vector<Entry> entries_of(const std::string& content) {
    std::vector<Entry> entries;
    for (const FileLine& line : split_language_file(content))
        if (line.kind == LineKind::entry && !line.key.empty())
            entries.push_back({line.section, line.key, line.text});
    return entries;
}

std::string section_key(std::string_view section, std::string_view key) {
    std::string joined(section);
    joined += '\0';
    joined += key;
    return joined;
}

// The translated line of each source entry: the first under the same section and
// key; a key that stands once in each file pairs across differently named sections.
class TranslatedLines {
public:
    explicit TranslatedLines(const std::vector<Entry>& entries) {
        for (const Entry& entry : entries) {
            by_section_.emplace(section_key(entry.section, entry.key), entry.line);
            ++key_count_[entry.key];
            by_key_.emplace(entry.key, entry.line);
        }
    }
    const std::string_view* find(const Entry& source, long source_key_count) const {
        const auto same = by_section_.find(section_key(source.section, source.key));
        if (same != by_section_.end())
            return &same->second;
        const auto count = key_count_.find(source.key);
        if (source_key_count == 1 && count != key_count_.end() && count->second == 1)
            return &by_key_.find(source.key)->second;
        return nullptr;
    }
    size_t size() const { return by_section_.size(); }

private:
    std::unordered_map<std::string, std::string_view> by_section_;
    std::unordered_map<std::string_view, long> key_count_;
    std::unordered_map<std::string_view, std::string_view> by_key_;
};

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
    // Quotes around the value are its decoration, as a trailing "..." is.
    const std::string english_value = unquoted_value(rewritten.substr(equals + 1));
    const size_t at = english_value.find(term);
    if (at == std::string::npos)
        return SkipReason::empty_term;

    // Only a term that is the whole English but for its decoration makes a record:
    // a piece of a sentence would be put in place of that piece elsewhere.
    const std::string before = bare_surrounding(english_value.substr(0, at));
    const std::string after = bare_surrounding(english_value.substr(at + term.size()));
    if (!is_decoration_before(before) || !is_decoration_after(after) ||
        !holds_placeholders_of(translated_value, before + after))
        return SkipReason::fragment;

    const std::string chinese =
        chinese_for_term(translated_value, split_caption(source_value).marker, before, after);
    // A placeholder of the English that the Chinese holds inside its words: the
    // sentence is built differently, and the term alone cannot be put in its place.
    if (!placeholders_in(before + after).empty() && !placeholders_in(chinese).empty())
        return SkipReason::fragment;
    DictionaryEntry record{to_lower(term), chinese};
    if (to_lower(chinese).find(record.english) != std::string::npos)
        return SkipReason::term_in_translation;
    if (const auto reason = unusable_record(record.english, record.chinese))
        return *reason;
    return record;
}

namespace {

// The pair of lines without an inline comment both end in alike.
std::variant<DictionaryEntry, SkipReason>
harvest_line_without_comment(std::string_view source_line, std::string_view translated_line) {
    const size_t source_equals = source_line.find('=');
    const size_t translated_equals = translated_line.find('=');
    if (source_equals != std::string_view::npos && translated_equals != std::string_view::npos) {
        std::string_view source_value = source_line.substr(source_equals + 1);
        std::string_view translated_value = translated_line.substr(translated_equals + 1);
        cut_shared_inline_comment(translated_value, source_value);
        source_line = source_line.substr(0, source_equals + 1 + source_value.size());
        translated_line =
            translated_line.substr(0, translated_equals + 1 + translated_value.size());
    }
    return harvest_line(source_line, translated_line);
}

} // namespace

void harvest_pair(const std::string& source, const std::string& translated, RecordMerge& merge,
                  HarvestSummary& summary) {
    const std::vector<Entry> source_entries = entries_of(source);
    const std::vector<Entry> translated_entries = entries_of(translated);
    const TranslatedLines translations(translated_entries);
    std::unordered_map<std::string_view, long> source_key_count;
    for (const Entry& entry : source_entries)
        ++source_key_count[entry.key];
    std::unordered_set<std::string> seen;
    std::unordered_set<const std::string_view*> paired;
    for (const Entry& entry : source_entries) {
        if (!seen.insert(section_key(entry.section, entry.key)).second)
            continue;
        const std::string_view* translation = translations.find(entry, source_key_count[entry.key]);
        if (!translation) {
            ++summary.source_only;
            continue;
        }
        paired.insert(translation);
        ++summary.pairs;
        auto result = harvest_line_without_comment(entry.line, *translation);
        if (auto* record = std::get_if<DictionaryEntry>(&result))
            merge.offer(std::move(record->english), std::move(record->chinese));
        else
            merge.skip(std::get<SkipReason>(result));
    }
    summary.translated_only = static_cast<long>(translations.size() - paired.size());
}
