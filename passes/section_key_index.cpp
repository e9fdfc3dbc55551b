#include "section_key_index.h"

#include <functional>

uint32_t SectionKeyIndex::hash_of(const SectionKey& key) {
    const std::hash<std::string_view> hash;
    return static_cast<uint32_t>(hash(key.key) * 31 + hash(key.section));
}

void SectionKeyIndex::reserve(size_t count) {
    keys_.reserve(count);
    // At most half full, so probe runs stay short.
    size_t slot_count = 16;
    while (slot_count < count * 2)
        slot_count *= 2;
    if (slot_count > slots_.size())
        grow_to(slot_count);
}

void SectionKeyIndex::grow_to(size_t slot_count) {
    std::vector<Slot> old(slot_count);
    old.swap(slots_);
    const size_t mask = slots_.size() - 1;
    for (const Slot& entry : old) {
        if (entry.item == 0)
            continue;
        size_t slot = entry.hash & mask;
        while (slots_[slot].item != 0)
            slot = (slot + 1) & mask;
        slots_[slot] = entry;
    }
}

size_t SectionKeyIndex::slot_of(const SectionKey& key, uint32_t hash) const {
    const size_t mask = slots_.size() - 1;
    size_t slot = hash & mask;
    while (slots_[slot].item != 0 &&
           (slots_[slot].hash != hash || !(keys_[slots_[slot].item - 1] == key)))
        slot = (slot + 1) & mask;
    return slot;
}

size_t SectionKeyIndex::add(const SectionKey& key) {
    if ((keys_.size() + 1) * 2 > slots_.size())
        grow_to(slots_.empty() ? 16 : slots_.size() * 2);
    const uint32_t hash = hash_of(key);
    Slot& slot = slots_[slot_of(key, hash)];
    if (slot.item == 0) {
        keys_.push_back(key);
        slot = {static_cast<uint32_t>(keys_.size()), hash};
    }
    return slot.item - 1;
}

size_t SectionKeyIndex::find(const SectionKey& key) const {
    if (slots_.empty())
        return none;
    const Slot& slot = slots_[slot_of(key, hash_of(key))];
    return slot.item == 0 ? none : slot.item - 1;
}
