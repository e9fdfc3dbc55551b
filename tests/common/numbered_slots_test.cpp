// The one hash table of the dictionary index and the previous release's index.

#include "numbered_slots.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Every item hashes alike, so each probe meets the others: the table must still tell
// them apart by the caller's comparison and keep the first number of each.
TEST(NumberedSlots, keeps_the_first_number_of_each_item_through_collisions_and_growth) {
    std::vector<std::string> items;
    NumberedSlots slots;
    const auto claim = [&](const std::string& item) {
        const size_t found =
            slots.claim(7, items.size(), [&](size_t n) { return items[n] == item; });
        if (found == NumberedSlots::none)
            items.push_back(item);
        return found;
    };
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(claim("item " + std::to_string(i)), NumberedSlots::none);
    EXPECT_EQ(claim("item 42"), 42u);
    EXPECT_EQ(slots.size(), 100u);
    const std::string sought = "item 99";
    EXPECT_EQ(slots.find(7, [&](size_t n) { return items[n] == sought; }), 99u);
    EXPECT_EQ(slots.find(8, [&](size_t n) { return items[n] == sought; }), NumberedSlots::none);
    EXPECT_EQ(NumberedSlots().find(7, [](size_t) { return true; }), NumberedSlots::none);
}
