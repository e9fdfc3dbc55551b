// The encodings language files come in: which one a file is, and the way from its
// bytes to the program's GB18030 bytes and back.

#include "file_encoding.h"
#include "language_file.h"
#include "language_text.h"
#include "line_ends.h"

#include "case_name.h"

#include <gtest/gtest.h>

namespace {

// "文件" and "打开" in GBK, and the same characters in UTF-8 and UTF-16 LE.
const std::string gbk_file = "\xCE\xC4\xBC\xFE";
// Each character takes three bytes here against two in GBK, so the conversions below must change
// the length of the line as well as its bytes.
const std::string utf8_file = "\xE6\x96\x87\xE4\xBB\xB6";
// Each UTF-16 unit is written low byte first; the big-endian round-trip case uses the same two
// units with the bytes of each pair swapped.
const std::string utf16le_file = std::string("\x87\x65\xF6\x4E", 4);

// Each case pairs raw bytes with the encoding that detection must report from those bytes alone.
struct DetectionCase {
    std::string name;
    std::string bytes;
    FileEncoding encoding;
};

class Detection : public ::testing::TestWithParam<DetectionCase> {};

// Only the bytes are given here, with no neighbour's encoding or user's choice, so each case is
// decided by its content.
TEST_P(Detection, finds_the_encoding) {
    EXPECT_EQ(detect_file_encoding(GetParam().bytes), GetParam().encoding);
}

// A mark decides first. Plain ASCII, empty input and bytes that break UTF-8 fall to GBK. Those
// breaks include a cut sequence, a surrogate (ED A0 80 would be U+D800) and an overlong form (C0
// AF). The explicit lengths keep the zero bytes of the UTF-16 marks that a plain literal would end
// at.
INSTANTIATE_TEST_SUITE_P(
    Cases, Detection,
    ::testing::Values(
        DetectionCase{"utf8_bom",
                      "\xEF\xBB\xBF"
                      "A=a\r\n",
                      FileEncoding::utf8_bom},
        DetectionCase{"utf16le_bom",
                      std::string("\xFF\xFE"
                                  "A\0",
                                  4),
                      FileEncoding::utf16le},
        DetectionCase{"utf16be_bom", std::string("\xFE\xFF\0A", 4), FileEncoding::utf16be},
        DetectionCase{"plain_ascii", "A=a\r\nB=b\r\n", FileEncoding::gbk},
        DetectionCase{"empty", "", FileEncoding::gbk},
        DetectionCase{"gbk_that_is_no_utf8", "A=" + gbk_file + "\r\n", FileEncoding::gbk},
        DetectionCase{"utf8", "A=" + utf8_file + "\r\n", FileEncoding::utf8},
        // "涓枃" in GBK is also valid UTF-8 ("中文"): UTF-8 wins.
        DetectionCase{"utf8_that_is_also_gbk", "A=\xE4\xB8\xAD\xE6\x96\x87", FileEncoding::utf8},
        DetectionCase{"utf8_broken_at_the_end", "A=" + utf8_file + "\xE6\x96", FileEncoding::gbk},
        DetectionCase{"utf8_surrogate_is_no_utf8", "A=\xED\xA0\x80", FileEncoding::gbk},
        DetectionCase{"utf8_overlong_is_no_utf8", "A=\xC0\xAF", FileEncoding::gbk}),
    case_name);

// Every file below encodes the same line, so one expected set of program bytes serves all cases.
struct RoundTripCase {
    std::string name;
    FileEncoding encoding;
    std::string file; // the file's bytes for the program's "A=文件\r\n"
};

class RoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

// Reading then writing must invert each other exactly; the reason is only printed when reading
// fails.
TEST_P(RoundTrip, gives_the_gbk_bytes_and_writes_the_same_file_back) {
    const RoundTripCase& c = GetParam();
    std::string bytes;
    std::string reason;
    ASSERT_TRUE(program_bytes_from_file(c.file, c.encoding, bytes, reason)) << reason;
    EXPECT_EQ(bytes, "A=" + gbk_file + "\r\n");
    EXPECT_EQ(file_bytes_from_program(bytes, c.encoding), c.file);
}

// The mark is part of the expected file, so writing in utf8_bom, utf16le or utf16be must put it
// back, while plain utf8 gets none.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoundTrip,
    ::testing::Values(RoundTripCase{"gbk", FileEncoding::gbk, "A=" + gbk_file + "\r\n"},
                      RoundTripCase{"utf8", FileEncoding::utf8, "A=" + utf8_file + "\r\n"},
                      RoundTripCase{"utf8_bom", FileEncoding::utf8_bom,
                                    "\xEF\xBB\xBF"
                                    "A=" +
                                        utf8_file + "\r\n"},
                      RoundTripCase{"utf16le", FileEncoding::utf16le,
                                    std::string("\xFF\xFE"
                                                "A\0=\0",
                                                6) +
                                        utf16le_file + std::string("\r\0\n\0", 4)},
                      RoundTripCase{"utf16be", FileEncoding::utf16be,
                                    std::string("\xFE\xFF\0A\0=", 6) +
                                        std::string("\x65\x87\x4E\xF6", 4) +
                                        std::string("\0\r\0\n", 4)}),
    case_name);

