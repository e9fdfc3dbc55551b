// What changed between an old English and a new one, word by word.

#include "word_diff.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// "=same -removed +added" pieces, for reading a case at a glance.
std::string shown(const std::vector<WordChange>& changes) {
    std::string text;
    for (const WordChange& change : changes) {
        text += change.kind == WordChange::Kind::same      ? "="
                : change.kind == WordChange::Kind::removed ? "-"
                                                           : "+";
        text += std::string(change.text) + "|";
    }
    return text;
}

} // namespace

TEST(WordDiff, shows_the_fewest_words_removed_and_added) {
    EXPECT_EQ(shown(word_diff("About Dev-C++", "About Embarcadero Dev-C++")),
              "=About |+Embarcadero |=Dev-C++|");
    EXPECT_EQ(shown(word_diff("Delete the selected photo?", "Delete the selected photos?")),
              "=Delete |=the |=selected |-photo?|+photos?|");
    EXPECT_EQ(shown(word_diff("Export as PNG...", "Export as PNG...")), "=Export |=as |=PNG...|");
    EXPECT_EQ(shown(word_diff("", "New")), "+New|");
    // Markers and quotes glued to a word change nothing of it; a word they leave
    // changed still is.
    EXPECT_EQ(shown(word_diff("&Close the \"file\"", "Close(&C) the file")),
              "=&Close |=the |=\"file\"|");
    EXPECT_EQ(shown(word_diff("&Close", "Close...(&l)")), "-&Close|+Close...(&l)|");
    EXPECT_EQ(shown(word_diff("R&&D", "RD")), "-R&&D|+RD|");
    EXPECT_EQ(shown(word_diff("Old", "")), "-Old|");
    // A word keeps the spaces after it; they do not make it another word.
    EXPECT_EQ(shown(word_diff("Open  file", "Open file now")), "=Open  |=file|+now|");
}

TEST(WordDiff, texts_of_very_many_words_come_whole) {
    std::string many;
    for (int i = 0; i < 400; ++i)
        many += "w" + std::to_string(i) + " ";
    EXPECT_EQ(shown(word_diff(many, many + "x")), "-" + many + "|+" + many + "x|");
}
