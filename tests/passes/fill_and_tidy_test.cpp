#include "case_name.h"
#include "dictionary_files.h"
#include "fill_pass.h"
#include "tidy_pass.h"

#include <iterator>
#include <random>

namespace {

// The pass as a chain runs it when its input cannot be read twice: holding every
// line until the last has come, fed in blocks of `block` bytes.
std::string fill_holding_input(const std::string& content, size_t block) {
    FillPass pass;
    TextSink out;
    NoProgress progress;
    LineFeed feed(pass, out, progress);
    for (size_t at = 0; at < content.size(); at += block)
        feed.feed(std::string_view(content).substr(at, block));
    feed.finish();
    return out.take();
}

// Both ways of running the pass give the expected bytes: shown the input ahead, as
// the window and a named file are, and holding it, as a chain is.
void expect_filled(const std::string& content, const std::string& expected) {
    NoProgress progress;
    EXPECT_EQ(fill_repeated_lines(content, progress), expected) << "shown the input ahead";
    EXPECT_EQ(fill_holding_input(content, 3), expected) << "holding it, in small blocks";
    EXPECT_EQ(fill_holding_input(content, 1 << 20), expected) << "holding it, in one block";
}

} // namespace

TEST(FillPass, a_repeated_english_takes_the_first_translation_in_file_order) {
    const std::string content = gbk("A=Cancel\r\nA=Cancel\r\n\r\n"
                                    "B=Cancel\r\nB=取消\r\n\r\n"
                                    "C=Cancel\r\nC=撤销\r\n\r\n"
                                    "D=Cancel\r\nD=Cancel\r\n\r\n"
                                    "E=cancel\r\nE=cancel\r\n\r\n"
                                    "F=OK\r\nF=OK\r\n");
    const std::string expected = gbk("A=Cancel\r\nA=取消\r\n\r\n"
                                     "B=Cancel\r\nB=取消\r\n\r\n"
                                     "C=Cancel\r\nC=撤销\r\n\r\n"
                                     "D=Cancel\r\nD=取消\r\n\r\n"
                                     "E=cancel\r\nE=cancel\r\n\r\n"
                                     "F=OK\r\nF=OK\r\n\r\n");
    expect_filled(content, expected);
}

TEST(FillPass, key_part_stays_its_own_and_the_value_must_match_exactly) {
    const std::string content = gbk("[A]\r\n[A]\r\n\r\n"
                                    "X=Open\r\nX=打开\r\n\r\n"
                                    "Long Key = Open\r\nLong Key = Open\r\n\r\n"
                                    "Other Key =Open\r\nOther Key =Open\r\n\r\n");
    const std::string expected = gbk("[A]\r\n[A]\r\n\r\nX=Open\r\nX=打开\r\n\r\n"
                                     "Long Key = Open\r\nLong Key = Open\r\n\r\n"
                                     "Other Key =Open\r\nOther Key =打开\r\n\r\n\r\n");
    expect_filled(content, expected);
}

// Holding its input, the pass keeps it in blocks of several megabytes: lines read
// back across block boundaries (empty lines and a line longer than a block among
// them) come out as they went in, and the last group still teaches the first, as
// it does when the pass is shown the input ahead.
TEST(FillPass, lines_across_its_storage_blocks_come_back_whole) {
    std::string content = gbk("A=Last\r\nA=Last\r\n\r\n");
    std::string expected = gbk("A=Last\r\nA=最后\r\n\r\n");
    for (int i = 0; content.size() < (40u << 20); ++i) {
        const std::string value = i % 1000 == 7 ? std::string(17u << 20, 'x') : std::to_string(i);
        const std::string group = "K" + std::to_string(i) + "=" + value + "\r\nK" +
                                  std::to_string(i) + "=" + value + "\r\n\r\n";
        content += group;
        expected += group;
    }
    content += gbk("Z=Last\r\nZ=最后\r\n");
    expected += gbk("Z=Last\r\nZ=最后\r\n\r\n");
    EXPECT_TRUE(fill_holding_input(content, 1 << 20) == expected);
    NoProgress progress;
    EXPECT_TRUE(fill_repeated_lines(content, progress) == expected);
}

TEST(FillPass, empty_content_gives_nothing) {
    NoProgress progress;
    EXPECT_EQ(fill_repeated_lines("", progress), "");
}

namespace {

struct TidyCase {
    const char* name;
    const char* line;
    const char* tidied;
};

class TidyLine : public ::testing::TestWithParam<TidyCase> {};

} // namespace

