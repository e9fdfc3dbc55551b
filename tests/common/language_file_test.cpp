// Whether a content is the three-line layout, read whole as lines or a line at a
// time: both readings agree.

#include "language_file.h"

#include "case_name.h"

#include <gtest/gtest.h>

namespace {

// content is tested against the expected answer in layout.
struct LayoutCase {
    std::string name;
    std::string content;
    bool layout;
};

class ThreeLineLayout : public ::testing::TestWithParam<LayoutCase> {};

} // namespace

// One overload reads split lines, the other the raw content; each row checks both.
TEST_P(ThreeLineLayout, is_told_the_same_way_from_lines_and_from_the_content) {
    const LayoutCase& c = GetParam();
    EXPECT_EQ(is_three_line_layout(split_language_file(c.content)), c.layout);
    EXPECT_EQ(is_three_line_layout(std::string_view(c.content)), c.layout);
}

// Groups are a source line, a translated line and an empty line, and the last separator may be
// missing. A group cut after its source line fails. One group with differing keys in ten passes,
// but one in two fails.
INSTANTIATE_TEST_SUITE_P(
    Cases, ThreeLineLayout,
    ::testing::Values(
        LayoutCase{"layout_ending_in_cr_lf", "A=a\r\nA=甲\r\n\r\nB=b\r\nB=乙\r\n\r\n", true},
        LayoutCase{"the_last_cr_lf_ends_the_group", "A=a\r\nA=甲\r\n", true},
        LayoutCase{"a_layout_saved_without_its_last_separator", "A=a\r\nA=甲\r\n\r\nB=b\r\nB=乙",
                   true},
        LayoutCase{"a_group_cut_after_its_source_line", "A=a\r\nA=甲\r\n\r\nB=b", false},
        LayoutCase{"layout_with_extra_empty_lines", "A=a\r\nA=甲\r\n\r\n\r\n\r\n", true},
        LayoutCase{"third_line_not_empty", "A=a\r\nA=甲\r\nB=b\r\n", false},
        LayoutCase{"text_after_the_last_group", "A=a\r\nA=甲\r\n\r\nB=b\r\n", false},
        LayoutCase{"single_lines", "A=a\r\nB=b\r\nC=c\r\n", false},
        LayoutCase{"no_translation_text", "\r\n\r\n\r\n", false},
        LayoutCase{"one_key_changed_in_ten_groups",
                   [] {
                       // Nine groups whose two keys match, then one with keys X and Y.
                       std::string c;
                       for (int i = 0; i < 9; ++i)
                           c += "K" + std::to_string(i) + "=v\r\nK" + std::to_string(i) +
                                "=v\r\n\r\n";
                       return c + "X=v\r\nY=v\r\n\r\n";
                   }(),
                   true},
        LayoutCase{"keys_changed_in_half", "A=a\r\nB=b\r\n\r\nC=c\r\nC=c\r\n\r\n", false},
        LayoutCase{"empty", "", false}),
    case_name);
