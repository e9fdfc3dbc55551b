/*
 * Tests the rewrite that takes an "&" marker out of a line and writes it as "(&X)" behind the last
 * letter. It is checked two ways: rewrite_accelerator on a single line, and AcceleratorPass driven
 * by LineFeed into a TextSink. Each table case runs through both, and the pass runs with outputs
 * of several sizes. A whole-content test checks that every output line ends in CR LF. A randomized
 * test checks that the pass and the single-line rewrite agree byte for byte.
 */
#include "accelerator.h"

#include "case_name.h"
#include <gtest/gtest.h>

#include <iterator>
#include <random>

namespace {

// name labels the instance through case_name; line is one line without its CR LF, and expected is
// its rewrite, also without one.
struct AcceleratorCase {
    std::string name;
    std::string line;
    std::string expected;
};

class RewriteAccelerator : public ::testing::TestWithParam<AcceleratorCase> {};

} // namespace

TEST_P(RewriteAccelerator, moves_the_marker_behind_the_last_letter) {
    EXPECT_EQ(rewrite_accelerator(GetParam().line), GetParam().expected);
}

// The pass writes a line in place when its output has room and appends it when not:
// the same bytes either way.
TEST_P(RewriteAccelerator, the_pass_gives_the_same_line_whatever_room_its_output_has) {
    // An empty content feeds no line, so the pass writes nothing rather than the bare CR LF this
    // check would demand.
    if (GetParam().line.empty())
        return;
    // Rooms of 0 and 3 leave the sink little or no space, so most lines overflow it; 4096 holds
    // every case line.
    for (const size_t room : {size_t{0}, size_t{3}, size_t{4096}}) {
        AcceleratorPass pass;
        TextSink out(room);
        NoProgress progress;
        LineFeed feed(pass, out, progress);
        feed.feed(GetParam().line);
        // The line has no CR LF after it, so only finish ends it and lets it be written.
        feed.finish();
        EXPECT_EQ(out.take(), GetParam().expected + "\r\n") << "room " << room;
    }
}

// Traced: in "Zoom &100%" the marker stands before a digit, so it stays, and "(&1)" goes behind
// "m", the last letter. In "Tom && Jerry" both ampersands go and "(&&)" lands at the end.
INSTANTIATE_TEST_SUITE_P(
    Cases, RewriteAccelerator,
    ::testing::Values(
        AcceleratorCase{"file", "&File", "File(&F)"},
        AcceleratorCase{"dots", "&Open...", "Open(&O)..."},
        AcceleratorCase{"colon", "IDM_SAVE=Save &As:", "IDM_SAVE=Save As(&A):"},
        AcceleratorCase{"digit_marker", "Zoom &100%", "Zoom(&1)&100%"},
        AcceleratorCase{"no_marker", "OK", "OK"},
        AcceleratorCase{"keeps_case", "E&xit", "Exit(&x)"},
        AcceleratorCase{"ends_in_letter", "&Print...\tCtrl+P", "Print...\tCtrl+P(&P)"},
        AcceleratorCase{"double_ampersand", "Tom && Jerry", "Tom  Jerry(&&)"},
        AcceleratorCase{"ampersand_at_end", "Fish&", "Fish(&)"},
        AcceleratorCase{"key_takes_part", "A&B=Open", "AB=Open(&B)"},
        AcceleratorCase{"value_without_letter", "IDS_ZOOM=&100%", "IDS_ZOOM(&1)&100%"},
        AcceleratorCase{"already_rewritten", "IDS_FILE=\xCE\xC4\xBC\xFE(&F)",
                        "IDS_FILE=\xCE\xC4\xBC\xFE(F(&F))"},
        AcceleratorCase{"marker_before_double_byte",
                        "&\xCE\xC4"
                        "File",
                        "\xCE\xC4"
                        "File(&\xCE)"},
        AcceleratorCase{"chinese_tail_is_cut_bytewise", "&Close\xBC\xFE...",
                        "Close(&C)\xBC\xFE..."},
        AcceleratorCase{"second_byte_counts_as_letter", "&Close\xEA\x50...",
                        "Close\xEA\x50(&C)..."},
        AcceleratorCase{"digit_only", "&1", "&1"}, AcceleratorCase{"dots_only", "&...", "&..."},
        AcceleratorCase{"ampersand_alone", "&", "&"},
        AcceleratorCase{"chinese_only", "\xCE\xC4&\xBC\xFE", "\xCE\xC4&\xBC\xFE"},
        AcceleratorCase{"empty", "", ""}),
    case_name);

TEST(AcceleratorPass, every_line_ends_in_cr_lf) {
    NoProgress progress;
    // The trailing CR LF leaves an empty third line, and that line gets a CR LF of its own.
    EXPECT_EQ(accelerator_pass("&File\r\nOK\r\n", progress), "File(&F)\r\nOK\r\n\r\n");
    EXPECT_EQ(accelerator_pass("", progress), "");
}

// The pass takes the common short lines a faster way than the rewrite of one line:
// random lines of every length up to past that way's limit give the same bytes.
TEST(AcceleratorPass, gives_every_line_the_bytes_of_the_rewrite) {
    const std::string bytes[] = {"&", "a", "Z", ".", " ", "\t", "1", "(", "\xB4\xF2", "\xEA\x50"};
    std::mt19937 random(5);
    for (int round = 0; round < 20000; ++round) {
        std::string line;
        const size_t pieces = 1 + random() % 80; // an empty content has no line
        for (size_t i = 0; i < pieces; ++i)
            line += bytes[random() % (random() % 3 == 0 ? 1 : std::size(bytes))];
        AcceleratorPass pass;
        // The room exceeds the line, so every rewritten line fits the output.
        TextSink out(line.size() + 1024);
        NoProgress progress;
        LineFeed feed(pass, out, progress);
        feed.feed(line);
        feed.finish();
        ASSERT_EQ(out.take(), rewrite_accelerator(line) + "\r\n") << line;
    }
}
