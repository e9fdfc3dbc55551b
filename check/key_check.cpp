/*
 * Matches translated entries to the source's by section and key, and reports keys missing, added,
 * changed or repeated. SourceKeys first tries the source entry after the last one matched and
 * builds a hash index of all keys only when that fails, marking each matched source line;
 * report_missing then walks the unmatched lines at the end. DuplicateKeys remembers the first line
 * of each key until start_section clears it. Keys and sections are held as views into the FileLine
 * vectors, which must outlive these objects.
 */
#include "key_check.h"

#include "check_kinds.h"
#include "gbk_characters.h"

#include <functional>
#include <optional>
#include <unordered_set>

namespace {

// The kind's name is taken from the table once, when the program starts.
const std::string kind(kind_name(CheckKind::key));

bool has_key(const FileLine& line) {
    return line.kind == LineKind::entry && !line.key.empty();
}

} // namespace

size_t SectionKeyHash::operator()(const SectionKey& key) const {
    const std::hash<std::string_view> hash;
    // The section's hash is multiplied before the XOR, so a section and key swapped give a
    // different hash.
    return hash(key.key) ^ (hash(key.section) * 31);
}

SourceKeys::SourceKeys(const std::vector<FileLine>& source_lines)
    : lines_(source_lines), matched_(source_lines.size(), false) {}

const FileLine* SourceKeys::matched(size_t index) {
    // next_ moves one past the match, so the following translated entry tries the following source
    // entry first.
    matched_[index] = true;
    next_ = index + 1;
    return &lines_[index];
}

void SourceKeys::build_index() {
    indexed_ = true;
    index_.reserve(lines_.size());
    for (size_t i = 0; i < lines_.size(); ++i)
        if (has_key(lines_[i]))
            index_.emplace(SectionKey{lines_[i].section, lines_[i].key}, i);
}

const FileLine* SourceKeys::match(const FileLine& line) {
    size_t next = next_;
    // Lines without a key, such as comments and headers, are passed over on the way to the next
    // entry.
    while (next < lines_.size() && !has_key(lines_[next]))
        ++next;
    // An entry already matched fails the fast path, so a key the translation repeats is looked up
    // in the index instead.
    if (next < lines_.size() && !matched_[next] && lines_[next].key == line.key &&
        lines_[next].section == line.section)
        return matched(next);
    if (!indexed_)
        build_index();
    // The index keeps the first line of a key, so a repeated key matches that first line again.
    const auto found = index_.find(SectionKey{line.section, line.key});
    if (found == index_.end())
        return nullptr;
    return matched(found->second);
}

void SourceKeys::report_missing(Findings& findings) {
    // Keys a translated entry matched, at any of their lines: built at the first key
    // left over, which a complete translation never has.
    std::optional<std::unordered_set<SectionKey, SectionKeyHash>> translated;
    for (size_t i = 0; i < lines_.size(); ++i) {
        const FileLine& line = lines_[i];
        if (!has_key(line) || matched_[i])
            continue;
        if (!translated) {
            translated.emplace();
            for (size_t j = 0; j < lines_.size(); ++j)
                if (matched_[j])
                    translated->insert(SectionKey{lines_[j].section, lines_[j].key});
        }
        if (!indexed_)
            build_index();
        const SectionKey key{line.section, line.key};
        if (index_.find(key)->second != i || translated->count(key))
            continue;
        findings.push_back(
            {Finding::File::source, line.number, kind, "译文缺少键 " + quoted(line.key)});
    }
}

void report_key_not_in_source(const FileLine& line, Findings& findings) {
    findings.push_back(
        {Finding::File::checked, line.number, kind, "键 " + quoted(line.key) + " 不在原文中"});
}

void check_key_kept(const FileLine& line, const FileLine& source_line, Findings& findings) {
    // The key is compared as written, letter case included.
    if (line.key != source_line.key)
        findings.push_back(
            {Finding::File::checked, line.number, kind,
             "键 " + quoted(line.key) + " 与上一行原文的键 " + quoted(source_line.key) + " 不同"});
}

void DuplicateKeys::check(const FileLine& line, Findings& findings) {
    // emplace keeps the first line number, and the later line names it in its message.
    const auto [earlier, inserted] = first_line_.emplace(line.key, line.number);
    if (!inserted)
        findings.push_back({Finding::File::checked, line.number, kind,
                            "键 " + quoted(line.key) + " 在本节中重复，第 " +
                                std::to_string(earlier->second) + " 行已有"});
}
