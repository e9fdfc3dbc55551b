#pragma once
// For each 英文, where its first record is: the rule both the lookup and the merge
// of new records follow. The records stay with the caller, in a vector this table
// only indexes, so the caller decides what a record holds and when it is stored.

#include "dictionary_table.h"
#include "numbered_slots.h"

#include <functional>
#include <string_view>
#include <vector>

class FirstRecordTable {
public:
    static constexpr size_t none = NumberedSlots::none;

    // Room for this many different 英文 without growing.
    void reserve(size_t count) { slots_.reserve(count); }
    // The index in records of the first record whose 英文 is english, or none.
    // Inline: the translation pass asks once for every line.
    size_t find(const std::vector<DictionaryEntry>& records, std::string_view english) const {
        return slots_.find(hash_of(english),
                           [&](size_t index) { return records[index].english == english; });
    }
    // When english has no first record yet, makes `index` its first (the caller then
    // stores the record there) and returns none; otherwise returns the first's index.
    size_t claim(const std::vector<DictionaryEntry>& records, std::string_view english,
                 size_t index) {
        return slots_.claim(hash_of(english), index,
                            [&](size_t other) { return records[other].english == english; });
    }
    // Every record in order, as claim with its own index would one by one; faster
    // for many: the slot of a record a few ahead is fetched while this one is placed.
    // Says for each record whether it became the first of its 英文.
    std::vector<bool> claim_all(const std::vector<DictionaryEntry>& records);
    size_t size() const { return slots_.size(); }

private:
    static uint32_t hash_of(std::string_view english) {
        return static_cast<uint32_t>(std::hash<std::string_view>()(english));
    }

    NumberedSlots slots_;
};
