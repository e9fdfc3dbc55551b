// common/'s caption rules on their own: the parts of a caption, its markers and its
// placeholders, each a table of the cases the header states.

#include "accelerator_markers.h"
#include "caption_parts.h"
#include "case_name.h"
#include "dictionary_files.h"
#include "gbk_codec.h"
#include "placeholders.h"

#include <gtest/gtest.h>

#include <random>

namespace {

struct PartsCase {
    const char* name;
    const char* caption; // UTF-8 here, GBK to the rule
    const char* words;
    const char* marker;
    const char* trailing;
    const char* shortcut;
};

class CaptionPartsOf : public ::testing::TestWithParam<PartsCase> {};

} // namespace

TEST_P(CaptionPartsOf, the_words_marker_decoration_and_shortcut) {
    const PartsCase& c = GetParam();
    const CaptionParts parts = split_caption(gbk(c.caption));
    EXPECT_EQ(utf8_from_gbk(parts.words), c.words);
    EXPECT_EQ(utf8_from_gbk(parts.marker), c.marker);
    EXPECT_EQ(utf8_from_gbk(parts.trailing), c.trailing);
    EXPECT_EQ(utf8_from_gbk(parts.shortcut), c.shortcut);
    // Dressed again, the parts give the caption back in the Chinese marker form.
    if (std::string(c.marker).empty() && std::string(c.caption).find('&') == std::string::npos) {
        EXPECT_EQ(
            utf8_from_gbk(dress_caption(parts.words, parts.marker, parts.trailing, parts.shortcut)),
            c.caption);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Captions, CaptionPartsOf,
    ::testing::Values(
        PartsCase{"plain", "Open", "Open", "", "", ""},
        PartsCase{"bare_marker_and_ellipsis", "&Open...", "Open", "O", "...", ""},
        PartsCase{"chinese_marker_form", "打开(&O)...", "打开", "O", "...", ""},
        PartsCase{"square_brackets", "文件[&F]", "文件", "F", "", ""},
        PartsCase{"real_tab_shortcut", "&New\tCtrl+N", "New", "N", "", "\tCtrl+N"},
        PartsCase{"backslash_t_shortcut", "&New\\tCtrl+N", "New", "N", "", "\\tCtrl+N"},
        PartsCase{"colon", "Name:", "Name", "", ":", ""},
        PartsCase{"literal_ampersand_stays", "Tom && Jerry", "Tom && Jerry", "", "", ""},
        PartsCase{"ampersand_before_a_space", "Save & Exit", "Save & Exit", "", "", ""}),
    case_name);

namespace {

struct MarkerCase {
    const char* name;
    const char* text;
    const char* reader_sees; // without_markers
    const char* stored_as;   // without_accelerator
};

class Markers : public ::testing::TestWithParam<MarkerCase> {};

} // namespace

TEST_P(Markers, are_read_and_removed_as_the_rules_say) {
    const MarkerCase& c = GetParam();
    EXPECT_EQ(utf8_from_gbk(without_markers(gbk(c.text))), c.reader_sees);
    EXPECT_EQ(utf8_from_gbk(without_accelerator(gbk(c.text))), c.stored_as);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Markers,
    ::testing::Values(MarkerCase{"bare", "&Open", "Open", "Open"},
                      MarkerCase{"chinese_form", "打开(&O)", "打开", "打开"},
                      MarkerCase{"double_ampersand", "A && B", "A & B", "A & B"},
                      // The dictionary strips every "&" before a character, as its lookup does.
                      MarkerCase{"entity", "A &amp; B", "A &amp; B", "A amp; B"},
                      MarkerCase{"underscore_of_other_toolkits", "_Open", "_Open", "Open"},
                      MarkerCase{"none", "Open", "Open", "Open"}),
    case_name);

TEST(Markers, the_first_marker_and_its_character) {
    const std::string text = gbk("打开(&O) 和 &Save");
    const std::vector<AcceleratorMarker> markers = accelerator_markers(text);
    ASSERT_EQ(markers.size(), 2u);
    EXPECT_TRUE(markers[0].parenthesized);
    EXPECT_EQ(markers[0].character, "O");
    EXPECT_EQ(text[open_of(markers[0])], '(');
    EXPECT_EQ(text[close_of(markers[0])], ')');
    EXPECT_FALSE(markers[1].parenthesized);
    EXPECT_EQ(first_marker(text)->position, markers[0].position);
    EXPECT_FALSE(first_marker("Tom && Jerry"));
}

TEST(Placeholders, in_order_as_written_and_never_percent_signs_variables_or_escapes) {
    EXPECT_EQ(placeholders_in("Saved %s of %5.2f in %ld, %1 and {0}"),
              (std::vector<std::string>{"%s", "%5.2f", "%ld", "%1", "{0}"}));
    // A width that changed is a placeholder that changed.
    EXPECT_NE(placeholders_in("%6d files"), placeholders_in("%20d files"));
    EXPECT_TRUE(placeholders_in("100%% in %WINDIR%").empty());
    EXPECT_TRUE(placeholders_in("Press %tab to indent").empty());
    EXPECT_EQ(placeholders_in("%zu items, %td apart"), (std::vector<std::string>{"%zu", "%td"}));
    EXPECT_EQ(placeholder_length("x %-8d y", 2), 4u);
    EXPECT_EQ(placeholder_length("x %% y", 2), 0u);
}

// Captions of plain ASCII take a shorter road than captions with a GBK character.
// With one Chinese character in front, a caption goes the general way and must come
// out the same: seeded random captions built of the bytes the rules look at.
TEST(CaptionMarkers, the_ascii_road_agrees_with_the_general_one) {
    const std::string alphabet = "&&()[]aB \t\\t.:";
    const std::string chinese = gbk("中");
    std::mt19937 random(20261213);
    for (int round = 0; round < 200000; ++round) {
        std::string caption(random() % 13, ' ');
        for (char& c : caption)
            c = alphabet[random() % alphabet.size()];
        ASSERT_EQ(chinese + without_caption_markers(caption),
                  without_caption_markers(chinese + caption))
            << caption;
        const CaptionParts ascii = split_caption(caption);
        const CaptionParts general = split_caption(chinese + caption);
        ASSERT_EQ(chinese + ascii.words, general.words) << caption;
        ASSERT_EQ(ascii.marker, general.marker) << caption;
        ASSERT_EQ(ascii.trailing, general.trailing) << caption;
        ASSERT_EQ(ascii.shortcut, general.shortcut) << caption;
    }
}
