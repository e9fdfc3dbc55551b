/*
 * Checks auto_translate, which rewrites text made of CRLF-separated lines using a DictionaryIndex
 * and reports progress through a PassProgress. Lines are taken in groups of three, and only the
 * second line of each group is translated. For that line the term is found as in extract_term and
 * looked up. Every whole-word, case-insensitive occurrence of it in the value is replaced, while
 * the key and everything before the '=' stay. Each output line gets a CRLF, including the empty
 * piece after a final CRLF. Separate tests record progress calls and build the index from a
 * dictionary file.
 */
#include "case_name.h"
#include "dictionary_files.h"
#include "translation_pass.h"

namespace {

// records become a fresh index for the case, content is the input text and result is the exact
// expected output.
struct PassCase {
    const char* name;
    std::vector<DictionaryEntry> records;
    std::string content;
    std::string result;
};

void PrintTo(const PassCase& c, std::ostream* out) {
    *out << c.name;
}

class AutoTranslate : public ::testing::TestWithParam<PassCase> {};

// Records are added in order. The empty_translation case shows that the first translation added
// for an English key is the one kept, and that an empty one leaves the term as it was.
DictionaryIndex index_of(const std::vector<DictionaryEntry>& records) {
    DictionaryIndex index;
    for (const DictionaryEntry& record : records)
        index.add(record.english, record.chinese);
    return index;
}

// Keys are lower case, yet they match "Open" or "Print" in the text, so lookup ignores case.
// "none)" matches the term that "(None)" yields, trailing parenthesis included.
const std::vector<DictionaryEntry> common_terms{{"open file", gbk("打开文件")},
                                                {"save as", gbk("另存为")},
                                                {"print", gbk("打印")},
                                                {"open", gbk("打开")},
                                                {"none)", gbk("无")}};

} // namespace

