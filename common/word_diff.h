#pragma once
// What changed between two texts, word by word, for a translator to see at a glance.
// A word is a run of bytes other than spaces, with the spaces that follow it, so a
// GBK character is never cut (a space is never a byte of one). Accelerator markers
// ("&C", "(&C)") and ASCII quotes glued to a word are no change of it.

#include <string_view>
#include <vector>

struct WordChange {
    enum class Kind { same, removed, added };
    Kind kind;
    std::string_view text; // in `before` (same, removed) or `after` (added)
};

// The fewest words removed and added that turn `before` into `after`, in reading
// order, a removal before the addition that takes its place. Texts of very many
// words come as one removal and one addition.
std::vector<WordChange> word_diff(std::string_view before, std::string_view after);
