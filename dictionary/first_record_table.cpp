/*
 * Marks which records became the first of their 英文. Each record's hash is computed and its slot
 * prefetched eight records ahead of the one being claimed, through a small ring of hashes.
 */
#include "first_record_table.h"

std::vector<bool> FirstRecordTable::claim_all(const std::vector<DictionaryEntry>& records) {
    std::vector<bool> first(records.size());
    slots_.reserve(slots_.size() + records.size());
    // Far enough ahead that a slot arrives from memory before it is needed.
    constexpr size_t ahead = 8;
    uint32_t hashes[ahead];
    const auto fetch = [&](size_t i) {
        hashes[i % ahead] = hash_of(records[i].english);
        slots_.prefetch(hashes[i % ahead]);
    };
    for (size_t i = 0; i < ahead && i < records.size(); ++i)
        fetch(i);
    for (size_t i = 0; i < records.size(); ++i) {
        // Read before fetch(i + ahead) below, which overwrites this same ring entry.
        const uint32_t hash = hashes[i % ahead];
        if (i + ahead < records.size())
            fetch(i + ahead);
        const std::string_view english = records[i].english;
        first[i] = slots_.claim(hash, i, [&](size_t other) {
            return records[other].english == english;
        }) == none;
    }
    return first;
}
