#include "first_record_table.h"

#include <functional>

void FirstRecordTable::reserve(size_t count) {
    // At most half full, so probe runs stay short.
    size_t slot_count = 16;
    while (slot_count < count * 2)
        slot_count *= 2;
    if (slot_count > slots_.size())
        grow_to(slot_count);
}

void FirstRecordTable::grow_to(size_t slot_count) {
    std::vector<Slot> old(slot_count);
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

void FirstRecordTable::claim_all(const std::vector<DictionaryEntry>& records) {
    reserve(used_ + records.size());
    // Far enough ahead that a slot arrives from memory before it is needed.
    constexpr size_t ahead = 8;
    const size_t mask = slots_.size() - 1;
    uint32_t hashes[ahead];
    const auto fetch = [&](size_t i) {
        hashes[i % ahead] = hash_of(records[i].english);
        __builtin_prefetch(&slots_[hashes[i % ahead] & mask]);
    };
    for (size_t i = 0; i < ahead && i < records.size(); ++i)
        fetch(i);
    for (size_t i = 0; i < records.size(); ++i) {
        const uint32_t hash = hashes[i % ahead];
        if (i + ahead < records.size())
            fetch(i + ahead);
        Slot& slot = slots_[slot_of(records, records[i].english, hash)];
        if (slot.record == 0) {
            slot = {static_cast<uint32_t>(i + 1), hash};
            ++used_;
        }
    }
}

size_t FirstRecordTable::claim(const std::vector<DictionaryEntry>& records,
                               std::string_view english, size_t index) {
    if ((used_ + 1) * 2 > slots_.size())
        grow_to(slots_.empty() ? 16 : slots_.size() * 2);
    const uint32_t hash = hash_of(english);
    Slot& slot = slots_[slot_of(records, english, hash)];
    if (slot.record != 0)
        return slot.record - 1;
    slot = {static_cast<uint32_t>(index + 1), hash};
    ++used_;
    return none;
}