TEST_P(TidyLine, mends_the_marker_for_a_chinese_menu) {
    EXPECT_EQ(utf8_from_gbk(tidy_accelerator(gbk(GetParam().line))), GetParam().tidied);
}

TEST_P(TidyLine, twice_is_once) {
    const std::string once = tidy_accelerator(gbk(GetParam().line));
    EXPECT_EQ(tidy_accelerator(once), once);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, TidyLine,
    ::testing::Values(
        TidyCase{"marker_inside_a_real_tab_shortcut", "Exit\tAlt+F(&x)4", "Exit(&X)\tAlt+F4"},
        TidyCase{"marker_inside_a_backslash_t_shortcut", "K=Exit\\tAlt+F(&x)4",
                 "K=Exit(&X)\\tAlt+F4"},
        TidyCase{"shortcut_after_an_ellipsis", "Open...\tCtrl+O(&O)", "Open(&O)...\tCtrl+O"},
        TidyCase{"marker_before_plus_signs", "Zoom In\tCtrl(&I)++", "Zoom In(&I)\tCtrl++"},
        TidyCase{"inside_closing_parentheses",
                 "Sync interval (minutes(&i)):", "Sync interval (minutes)(&I):"},
        TidyCase{"chinese_before_the_marker", "K=退出\tAlt+F(&x)4", "K=退出(&X)\tAlt+F4"},
        TidyCase{"right_line_untouched", "K=打开(&O)...\tCtrl+O", "K=打开(&O)...\tCtrl+O"},
        TidyCase{"letter_upper_cased_in_place", "K=Exit(&x)", "K=Exit(&X)"},
        TidyCase{"no_marker", "K=Tom & Jerry", "K=Tom & Jerry"},
        TidyCase{"marker_followed_by_words_stays", "Zoom(&1)&100%", "Zoom(&1)&100%"},
        TidyCase{"marker_behind_a_closing_quote", "OK_BUT = \"确定\"(&o)  ",
                 "OK_BUT = \"确定(&O)\"  "},
        TidyCase{"marker_behind_a_quoted_shortcut", "New=\"新建\tCtrl+N\"(&N)",
                 "New=\"新建(&N)\tCtrl+N\""},
        TidyCase{"marker_inside_quotes_stays", "K=\"确定(&O)\"", "K=\"确定(&O)\""},
        TidyCase{"inside_brackets_before_a_sign_shortcut", "Zoom in (more(&i))\t+",
                 "Zoom in (more)(&I)\t+"},
        TidyCase{"inside_brackets_before_a_digit_shortcut", "k=Zoom (more(&i))\\t1",
                 "k=Zoom (more)(&I)\\t1"},
        TidyCase{"inside_brackets_before_a_word_shortcut", "k=Options (more(&o))\tDel",
                 "k=Options (more)(&O)\tDel"},
        TidyCase{"inside_brackets_before_a_backslash_t_shortcut", "k=Options (more(&o))\\tCtrl+O",
                 "k=Options (more)(&O)\\tCtrl+O"}),
    case_name);

// A carried line's marker letter is its translator's: tidy moves the marker where it
// must but keeps the case; on other lines the letter is upper-cased.
TEST(TidyPass, keeps_the_letter_case_of_a_carried_line) {
    LineOrigins origins;
    origins.set(2, LineOrigin::carried);
    TidyPass pass(&origins);
    NoProgress progress;
    EXPECT_EQ(run_line_pass("A=Exit\tAlt+F(&x)4\r\nA=\xCD\xCB\xB3\xF6\tAlt+F(&x)4", pass, progress),
              "A=Exit(&X)\tAlt+F4\r\nA=\xCD\xCB\xB3\xF6(&x)\tAlt+F4\r\n");
}

// A short line is looked at as a whole, a long one byte by byte: the same line behind
// bytes that change nothing gives the same marker mended the same way.
TEST(TidyLine, a_short_line_and_the_same_line_made_long_agree) {
    const std::string pieces[] = {"(",   "&",  ")",  "a", "Z",        "5",       " ",
                                  "...", "\t", "\"", "]", "\xA3\xBA", "\xB4\xF2"};
    const std::string padding(49, 'x'); // past the longest short line
    std::mt19937 random(9);
    for (int round = 0; round < 20000; ++round) {
        std::string line;
        while (line.size() < 16 + random() % 49) {
            const size_t piece = random() % 4 == 0 ? random() % 3 : random() % std::size(pieces);
            line += pieces[piece];
        }
        ASSERT_EQ(padding + tidy_accelerator(line, false), tidy_accelerator(padding + line, false))
            << line;
    }
}
