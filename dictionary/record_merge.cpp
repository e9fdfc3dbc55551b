#include "record_merge.h"

#include <numeric>
#include <string_view>

long MergeSummary::skipped_total() const {
    return std::accumulate(skipped.begin(), skipped.end(), 0L);
}

size_t RecordMerge::Hash::operator()(uint32_t i) const {
    return std::hash<std::string_view>()((*records)[i].english);
}

bool RecordMerge::Equal::operator()(uint32_t a, uint32_t b) const {
    return (*records)[a].english == (*records)[b].english;
}

RecordMerge::RecordMerge(std::vector<DictionaryEntry>& records)
    : records_(records), existing_(records.size()),
      first_of_(records.size() * 2 + 16, Hash{&records}, Equal{&records}) {
    for (size_t i = 0; i < existing_; ++i)
        first_of_.insert(static_cast<uint32_t>(i));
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

void RecordMerge::offer(std::string english, std::string chinese) {
    // The candidate goes in first so the set can compare it by index; it comes out
    // again when its 英文 is known.
    records_.push_back({std::move(english), std::move(chinese)});
    const auto candidate = static_cast<uint32_t>(records_.size() - 1);
    const auto [first, inserted] = first_of_.insert(candidate);
    if (inserted) {
        ++summary_.added;
        return;
    }
    if (*first < existing_)
        ++summary_.already;
    else if (records_[*first].chinese == records_.back().chinese)
        ++summary_.repeated;
    else
        ++summary_.conflicting;
    records_.pop_back();
}

void RecordMerge::skip(SkipReason reason) {
    ++summary_.skipped[static_cast<size_t>(reason)];
}
