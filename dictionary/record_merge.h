#pragma once
// Adds records to a dictionary the way the lookup reads it: the first record of
// each 英文 decides, so a record whose 英文 the dictionary already holds, or an
// earlier record of the same run brought, is not added again.

#include "dictionary_table.h"
#include "record_normalisation.h"

#include <array>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

struct MergeSummary {
    long added = 0;
    long already = 0;     // 英文 the dictionary held before the run
    long repeated = 0;    // 英文 an earlier record of the run brought, same 中文
    long conflicting = 0; // 英文 an earlier record of the run brought, other 中文
    std::array<long, skip_reason_count> skipped{};

    long skipped_total() const;
};

class RecordMerge {
public:
    // records holds the dictionary as it stands (GBK, table order, duplicates
    // kept); added records are appended to it, so it outlives the merge.
    explicit RecordMerge(std::vector<DictionaryEntry>& records);
    RecordMerge(const RecordMerge&) = delete;
    RecordMerge& operator=(const RecordMerge&) = delete;

    // A record from a file, GBK: normalised here (record_normalisation.h), then
    // skipped, counted as known, or appended.
    void offer_from_file(const std::string& english, const std::string& chinese);
    // A record whose 英文 is already what the lookup asks for.
    void offer(std::string english, std::string chinese);
    void skip(SkipReason reason);

    const MergeSummary& summary() const { return summary_; }
    // Index in records of the first record this merge added.
    size_t first_added() const { return existing_; }

private:
    struct Hash {
        const std::vector<DictionaryEntry>* records;
        size_t operator()(uint32_t i) const;
    };
    struct Equal {
        const std::vector<DictionaryEntry>* records;
        bool operator()(uint32_t a, uint32_t b) const;
    };

    std::vector<DictionaryEntry>& records_;
    const size_t existing_;
    // Indexes into records_ of the first record of each 英文.
    std::unordered_set<uint32_t, Hash, Equal> first_of_;
    MergeSummary summary_;
};
