// Line ends and the short byte search, each against a plain statement of its rule.

#include "byte_copy.h"
#include "byte_search.h"
#include "case_name.h"
#include "line_ends.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

struct LineEndCase {
    const char* name;
    const char* content;
    const char* crlf;        // with_crlf_line_ends
    long first_bare_lf_line; // 0 for none
    bool ends_in_lf;         // lines_end_in_lf
};

class BareLineFeeds : public ::testing::TestWithParam<LineEndCase> {};

} // namespace

TEST_P(BareLineFeeds, follow_the_bare_lf_rule) {
    const LineEndCase& shape = GetParam();
    EXPECT_EQ(with_crlf_line_ends(shape.content), shape.crlf);
    EXPECT_EQ(first_bare_lf_line(shape.content), shape.first_bare_lf_line);
    EXPECT_EQ(lines_end_in_lf(shape.content), shape.ends_in_lf);
    // And back: CR LF made LF again.
    if (shape.ends_in_lf && std::string(shape.content).find('\r') == std::string::npos) {
        EXPECT_EQ(with_lf_line_ends(with_crlf_line_ends(shape.content)), shape.content);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Contents, BareLineFeeds,
    ::testing::Values(LineEndCase{"empty", "", "", 0, false},
                      LineEndCase{"crlf_only", "a\r\nb\r\n", "a\r\nb\r\n", 0, false},
                      LineEndCase{"lf_only", "a\nb\n", "a\r\nb\r\n", 1, true},
                      LineEndCase{"a_stray_lf_in_crlf", "a\r\nb\nc\r\nd\r\n",
                                  "a\r\nb\r\nc\r\nd\r\n", 2, false},
                      LineEndCase{"lf_at_the_start", "\nx", "\r\nx", 1, true},
                      LineEndCase{"lone_cr_stays", "a\rb\n", "a\rb\r\n", 1, true}),
    case_name);

TEST(CrlfLinesForReading, a_last_line_ending_in_a_stray_cr_gets_its_lf) {
    EXPECT_EQ(crlf_lines_for_reading("a=1\nb=2\r"), "a=1\r\nb=2\r\n");
    EXPECT_EQ(crlf_lines_for_reading("a=1\r\nb=2\r\n"), "a=1\r\nb=2\r\n");
}

// Bare CRs end lines only where they outnumber LFs; converted block by block, a CR LF
// cut between two blocks stays one line end.
TEST(CrLineEnds, are_told_by_their_count_and_read_in_any_blocks) {
    EXPECT_TRUE(lines_end_in_cr("a\rb\rc"));
    EXPECT_FALSE(lines_end_in_cr("a\r\nb\rc\r\n"));
    EXPECT_FALSE(lines_end_in_cr("a=1\r"));
    const std::string content = "a\rb\r\nc\r\rd\r";
    const std::string whole = with_crlf_from_cr(content);
    EXPECT_EQ(whole, "a\r\nb\r\nc\r\n\r\nd\r\n");
    EXPECT_EQ(with_line_ends(whole, LineEnding::cr), "a\rb\rc\r\rd\r");
    for (size_t cut = 0; cut <= content.size(); ++cut) {
        CrLineReading reading;
        std::string blocks(reading.feed(content.substr(0, cut)));
        blocks += reading.feed(content.substr(cut));
        EXPECT_EQ(blocks, whole) << cut;
    }
    EXPECT_EQ(crlf_lines_for_reading("a=1\rb=2\r"), "a=1\r\nb=2\r\n");
}

// Every length across the sixteen-byte steps, the byte anywhere or nowhere.
TEST(FindByte, agrees_with_a_plain_search) {
    std::mt19937 random(7);
    for (int round = 0; round < 5000; ++round) {
        std::string text(random() % 70, 'x');
        for (char& c : text)
            c = static_cast<char>(random() % 4 == 0 ? '&' : random() % 256);
        const size_t from = text.empty() ? 0 : random() % (text.size() + 1);
        const size_t expected = text.find('&', from);
        ASSERT_EQ(find_byte(text, '&', from),
                  expected == std::string::npos ? std::string_view::npos : expected)
            << "round " << round;
    }
}

// Every place of every byte found, in order, across the sixty-four-byte steps.
TEST(EachByte, visits_what_a_plain_search_finds) {
    std::mt19937 random(11);
    for (int round = 0; round < 3000; ++round) {
        std::string text(random() % 200, 'x');
        for (char& c : text)
            c = static_cast<char>(random() % 3 == 0 ? '\n' : random() % 256);
        std::vector<size_t> found;
        each_byte(text.data(), text.data() + text.size(), '\n',
                  [&](const char* at) { found.push_back(static_cast<size_t>(at - text.data())); });
        std::vector<size_t> expected;
        for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
            expected.push_back(at);
        ASSERT_EQ(found, expected) << "round " << round;
    }
}

// Every length across the widths the short copies switch at, written exactly there.
TEST(CopyBytes, copies_every_length_and_nothing_beside) {
    std::string from(100, '\0');
    for (size_t i = 0; i < from.size(); ++i)
        from[i] = static_cast<char>('a' + i % 26);
    for (size_t n = 0; n <= 80; ++n) {
        std::string to(100, '.');
        copy_bytes(to.data() + 5, from.data() + 3, n);
        EXPECT_EQ(to, std::string(5, '.') + from.substr(3, n) + std::string(95 - n, '.')) << n;
    }
}
