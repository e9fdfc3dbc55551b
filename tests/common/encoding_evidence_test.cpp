// Which encoding a file without a mark is in: both readings weighed, GBK's and
// UTF-8's, and how sure the decision is.

#include "encoding_evidence.h"
#include "gbk_codec.h"

#include "case_name.h"

#include <gtest/gtest.h>

namespace {

struct EvidenceCase {
    std::string name;
    std::string bytes;
    FileEncoding encoding;
    Evidence evidence;
};

std::string gbk(const std::string& utf8) {
    return gbk_from_utf8(utf8);
}

// Words whose GBK bytes happen to be valid UTF-8.
const char* const words_valid_in_utf8[] = {"模式", "系统", "全选", "目录", "停止",
                                           "通知", "页眉", "水印", "图片", "筛选"};

std::vector<EvidenceCase> evidence_cases() {
    std::vector<EvidenceCase> cases = {
        {"ascii", "Open=Open\r\n", FileEncoding::gbk, Evidence::plain},
        {"empty", "", FileEncoding::gbk, Evidence::plain},
        {"gbk_chinese", gbk("Open=打开\r\nSave=保存\r\n"), FileEncoding::gbk, Evidence::strong},
        {"gbk_words_that_are_all_valid_utf8",
         gbk("Title=系统\r\nMode=模式\r\nAll=全选\r\nDir=目录\r\nStop=停止\r\n"
             "Note=通知\r\nHead=页眉\r\nMark=水印\r\nPic=图片\r\nFilter=筛选\r\n"),
         FileEncoding::gbk, Evidence::strong},
        {"utf8_chinese", "Open=打开\r\n", FileEncoding::utf8, Evidence::strong},
        {"utf8_one_chinese_character", "Yes=是\r\n", FileEncoding::utf8, Evidence::strong},
        {"utf8_latin", "Cafe=café naïve Größe\r\n", FileEncoding::utf8, Evidence::strong},
        {"utf8_russian", "Open=Открыть\r\n", FileEncoding::utf8, Evidence::strong},
        {"utf8_punctuation", "More=More…\r\nQuote=“a”\r\n", FileEncoding::utf8, Evidence::strong},
        {"utf8_with_a_stray_latin1_byte",
         "A=打开\r\nB=保存\r\nC=关闭\r\nD=文件\r\nE=编辑\r\nF=帮助\r\nG=caf\xE9\r\n",
         FileEncoding::utf8, Evidence::strong},
        {"utf8_cut_at_the_end", "A=文件\xE6\x96", FileEncoding::gbk, Evidence::strong},
        // Both readings make sense: "茅" in GBK is "é" in UTF-8.
        {"a_lone_character_both_read", gbk("Name=茅\r\n"), FileEncoding::gbk, Evidence::weak},
    };
    for (const char* word : words_valid_in_utf8)
        cases.push_back({std::string("gbk_word_") + std::to_string(cases.size()),
                         gbk(std::string("Title=") + word + "\r\nOpen=Open\r\n"), FileEncoding::gbk,
                         Evidence::strong});
    return cases;
}

class EvidenceTest : public ::testing::TestWithParam<EvidenceCase> {};

TEST_P(EvidenceTest, decides_as_both_readings_say) {
    const EvidenceCase& c = GetParam();
    const EncodingGuess guess = guess_file_encoding(c.bytes);
    EXPECT_EQ(guess.encoding, c.encoding);
    EXPECT_EQ(guess.evidence, c.evidence);
}

// Fed in pieces of every size, the evidence is the same as read whole.
TEST_P(EvidenceTest, the_same_in_blocks_of_any_size) {
    const EvidenceCase& c = GetParam();
    for (size_t size : {1, 2, 3, 5, 7}) {
        EncodingEvidence evidence;
        for (size_t at = 0; at < c.bytes.size(); at += size)
            evidence.feed(std::string_view(c.bytes).substr(at, size));
        const EncodingGuess guess = evidence.finish();
        EXPECT_EQ(guess.encoding, c.encoding) << size;
        EXPECT_EQ(guess.evidence, c.evidence) << size;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, EvidenceTest, ::testing::ValuesIn(evidence_cases()), case_name);

TEST(Evidence, a_mark_decides) {
    EXPECT_EQ(guess_file_encoding("\xEF\xBB\xBF" + gbk("A=系统")).encoding, FileEncoding::utf8_bom);
    EXPECT_EQ(guess_file_encoding(std::string("\xFF\xFE"
                                              "A\0",
                                              4))
                  .evidence,
              Evidence::mark);
}

// UTF-16 without a mark has a zero byte in most units: keys, "=" and line ends.
TEST(Evidence, utf16_without_a_mark_is_told_by_its_zeros) {
    const std::string le = std::string("K\0=\0\x53\x62\x00\x5F\r\0\n\0", 12) +
                           std::string("B\0=\0\x00\x4E\r\0\n\0", 10);
    const std::string be = std::string("\0K\0=\x62\x53\x5F\x00\0\r\0\n", 12) +
                           std::string("\0B\0=\x4E\x00\0\r\0\n", 10);
    EXPECT_EQ(guess_file_encoding(le).encoding, FileEncoding::utf16le);
    EXPECT_EQ(guess_file_encoding(be).encoding, FileEncoding::utf16be);
    // A stray NUL in a GBK or ASCII file is no such pattern.
    EXPECT_EQ(guess_file_encoding(std::string("A=1\0\r\nB=2\r\n", 11)).encoding, FileEncoding::gbk);
}

TEST(Evidence, weak_evidence_takes_the_neighbours_encoding_and_says_so) {
    const std::string both = gbk("Name=茅\r\n");
    const EncodingGuess guess = guess_file_encoding(both, FileEncoding::utf8);
    EXPECT_EQ(guess.encoding, FileEncoding::utf8);
    EXPECT_TRUE(guess.from_neighbour);
    EXPECT_NE(weak_evidence_note(guess).find("UTF-8"), std::string::npos);
    // Strong evidence is not swayed.
    EXPECT_EQ(guess_file_encoding(gbk("Title=系统\r\n"), FileEncoding::utf8).encoding,
              FileEncoding::gbk);
    EXPECT_TRUE(weak_evidence_note(guess_file_encoding(gbk("Title=系统\r\n"))).empty());
}

TEST(Evidence, the_users_word_is_taken_as_it_is) {
    const EncodingGuess guess =
        decide_file_encoding("Open=打开\r\n", {FileEncoding::gbk, std::nullopt});
    EXPECT_EQ(guess.encoding, FileEncoding::gbk);
    EXPECT_EQ(guess.evidence, Evidence::asked);
}

// A GBK file of Chinese settles within its first lines, so a large one is not read
// through to decide.
TEST(Evidence, gbk_chinese_settles_early) {
    EncodingEvidence evidence;
    for (int i = 0; i < 40 && !evidence.settled(); ++i)
        evidence.feed(gbk("Open=打开文件并保存\r\n"));
    EXPECT_TRUE(evidence.settled());
    EXPECT_EQ(evidence.finish().encoding, FileEncoding::gbk);
}

} // namespace