// The program's bytes are GB18030, whose four-byte forms cover characters outside GBK, so even the
// character above U+FFFF survives both trips.
TEST(FileEncoding, characters_gbk_lacks_and_those_above_the_bmp_go_both_ways) {
    // "€" (U+20AC), "𠀀" (U+20000), "é" (U+00E9).
    const std::string utf8 = "\xE2\x82\xAC\xF0\xA0\x80\x80\xC3\xA9";
    // The lambda's result is not checked; a failed first conversion would show up in the final
    // comparison with utf8.
    for (const FileEncoding encoding : {FileEncoding::utf8, FileEncoding::utf16le}) {
        const std::string file = file_bytes_from_program(
            [&] {
                std::string bytes;
                std::string reason;
                program_bytes_from_file(utf8, FileEncoding::utf8, bytes, reason);
                return bytes;
            }(),
            encoding);
        std::string bytes;
        std::string reason;
        ASSERT_TRUE(program_bytes_from_file(file, encoding, bytes, reason));
        EXPECT_EQ(file_bytes_from_program(bytes, FileEncoding::utf8), utf8);
    }
}

// After the little-endian mark, the bytes 00 D8 form the unit D800, a high surrogate with nothing
// after it, so no character can be made.
TEST(FileEncoding, bytes_utf16_cannot_hold_are_refused_with_the_reason) {
    std::string bytes;
    std::string reason;
    EXPECT_FALSE(program_bytes_from_file(std::string("\xFF\xFE\x00\xD8", 4), FileEncoding::utf16le,
                                         bytes, reason));
    EXPECT_NE(reason.find("UTF-16"), std::string::npos);
    // A mark followed by a single byte leaves an odd count, half a UTF-16 unit.
    EXPECT_FALSE(program_bytes_from_file("\xFF\xFE"
                                         "A",
                                         FileEncoding::utf16le, bytes, reason));
}

// 0x81 can only lead a two-byte GBK character, and here nothing follows it.
TEST(FileEncoding,
     a_byte_that_starts_no_character_goes_to_utf8_as_itself_and_to_utf16_as_its_stand_in) {
    // The same counter is passed to both calls, so the expected 2 is their sum.
    size_t stand_ins = 0;
    EXPECT_EQ(file_bytes_from_program("A\x81", FileEncoding::utf8, &stand_ins), "A\x81");
    // The expected bytes are the big-endian mark FE FF, then 00 41 for "A", then the unit F781,
    // which is F700 plus the byte 0x81.
    EXPECT_EQ(file_bytes_from_program("A\x81", FileEncoding::utf16be, &stand_ins),
              std::string("\xFE\xFF\0A\xF7\x81", 6));
    EXPECT_EQ(stand_ins, 2u);
}

// A UTF-8 file with a byte typed in another encoding, or a private-use character
// that stands in for a byte, comes back byte for byte through the program's bytes.
TEST(FileEncoding, stray_bytes_of_a_utf8_file_are_kept_as_they_are) {
    // The three files hold a Latin-1 byte E9 beside real UTF-8, a private-use character followed
    // by a lone C3, and a sequence cut short at the end.
    for (const std::string& file :
         {std::string("\xEF\xBB\xBF"
                      "A=caf\xE9 \xE6\x96\x87\r\n"),
          std::string("A=\xE9t\xE9\r\nB=\xEF\x9E\xA9\xC3"), std::string("A=\xE6\x96")}) {
        // Only the first file begins with the UTF-8 mark, so its first byte picks the encoding
        // that writes the mark back.
        const FileEncoding encoding =
            file[0] == '\xEF' ? FileEncoding::utf8_bom : FileEncoding::utf8;
        std::string bytes;
        std::string reason;
        ASSERT_TRUE(program_bytes_from_file(file, encoding, bytes, reason));
        EXPECT_EQ(file_bytes_from_program(bytes, encoding), file);
        // The stray byte before "t" stays one: no GBK character is made of it and "t".
        EXPECT_EQ(bytes.find("\xE9t"), std::string::npos);
    }
}

