// The one codec for UTF-8 and UTF-16: marks, sequences, pairs and where a block may
// be cut.

#include "unicode_codec.h"

#include <gtest/gtest.h>

namespace {

TEST(UnicodeCodec, marks_are_told_by_their_first_bytes) {
    EXPECT_EQ(byte_order_mark("\xEF\xBB\xBF"
                              "A"),
              ByteOrderMark::utf8);
    EXPECT_EQ(byte_order_mark("\xFF\xFE"), ByteOrderMark::utf16le);
    EXPECT_EQ(byte_order_mark("\xFE\xFF"), ByteOrderMark::utf16be);
    // A prefix too short to hold a whole mark yields none; may_begin_mark is what tells a caller
    // that a lone leading byte could still grow into one.
    EXPECT_EQ(byte_order_mark("\xEF\xBB"), ByteOrderMark::none);
    EXPECT_TRUE(may_begin_mark("\xEF"));
    EXPECT_TRUE(may_begin_mark("\xFF"));
    EXPECT_FALSE(may_begin_mark("A"));
    EXPECT_EQ(mark_length(ByteOrderMark::utf8), 3u);
}

TEST(UnicodeCodec, a_utf8_sequence_is_a_character_only_in_its_shortest_form) {
    char32_t c = 0;
    // utf8_sequence returns the number of bytes it consumed at the given offset and stores the
    // character in c; zero means no character starts there, and each case below returns zero.
    EXPECT_EQ(utf8_sequence("\xE6\x96\x87", 0, c), 3u);
    EXPECT_EQ(c, U'文');
    EXPECT_EQ(utf8_sequence("\xC0\xAF", 0, c), 0u);         // overlong
    EXPECT_EQ(utf8_sequence("\xED\xA0\x80", 0, c), 0u);     // a surrogate
    EXPECT_EQ(utf8_sequence("\xF4\x90\x80\x80", 0, c), 0u); // above U+10FFFF
    EXPECT_EQ(utf8_sequence("\xE6\x96", 0, c), 0u);         // cut off
    EXPECT_EQ(utf8_sequence("\x80", 0, c), 0u);             // a lone continuation
}

TEST(UnicodeCodec, a_block_is_cut_after_a_whole_character) {
    // The prefix stops before a sequence that is started but cut off: "A" plus two bytes of a
    // three-byte sequence gives 1, and the full sequence gives 4.
    EXPECT_EQ(utf8_whole_prefix("A\xE6\x96"), 1u);
    EXPECT_EQ(utf8_whole_prefix("A\xE6\x96\x87"), 4u);
    EXPECT_EQ(utf8_whole_prefix("A\x80"), 2u); // no start to wait for
    // Four bytes: the little-endian unit for "A", then a unit that opens a pair; the cut lands
    // after "A", at byte 2.
    const std::string pair_cut("A\0\x3D\xD8", 4);
    EXPECT_EQ(utf16_whole_prefix(pair_cut, true), 2u);
    // An odd trailing byte is left out as well, so the prefix stays a whole number of two-byte
    // units.
    EXPECT_EQ(utf16_whole_prefix(std::string("A\0B", 3), true), 2u);
}

TEST(UnicodeCodec, a_utf16_surrogate_is_a_character_only_in_a_pair) {
    std::string out;
    append_utf16(out, 0x1F600, true);
    char32_t c = 0;
    // A code point above the basic plane takes a pair, so four bytes are read back.
    EXPECT_EQ(utf16_character(out, 0, true, c), 4u);
    EXPECT_EQ(c, 0x1F600u);
    EXPECT_EQ(first_utf16_fault(out, true), std::string_view::npos);
    // first_utf16_fault returns the byte offset of the first unit that is no character, or npos;
    // here a pair opener followed by a plain unit fails at offset 2.
    EXPECT_EQ(first_utf16_fault(std::string("A\0\x00\xD8"
                                            "B\0",
                                            6),
                                true),
              2u);
    // A closing half with nothing before it is a fault as well.
    EXPECT_EQ(first_utf16_fault(std::string("A\0\x00\xDC", 4), true), 2u);
    // A trailing odd byte is reported at its own offset.
    EXPECT_EQ(first_utf16_fault(std::string("A\0B", 3), true), 2u);
}

// The check goes four units a step: a fault is found wherever it stands, and a
// pair across two steps is no fault.
TEST(UnicodeCodec, a_lone_surrogate_is_found_at_every_place_in_long_text) {
    for (const bool little_endian : {true, false}) {
        std::string text;
        for (int i = 0; i < 40; ++i)
            append_utf16(text, i % 7 == 3 ? char32_t{0x1F600} : U'文', little_endian);
        EXPECT_EQ(first_utf16_fault(text, little_endian), std::string_view::npos);
        for (size_t at = 0; at < text.size(); at += 2) {
            // Halves of a pair are skipped, since overwriting one would leave the other lone and
            // move the expected fault elsewhere.
            if (is_surrogate(utf16_unit(text, at, little_endian)))
                continue;
            std::string faulty = text;
            // Byte order decides which byte takes the high half of the lone closing surrogate
            // written over this unit.
            faulty[at + (little_endian ? 1 : 0)] = '\xDC';
            faulty[at + (little_endian ? 0 : 1)] = '\x00';
            EXPECT_EQ(first_utf16_fault(faulty, little_endian), at) << at;
        }
    }
}

TEST(UnicodeCodec, the_encoders_write_what_the_decoders_read) {
    for (const char32_t c : {U'A', U'é', U'文', char32_t{0x1F600}}) {
        std::string utf8;
        append_utf8(utf8, c);
        char32_t back = 0;
        // The decoder must consume exactly the bytes the encoder wrote, with nothing left over.
        EXPECT_EQ(utf8_sequence(utf8, 0, back), utf8.size());
        EXPECT_EQ(back, c);
        std::string utf16;
        append_utf16(utf16, c, false);
        EXPECT_EQ(utf16_character(utf16, 0, false, back), utf16.size());
        EXPECT_EQ(back, c);
    }
}

} // namespace
