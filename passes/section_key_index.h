#pragma once
// Section and key of a language-file entry to a number: the order in which each
// pair first came. One flat table instead of a node per entry, since a release holds
// a million entries and a node-based map spends most of its time allocating and
// chasing them.

#include "numbered_slots.h"

#include <cstdint>
#include <string_view>
#include <vector>

struct SectionKey {
    std::string_view section;
    std::string_view key;
    bool operator==(const SectionKey& other) const {
        return key == other.key && section == other.section;
    }
};

class SectionKeyIndex {
public:
    static constexpr size_t none = NumberedSlots::none;

    void reserve(size_t count);
    // The pair's number: the one it got when it first came, or the next number when
    // it is new. The views must outlive the index.
    size_t add(const SectionKey& key);
    // The pair's number, or none.
    size_t find(const SectionKey& key) const {
        return slots_.find(hash_of(key), [&](size_t number) { return keys_[number] == key; });
    }
    // The same, trying `guess` first: two releases of a file mostly hold their
    // entries in the same order, so the number after the last one found is usually
    // right and costs no probe of the table.
    size_t find(const SectionKey& key, size_t guess) const {
        return guess < keys_.size() && keys_[guess] == key ? guess : find(key);
    }
    size_t size() const { return keys_.size(); }

private:
    static uint32_t hash_of(const SectionKey& key);

    std::vector<SectionKey> keys_;
    NumberedSlots slots_;
};
