#include "numbered_slots.h"

void NumberedSlots::reserve(size_t count) {
    // At most two thirds full: probe runs stay short, and ten million items take
    // 128 MB rather than 256.
    size_t slot_count = 16;
    while (slot_count * 2 < count * 3)
        slot_count *= 2;
    if (slot_count > slots_.size())
        grow_to(slot_count);
}

void NumberedSlots::grow_to(size_t slot_count) {
    std::vector<Slot> old(slot_count);
    old.swap(slots_);
    const size_t mask = slots_.size() - 1;
    for (const Slot& entry : old) {
        if (entry.number == 0)
            continue;
        // The kept half of the hash holds every bit a mask of this table can select.
        size_t slot = entry.hash & mask;
        while (slots_[slot].number != 0)
            slot = (slot + 1) & mask;
        slots_[slot] = entry;
    }
}
