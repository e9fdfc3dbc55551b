#pragma once
// Adds records to a dictionary the way the lookup reads it: the first record of
// each 英文 decides, so a record whose 英文 the dictionary already holds, or an
// earlier record of the same run brought, is not added again.

#include "dictionary_table.h"
#include "first_record_table.h"
#include "record_normalisation.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// A record of a run that lost to an earlier one with the same 英文 and another 中文.
struct MergeConflict {
    std::string english;
    std::string kept_chinese;
    std::string skipped_chinese;
};

struct MergeSummary {
    // The first conflicts of the run, for a summary that names them.
    static constexpr size_t conflicts_named = 20;
    long added = 0;
    long already = 0;     // 英文 the dictionary held before the run
    long repeated = 0;    // 英文 an earlier record of the run brought, same 中文
    long conflicting = 0; // 英文 an earlier record of the run brought, other 中文
    std::array<long, skip_reason_count> skipped{};
    std::vector<MergeConflict> conflicts; // at most conflicts_named
    // Files that named no encoding, with the one they were read in.
    std::vector<std::pair<std::string, std::string>> encodings;
    // The first lines skipped for bytes their encoding does not hold: file, line.
    static constexpr size_t invalid_lines_named = 20;
    std::vector<std::pair<std::string, long>> invalid_lines;

    long skipped_total() const;
};

class RecordMerge {
public:
    // records holds the dictionary as it stands (GBK, table order, duplicates
    // kept); added records are appended to it. It must outlive the merge.
    explicit RecordMerge(std::vector<DictionaryEntry>& records);
    RecordMerge(const RecordMerge&) = delete;
    RecordMerge& operator=(const RecordMerge&) = delete;

    // A record from a file, GBK: normalised here (record_normalisation.h), then
    // skipped, counted as known, or appended.
    void offer_from_file(const std::string& english, const std::string& chinese);
    // A record whose 英文 is already what the lookup asks for.
    void offer(std::string english, std::string chinese);
    void skip(SkipReason reason);
    // About how many records will be offered: room made for them at once, so ten
    // million are not moved as the list grows.
    void expect(size_t records);
    void note_encoding(const std::string& file, const std::string& encoding);
    // A line of a file skipped for bytes its encoding does not hold.
    void skip_invalid_line(const std::string& file, long line);

    const MergeSummary& summary() const { return summary_; }
    // Index in records of the first record this merge added.
    size_t first_added() const { return existing_; }

private:
    std::vector<DictionaryEntry>& records_;
    const size_t existing_;
    FirstRecordTable firsts_;
    MergeSummary summary_;
};
