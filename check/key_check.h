#pragma once
// Keys of a language file: an entry is known by its section and its key, so the
// same key may stand in two sections.

#include "finding.h"
#include "language_file.h"

#include <string_view>
#include <unordered_map>
#include <vector>

struct SectionKey {
    std::string_view section;
    std::string_view key;
    bool operator==(const SectionKey& other) const {
        return section == other.section && key == other.key;
    }
};

struct SectionKeyHash {
    size_t operator()(const SectionKey& key) const;
};

// The source's entries by section and key. A translation mostly keeps the source's
// order, so the entry after the last one matched is tried first, and the index of all
// keys is only built when that fails.
class SourceKeys {
public:
    explicit SourceKeys(const std::vector<FileLine>& source_lines);
    // The source line of a translated entry, or nullptr; marks it as translated.
    const FileLine* match(const FileLine& line);
    // Every source key no translated entry matched, at the source's line; of two alike
    // keys in one section only the first.
    void report_missing(Findings& findings);

private:
    const FileLine* matched(size_t index);
    void build_index();

    const std::vector<FileLine>& lines_;
    std::vector<bool> matched_;
    size_t next_ = 0;
    bool indexed_ = false;
    // Key to the index of its first line.
    std::unordered_map<SectionKey, size_t, SectionKeyHash> index_;
};

void report_key_not_in_source(const FileLine& line, Findings& findings);
// In the three-line layout: a translation line whose key is not its source line's.
void check_key_kept(const FileLine& line, const FileLine& source_line, Findings& findings);

// A key twice in one section, reported at the later line, naming the earlier. A
// section runs from its header to the next one.
class DuplicateKeys {
public:
    void start_section() { first_line_.clear(); }
    void check(const FileLine& line, Findings& findings);

private:
    std::unordered_map<std::string_view, long> first_line_;
};
