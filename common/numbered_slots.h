#pragma once
// An open-addressing table from a hash to item numbers; the items themselves stay
// with the caller, who says whether a number's item is the one sought. Each slot
// holds 1 + the number (0 when empty) beside part of the hash, so most probes that
// meet another item never read it, which is far away in memory. One flat array
// instead of a node per item: a million items cost one allocation, not a million.
// Among equal items the first added keeps its number: a later one finds it.

#include <cstddef>
#include <cstdint>
#include <vector>

class NumberedSlots {
public:
    static constexpr size_t none = SIZE_MAX;

    // Room for this many items without growing.
    void reserve(size_t count);
    size_t size() const { return used_; }

    // The number of the item for which `is_item(number)` holds, or none.
    template <typename IsItem> size_t find(uint32_t hash, IsItem is_item) const {
        if (slots_.empty())
            return none;
        const Slot& slot = slots_[slot_of(hash, is_item)];
        return slot.number == 0 ? none : slot.number - 1;
    }

    // When no item matches, gives `number` to the hash's new item and returns none;
    // otherwise returns the matching item's number.
    template <typename IsItem> size_t claim(uint32_t hash, size_t number, IsItem is_item) {
        if ((used_ + 1) * 3 > slots_.size() * 2)
            grow_to(slots_.empty() ? 16 : slots_.size() * 2);
        Slot& slot = slots_[slot_of(hash, is_item)];
        if (slot.number != 0)
            return slot.number - 1;
        slot = {static_cast<uint32_t>(number + 1), hash};
        ++used_;
        return none;
    }

    // Fetches the slot a hash starts at, for a claim a few items later; with room
    // reserved for all of them, so the table does not move in between.
    void prefetch(uint32_t hash) const { __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]); }

private:
    struct Slot {
        uint32_t number = 0;
        uint32_t hash = 0;
    };

    template <typename IsItem> size_t slot_of(uint32_t hash, IsItem& is_item) const {
        const size_t mask = slots_.size() - 1;
        size_t slot = hash & mask;
        while (slots_[slot].number != 0 &&
               (slots_[slot].hash != hash || !is_item(size_t{slots_[slot].number} - 1)))
            slot = (slot + 1) & mask;
        return slot;
    }
    void grow_to(size_t slot_count);

    std::vector<Slot> slots_;
    size_t used_ = 0;
};
