/*
 * Table-driven tests for two normalisers and a record check. english_as_looked_up gives the key a
 * lookup asks for: every ampersand removed, an underscore removed only at the start of a word and
 * only the first such one, a "(&X)" marker dropped, spaces kept, and letters lowered.
 * without_accelerator removes only the accelerator marker from a translation and keeps its case.
 * unusable_record names why a term and translation cannot form a record, or gives nullopt.
 */
#include "record_normalisation.h"

#include "case_name.h"
#include "dictionary_files.h"

#include <gtest/gtest.h>

namespace {

// One table row: name labels the test instance, text is the input, and expected is the output the
// function must return.
struct NormalisationCase {
    std::string name;
    std::string text;
    std::string expected;
};

class EnglishAsLookedUp : public ::testing::TestWithParam<NormalisationCase> {};
class WithoutAccelerator : public ::testing::TestWithParam<NormalisationCase> {};

} // namespace

TEST_P(EnglishAsLookedUp, gives_what_the_lookup_asks_for) {
    EXPECT_EQ(english_as_looked_up(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EnglishAsLookedUp,
    ::testing::Values(NormalisationCase{"ampersand_prefix", "&Open File...", "open file..."},
                      NormalisationCase{"ampersand_inside", "E&xit", "exit"},
                      NormalisationCase{"every_ampersand_goes", "Tom && Jerry", "tom  jerry"},
                      NormalisationCase{"underscore_prefix", "_Save As", "save as"},
                      NormalisationCase{"underscore_in_second_word", "Save _As", "save as"},
                      NormalisationCase{"underscore_inside_a_word_stays", "file_name", "file_name"},
                      NormalisationCase{"only_the_first_underscore", "_a _b", "a _b"},
                      NormalisationCase{"marker_suffix", "Open(&O)", "open"},
                      NormalisationCase{"spaces_kept", " Open ", " open "},
                      NormalisationCase{"gbk_second_byte_lowered_as_the_lookup_does", "\xEA\x50",
                                        "\xEA\x70"},
                      NormalisationCase{"gbk_second_byte_underscore_stays", "\x81_x", "\x81_x"},
                      NormalisationCase{"empty", "", ""}),
    case_name);

TEST_P(WithoutAccelerator, removes_only_the_marker) {
    EXPECT_EQ(without_accelerator(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WithoutAccelerator,
    ::testing::Values(
        NormalisationCase{"ampersand_suffix", gbk("打开(&O)"), gbk("打开")},
        NormalisationCase{"underscore_suffix", gbk("打开(_O)"), gbk("打开")},
        NormalisationCase{"suffix_before_dots", gbk("打开(&O)..."), gbk("打开...")},
        NormalisationCase{"ampersand_prefix", "&File", "File"},
        NormalisationCase{"ampersand_before_space_stays", gbk("保存 & 退出"), gbk("保存 & 退出")},
        NormalisationCase{"doubled_ampersand_is_one", "A && B", "A & B"},
        NormalisationCase{"parentheses_without_marker_stay", gbk("文件(F)"), gbk("文件(F)")},
        NormalisationCase{"case_kept", "Open", "Open"}),
    case_name);

// Empty English gives empty_term, an empty translation gives no_translation, and a \n or \r in
// either field gives line_break; a usable pair gives nullopt.
TEST(UnusableRecord, names_why_a_record_cannot_be_one) {
    EXPECT_EQ(unusable_record("", "x"), SkipReason::empty_term);
    EXPECT_EQ(unusable_record("open", ""), SkipReason::no_translation);
    EXPECT_EQ(unusable_record("open\nfile", "x"), SkipReason::line_break);
    EXPECT_EQ(unusable_record("open", "a\rb"), SkipReason::line_break);
    EXPECT_EQ(unusable_record("open", "x"), std::nullopt);
}