TEST_P(AutoTranslate, gives_the_translated_content) {
    NoProgress progress;
    // Each run builds its index anew, so cases share no dictionary state.
    EXPECT_EQ(auto_translate(GetParam().content, index_of(GetParam().records), progress),
              GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(
    Contents, AutoTranslate,
    ::testing::Values(
        PassCase{"three_line_group", common_terms,
                 "IDS_OPEN=&Open File...\r\nIDS_OPEN=&Open File...\r\n",
                 "IDS_OPEN=&Open File...\r\nIDS_OPEN=&" + gbk("打开文件") + "...\r\n\r\n"},
        PassCase{"only_translation_lines_change", common_terms,
                 "A=Open\r\nB=Open\r\nC=Open\r\nD=Open\r\nE=Open\r\nF=Open\r\nG=Open",
                 "A=Open\r\nB=" + gbk("打开") + "\r\nC=Open\r\nD=Open\r\nE=" + gbk("打开") +
                     "\r\nF=Open\r\nG=Open\r\n"},
        PassCase{"translation_line_without_equals_copied", common_terms, "x\r\nOpen File\r\n",
                 "x\r\nOpen File\r\n\r\n"},
        PassCase{"spaces_around_equals_stay", common_terms, "s\r\nCaption = Save As",
                 "s\r\nCaption = " + gbk("另存为") + "\r\n"},
        PassCase{"key_untouched", common_terms, "s\r\nOpen=Open",
                 "s\r\nOpen=" + gbk("打开") + "\r\n"},
        PassCase{"every_occurrence_in_any_case", common_terms, "s\r\nK=Print, print preview",
                 "s\r\nK=" + gbk("打印") + ", " + gbk("打印") + " preview\r\n"},
        PassCase{"unknown_term_replaces_itself", common_terms, "s\r\nK=Text, text",
                 "s\r\nK=Text, Text\r\n"},
        PassCase{"only_first_equals_splits", {{"b=c", "X"}}, "s\r\nA=B=C\r\n", "s\r\nA=X\r\n\r\n"},
        PassCase{"empty_value_stays_empty", {{"", "X"}}, "s\r\nK=\r\n", "s\r\nK=\r\n\r\n"},
        PassCase{"empty_translation_keeps_the_term",
                 {{"open", ""}, {"open", gbk("打开")}},
                 "s\r\nK=open",
                 "s\r\nK=open\r\n"},
        PassCase{"term_with_last_byte_kept", common_terms, "s\r\nK=(None)",
                 "s\r\nK=(" + gbk("无") + "\r\n"},
        PassCase{"one_line_gets_its_line_end", common_terms, "a", "a\r\n"},
        PassCase{"content_ending_in_cr_lf_gets_one_more", common_terms, "a\r\n", "a\r\n\r\n"},
        PassCase{"lone_cr_and_lf_stay_inside_lines", common_terms, "s\nt\r\nK=Open\rx",
                 "s\nt\r\nK=" + gbk("打开") + "\rx\r\n"},
        PassCase{"gbk_key_and_value_pass_through", common_terms, gbk("源\r\n键=打开文件"),
                 gbk("源\r\n键=打开文件\r\n")},
        PassCase{"empty_content_stays_empty", common_terms, "", ""},
        // Whole occurrences only: never inside a longer English word or a character.
        PassCase{"not_inside_a_word",
                 {{"no", gbk("否")}},
                 "s\r\nK=No, it's not made for kids",
                 "s\r\nK=" + gbk("否") + ", it's not made for kids\r\n"},
        PassCase{"not_inside_a_word_of_a_shortcut",
                 {{"r", "R"}},
                 "s\r\nK=R&eplace...\tCtrl+H",
                 "s\r\nK=R&eplace...\tCtrl+H\r\n"},
        PassCase{
            "not_inside_a_path", {{"c", "X"}}, "s\r\nK=C:\\unpacked", "s\r\nK=X:\\unpacked\r\n"},
        PassCase{"repeats_that_run_into_a_word",
                 {{"abab", gbk("甲乙")}},
                 "s\r\nK=abab.abababab",
                 "s\r\nK=" + gbk("甲乙") + ".abababab\r\n"},
        // 關閉 in GBK is E9 97 E9 50: "P" is the second byte of 閉.
        PassCase{"not_inside_a_gbk_character",
                 {{"p", "X"}},
                 "s\r\nK=\xE9\x97\xE9P",
                 "s\r\nK=\xE9\x97\xE9P\r\n"},
        PassCase{"next_to_chinese_is_whole", common_terms, gbk("s\r\nK=点Open打开"),
                 gbk("s\r\nK=点打开打开\r\n")}),
    case_name);

namespace {

// Records each call as text, so a test can compare both the order and the values of progress
// reports.
class RecordedProgress : public PassProgress {
public:
    void set_maximum(long maximum) override { calls.push_back("max " + std::to_string(maximum)); }
    void set_position(long position) override { calls.push_back("at " + std::to_string(position)); }
    std::vector<std::string> calls;
};

} // namespace

// "a\r\nb=Open\r\n" splits into "a", "b=Open" and an empty line. So the maximum is 3, the position
// advances once per line, and it is reset to 0 at the end.
TEST(AutoTranslateProgress, counts_every_line_and_ends_at_zero) {
    RecordedProgress progress;
    auto_translate("a\r\nb=Open\r\n", index_of(common_terms), progress);
    EXPECT_EQ(progress.calls, (std::vector<std::string>{"max 3", "at 1", "at 2", "at 3", "at 0"}));
}

// Empty content is a special case: no lines, no CRLF added and no progress calls at all.
TEST(AutoTranslateProgress, empty_content_reports_nothing) {
    RecordedProgress progress;
    EXPECT_EQ(auto_translate("", index_of(common_terms), progress), "");
    EXPECT_TRUE(progress.calls.empty());
}

class AutoTranslateFromFile : public TemporaryDirectory {};

TEST_F(AutoTranslateFromFile, dictionary_file_drives_the_pass) {
    // The file repeats "exit" and gives "help" an empty translation. The expected output shows
    // that the first "exit" wins and that Help stays untranslated.
    const std::string file = dictionary_file(
        "default.edb", {{"exit", gbk("退出")}, {"exit", gbk("离开")}, {"help", ""}});
    DictionaryIndex index;
    Failure error;
    // ASSERT ends the test here if loading fails, and the loader's message is streamed into the
    // failure output.
    ASSERT_EQ(load_dictionary_index(file, index, error), DictionaryLoad::loaded) << error.message();
    NoProgress progress;
    // The six lines form the groups (a, X=Exit, empty) and (b, Y=Help, empty), so only the X and Y
    // lines are translation lines.
    EXPECT_EQ(auto_translate("a\r\nX=Exit\r\n\r\nb\r\nY=Help\r\n", index, progress),
              "a\r\nX=" + gbk("退出") + "\r\n\r\nb\r\nY=Help\r\n\r\n");
}
