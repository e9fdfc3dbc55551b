#include "record_merge.h"

#include <numeric>
#include <string_view>

long MergeSummary::skipped_total() const {
    return std::accumulate(skipped.begin(), skipped.end(), 0L);
}

namespace {

size_t hash_of(const std::string& english) {
    return std::hash<std::string_view>()(english);
}

} // namespace

RecordMerge::RecordMerge(std::vector<DictionaryEntry>& records)
    : records_(records), existing_(records.size()) {
    size_t slot_count = 64;
    while (slot_count < existing_ * 2)
        slot_count *= 2;
    slots_.resize(slot_count);
    for (size_t i = 0; i < existing_; ++i) {
        const size_t hash = hash_of(records_[i].english);
        size_t slot;
        if (find(records_[i].english, hash, slot) == records_.size()) {
            slots_[slot] = {static_cast<uint32_t>(i + 1), static_cast<uint32_t>(hash)};
            ++used_;
        }
    }
}

size_t RecordMerge::find(const std::string& english, size_t hash, size_t& slot) const {
    const size_t mask = slots_.size() - 1;
    for (slot = hash & mask; slots_[slot].record != 0; slot = (slot + 1) & mask) {
        const Slot& candidate = slots_[slot];
        if (candidate.hash == static_cast<uint32_t>(hash) &&
            records_[candidate.record - 1].english == english)
            return candidate.record - 1;
    }
    return records_.size();
}

void RecordMerge::grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    const size_t mask = slots_.size() - 1;
    for (const Slot& entry : old) {
        if (entry.record == 0)
            continue;
        // The kept half of the hash holds every bit a mask of this table can select.
        size_t slot = entry.hash & mask;
        while (slots_[slot].record != 0)
            slot = (slot + 1) & mask;
        slots_[slot] = entry;
    }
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
    if ((used_ + 1) * 2 > slots_.size())
        grow();
    const size_t hash = hash_of(english);
    size_t slot;
    const size_t first = find(english, hash, slot);
    if (first == records_.size()) {
        records_.push_back({std::move(english), std::move(chinese)});
        slots_[slot] = {static_cast<uint32_t>(records_.size()), static_cast<uint32_t>(hash)};
        ++used_;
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