// The encoding is set through the reference on success; an unknown name makes the call return
// false.
TEST(FileEncoding, names_are_read_in_any_case) {
    FileEncoding encoding = FileEncoding::gbk;
    EXPECT_TRUE(encoding_from_name("UTF-16LE", encoding));
    EXPECT_EQ(encoding, FileEncoding::utf16le);
    EXPECT_FALSE(encoding_from_name("latin1", encoding));
}

// "a=1\nb=2\n" has two bare LFs against no CR LFs, so it counts as LF. The mixed file has two CR
// LFs against one LF. "a=1" has neither, and zero does not outnumber zero. The lone CR inside
// "b=\r2" is not part of a pair, so it stays.
TEST(LineEnds, a_file_ends_its_lines_in_lf_when_bare_lfs_outnumber_cr_lfs) {
    EXPECT_TRUE(lines_end_in_lf("a=1\nb=2\n"));
    EXPECT_FALSE(lines_end_in_lf("a=1\r\nb=2\nc=3\r\n"));
    EXPECT_FALSE(lines_end_in_lf("a=1"));
    EXPECT_EQ(with_lf_line_ends("a=1\r\nb=\r2\r\n"), "a=1\nb=\r2\n");
}

// An LF-ended file gets CR LF lines, and a final lone CR gets its LF. A file mostly in CR LF keeps
// a bare LF inside a value untouched.
TEST(LineEnds, a_file_only_read_gets_cr_lf_lines_and_no_stray_cr_at_its_end) {
    EXPECT_EQ(crlf_lines_for_reading("a=1\nb=2\n"), "a=1\r\nb=2\r\n");
    EXPECT_EQ(crlf_lines_for_reading("a=1\r\nb=2\r"), "a=1\r\nb=2\r\n");
    EXPECT_EQ(crlf_lines_for_reading("a=1\r\nb=x\ny\r\n"), "a=1\r\nb=x\ny\r\n");
}

// Detection, decoding and line ends come from one call. The mark decides the encoding, the UTF-8
// text becomes GBK bytes, and the bare LF becomes CR LF.
TEST(LanguageText, a_file_only_read_is_decoded_and_its_lines_made_cr_lf) {
    std::string bytes;
    std::string reason;
    EncodingGuess found;
    ASSERT_TRUE(language_text_for_reading("\xEF\xBB\xBF"
                                          "A=" +
                                              utf8_file + "\n",
                                          bytes, reason, &found));
    EXPECT_EQ(found.encoding, FileEncoding::utf8_bom);
    EXPECT_EQ(found.evidence, Evidence::mark);
    EXPECT_EQ(bytes, "A=" + gbk_file + "\r\n");
}

// The section field is the value the section view must hold after classification. "before" means a
// line that is no header leaves it unchanged.
struct SectionCase {
    std::string name;
    std::string line;
    LineKind kind;
    std::string section;
};

class SectionHeader : public ::testing::TestWithParam<SectionCase> {};

TEST_P(SectionHeader, is_read_with_or_without_a_comment) {
    FileLine line;
    line.text = GetParam().line;
    std::string_view section = "before";
    classify_language_line(line, section);
    EXPECT_EQ(line.kind, GetParam().kind);
    EXPECT_EQ(section, GetParam().section);
}

// A header may be followed by spaces and a comment starting with ';' or '#'; any other trailing
// text makes the line an entry. In the last case the trail byte of the GBK pair 81 5D is ']', so
// the reader must step over whole pairs to find the closing bracket.
INSTANTIATE_TEST_SUITE_P(
    Cases, SectionHeader,
    ::testing::Values(
        SectionCase{"plain", "[Vendor7]", LineKind::section, "Vendor7"},
        SectionCase{"semicolon_comment", "[Vendor7] ;Updated 6.6", LineKind::section, "Vendor7"},
        SectionCase{"hash_comment", "[Name]   # note", LineKind::section, "Name"},
        SectionCase{"text_after_is_no_header", "[Name] text", LineKind::entry, "before"},
        SectionCase{"gbk_name_with_a_bracket_byte", "[\x81\x5D] ;x", LineKind::section,
                    "\x81\x5D"}),
    case_name);

} // namespace
