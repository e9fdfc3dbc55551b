/*
 * Tests byte-string helpers. Slicing uses one-based positions that clamp to the text. find_text is
 * one-based and returns -1 when nothing is found. to_lower changes ASCII letters only.
 * replace_text replaces without overlap. Numbers convert to and from text. Lengths count bytes, so
 * a two-byte GBK character counts as two.
 */
#include "text_operations.h"

#include "case_name.h"
#include <gtest/gtest.h>

#include <climits>

// text_mid(s, start, n) covers positions start to start+n-1, clamped to 1..length. With start 0
// and n 2 that is positions 0 and 1, so only "a".
TEST(TextOperations, slicing_clamps_to_the_text) {
    EXPECT_EQ(text_left("abc", 5), "abc");
    EXPECT_EQ(text_left("abc", 0), "");
    EXPECT_EQ(text_left("abc", -1), "");
    EXPECT_EQ(text_left("abc", 2), "ab");
    EXPECT_EQ(text_right("abc", 0), "");
    EXPECT_EQ(text_right("abc", 2), "bc");
    EXPECT_EQ(text_right("abc", 9), "abc");
    EXPECT_EQ(text_mid("abc", 2, 2), "bc");
    EXPECT_EQ(text_mid("abc", 3, 5), "c");
    EXPECT_EQ(text_mid("abc", 4, 1), "");
    EXPECT_EQ(text_mid("", 1, 1), "");
    // Starts before position 1, down to the smallest, without overflowing.
    EXPECT_EQ(text_mid("abc", 0, 2), "a");
    // Here positions run -1 to LONG_MAX-2, covering all of "abc". With LONG_MIN+1 and LONG_MAX the
    // last position is -1, and with LONG_MIN and 5 it is LONG_MIN+4, so both are empty and the sum
    // never overflows.
    EXPECT_EQ(text_mid("abc", -1, LONG_MAX), "abc");
    EXPECT_EQ(text_mid("abc", LONG_MIN, LONG_MAX), "");
    EXPECT_EQ(text_mid("abc", LONG_MIN, 5), "");
    EXPECT_EQ(text_mid("abc", LONG_MIN + 1, LONG_MAX), "");
    // Four bytes, two GBK characters: the length counts bytes.
    EXPECT_EQ(text_length("\xB4\xF2\xBF\xAA"), 4);
}

TEST(TextOperations, char_code_reads_the_first_byte_unsigned) {
    EXPECT_EQ(char_code(""), 0);
    EXPECT_EQ(char_code("A"), 65);
    // Read unsigned, so 0xFE gives 254, not a negative value. An empty string gives 0.
    EXPECT_EQ(char_code("\xFE"), 254);
}

TEST(TextOperations, find_text_is_one_based_and_case_significant) {
    EXPECT_EQ(find_text("", "="), -1);
    EXPECT_EQ(find_text("a=b=c", "="), 2);
    EXPECT_EQ(find_text("File", "f"), -1);
    EXPECT_EQ(find_text("&File", "&"), 1);
}

TEST(TextOperations, to_lower_touches_ascii_letters_only) {
    EXPECT_EQ(to_lower("File"), "file");
    // Lowering is byte by byte: 0x50 is 'P' even as the second byte of a double-byte character,
    // and becomes 0x70.
    EXPECT_EQ(to_lower("\xEA\x50Z"), "\xEA\x70z");
}

// case_significant selects between exact matching and matching in any letter case.
struct ReplaceCase {
    const char* name;
    std::string text, sought, replacement;
    bool case_significant;
    std::string expected;
};

class ReplaceText : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceText, replaces_every_occurrence) {
    const ReplaceCase& c = GetParam();
    EXPECT_EQ(replace_text(c.text, c.sought, c.replacement, c.case_significant), c.expected);
}

// Scanning goes left to right without overlap: "aaa" with "aa" gives "ba". An empty sought string
// leaves the text unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceText,
    ::testing::Values(ReplaceCase{"doubled_marker_removed", "&&a", "&", "", true, "a"},
                      ReplaceCase{"any_case_replaced", "Print, print preview", "print", "X", false,
                                  "X, X preview"},
                      ReplaceCase{"case_significant_keeps_other_case", "Print, print", "print", "X",
                                  true, "Print, X"},
                      ReplaceCase{"replacement_equal_to_sought", "Text, text", "Text", "Text",
                                  false, "Text, Text"},
                      ReplaceCase{"occurrences_do_not_overlap", "aaa", "aa", "b", true, "ba"},
                      ReplaceCase{"empty_text", "", "a", "b", true, ""},
                      ReplaceCase{"empty_sought_replaces_nothing", "abc", "", "x", false, "abc"}),
    case_name);

TEST(TextOperations, numbers_round_trip_through_text) {
    EXPECT_EQ(to_text(12), "12");
    EXPECT_EQ(to_text(0), "0");
    EXPECT_EQ(to_text(-3), "-3");
    EXPECT_EQ(to_text(2.5), "2.5");
    // Large whole numbers keep plain digits with no exponent.
    EXPECT_EQ(to_text(100000), "100000");
    EXPECT_EQ(to_text(1000000), "1000000");
    EXPECT_EQ(to_number("7"), 7);
    EXPECT_EQ(to_number(" 8 "), 8);
    EXPECT_EQ(to_number("2.5"), 2.5);
    EXPECT_EQ(to_number("+4"), 4);
    // Any trailing text, non-numeric input or "inf" gives 0. Surrounding spaces and a leading '+'
    // are accepted.
    EXPECT_EQ(to_number("abc"), 0);
    EXPECT_EQ(to_number("\xD0\xF2\xBA\xC5"), 0);
    EXPECT_EQ(to_number("12abc"), 0);
    EXPECT_EQ(to_number(""), 0);
    EXPECT_EQ(to_number("inf"), 0);
}

TEST(TextOperations, is_ascii_letter_looks_at_the_first_byte) {
    for (const char* yes : {"A", "Z", "a", "z", "Open"})
        EXPECT_TRUE(is_ascii_letter(yes)) << yes;
    // The bytes next to each letter range ('@', '[', '`', '{') are refused, and only the first
    // byte is read.
    for (const char* no : {"@", "[", "`", "{", "1", " ", "\xB4\xF2", ""})
        EXPECT_FALSE(is_ascii_letter(no)) << no;
}
