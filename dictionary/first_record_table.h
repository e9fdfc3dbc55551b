#pragma once
// For each 英文, where its first record is: the rule both the lookup and the merge
// of new records follow. The records stay with the caller, in a vector this table
// only indexes, so the caller decides what a record holds and when it is stored.

#include "dictionary_table.h"

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

class FirstRecordTable {
public:
    static constexpr size_t none = SIZE_MAX;

    // Room for this many different 英文 without growing.
    void reserve(size_t count);
    // The index in records of the first record whose 英文 is english, or none.
    // Inline: the translation pass asks once for every line.
    size_t find(const std::vector<DictionaryEntry>& records, std::string_view english) const {
        if (slots_.empty())
            return none;
        const Slot& slot = slots_[slot_of(records, english, hash_of(english))];
        return slot.record == 0 ? none : slot.record - 1;
    }
    // When english has no first record yet, makes `index` its first (the caller then
    // stores the record there) and returns none; otherwise returns the first's index.
    size_t claim(const std::vector<DictionaryEntry>& records, std::string_view english,
                 size_t index);
    // Every record in order, as claim with its own index would one by one; faster
    // for many: the slot of a record a few ahead is fetched while this one is placed.
    void claim_all(const std::vector<DictionaryEntry>& records);
    size_t size() const { return used_; }

private:
    // 1 + the index of a first record (0 when empty) beside part of its 英文's hash,
    // so most probes that meet another 英文 never read that record, which is far away
    // in memory. A flat array instead of a node per record: a million records cost
    // one allocation instead of a million.
    struct Slot {
        uint32_t record = 0;
        uint32_t hash = 0;
    };

    static uint32_t hash_of(std::string_view english) {
        return static_cast<uint32_t>(std::hash<std::string_view>()(english));
    }
    size_t slot_of(const std::vector<DictionaryEntry>& records, std::string_view english,
                   uint32_t hash) const {
        const size_t mask = slots_.size() - 1;
        size_t slot = hash & mask;
        while (slots_[slot].record != 0 &&
               (slots_[slot].hash != hash || records[slots_[slot].record - 1].english != english))
            slot = (slot + 1) & mask;
        return slot;
    }
    void grow_to(size_t slot_count);

    std::vector<Slot> slots_;
    size_t used_ = 0;
};
