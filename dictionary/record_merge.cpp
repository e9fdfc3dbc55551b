/*
 * Merges records into the caller's vector. The constructor registers the 英文 of every existing
 * record so its first record wins; each offer claims its 英文 for the index it would take when
 * appended, then counts the outcome in the summary.
 */
#include "record_merge.h"

#include <numeric>
#include <string_view>

long MergeSummary::skipped_total() const {
    return std::accumulate(skipped.begin(), skipped.end(), 0L);
}

RecordMerge::RecordMerge(std::vector<DictionaryEntry>& records)
    : records_(records), existing_(records.size()) {
    // Existing duplicates are only left unclaimed here; nothing is removed from records.
    firsts_.claim_all(records_);
}

void RecordMerge::offer_from_file(const std::string& english, const std::string& chinese) {
    std::string key = english_as_looked_up(english);
    std::string translation = without_accelerator(chinese);
    if (const auto reason = unusable_record(key, translation)) {
        skip(*reason);
        return;
    }
    offer(std::move(key), std::move(translation));
}

void RecordMerge::expect(size_t records) {
    records_.reserve(records_.size() + records);
    firsts_.reserve(firsts_.size() + records);
}

void RecordMerge::offer(std::string english, std::string chinese) {
    // records_.size() is the index the new record takes, so the push_back below must follow
    // whenever the claim returns none, or the table would point past the end.
    const size_t first = firsts_.claim(records_, english, records_.size());
    if (first == FirstRecordTable::none) {
        records_.push_back({std::move(english), std::move(chinese)});
        ++summary_.added;
    } else if (first < existing_) {
        ++summary_.already;
    } else if (records_[first].chinese == chinese) {
        ++summary_.repeated;
    } else {
        ++summary_.conflicting;
        if (summary_.conflicts.size() < MergeSummary::conflicts_named)
            summary_.conflicts.push_back({english, records_[first].chinese, chinese});
    }
}

void RecordMerge::skip(SkipReason reason) {
    ++summary_.skipped[static_cast<size_t>(reason)];
}

void RecordMerge::note_encoding(const std::string& file, const std::string& encoding) {
    summary_.encodings.emplace_back(file, encoding);
}

void RecordMerge::skip_invalid_line(const std::string& file, long line) {
    skip(SkipReason::invalid_bytes);
    if (summary_.invalid_lines.size() < MergeSummary::invalid_lines_named)
        summary_.invalid_lines.emplace_back(file, line);
}
