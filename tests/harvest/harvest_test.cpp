/*
 * Tests harvest_line and harvest_pair. harvest_line turns one source line and its translated line
 * into either a DictionaryEntry or a SkipReason. harvest_pair matches two whole files by key,
 * passes each result to a RecordMerge and keeps counts in a HarvestSummary. Cases are written in
 * UTF-8 and converted with gbk() before each call. Chinese results are converted back with
 * utf8_from_gbk, so expectations stay readable. The pair tests trace how keys match across
 * sections and which counter each line ends up in.
 */
#include "harvest.h"

#include "case_name.h"
#include "dictionary_files.h"

#include <gtest/gtest.h>

namespace {

// One line pair and what it must give. An empty chinese means a skip is expected, with reason as
// the expected cause; cases that expect a record ignore reason.
struct PairCase {
    std::string name;
    std::string source;
    std::string translated; // UTF-8 in the test, GBK in the file
    std::string english;
    std::string chinese; // UTF-8; empty when the pair is skipped
    SkipReason reason = SkipReason::empty_term;
};

class HarvestLine : public ::testing::TestWithParam<PairCase> {};

// Builds a case that expects a record. reason keeps its default and goes unread because chinese is
// not empty.
PairCase record(std::string name, std::string source, std::string translated, std::string english,
                std::string chinese) {
    return {std::move(name), std::move(source), std::move(translated), std::move(english),
            std::move(chinese)};
}

// Builds a case that expects a skip. Leaving english and chinese empty sends the test down the
// skip branch.
PairCase skipped(std::string name, std::string source, std::string translated, SkipReason reason) {
    return {std::move(name), std::move(source), std::move(translated), "", "", reason};
}

} // namespace

TEST_P(HarvestLine, learns_the_term_the_lookup_will_ask_for) {
    const auto result = harvest_line(GetParam().source, gbk(GetParam().translated.c_str()));
    if (GetParam().chinese.empty()) {
        ASSERT_TRUE(std::holds_alternative<SkipReason>(result));
        EXPECT_EQ(std::get<SkipReason>(result), GetParam().reason);
        return;
    }
    // On failure, prints the English name of the reason the line was skipped.
    ASSERT_TRUE(std::holds_alternative<DictionaryEntry>(result))
        << skip_reason_english(std::get<SkipReason>(result));
    EXPECT_EQ(std::get<DictionaryEntry>(result).english, GetParam().english);
    EXPECT_EQ(utf8_from_gbk(std::get<DictionaryEntry>(result).chinese), GetParam().chinese);
}

// Worked example: "&Open File..." against "打开文件(&O)..." gives "open file" and "打开文件". The
// accelerator is dropped in every bracket style and with a bare letter, and an ASCII or Chinese
// ellipsis and a tab shortcut are dropped too. A colon followed by a placeholder goes, but a colon
// that ends the value stays, as in "name:". A term still inside the translation is matched
// regardless of case, so OPEN counts for Open.
INSTANTIATE_TEST_SUITE_P(
    Pairs, HarvestLine,
    ::testing::Values(
        record("accelerator_and_ellipsis", "IDS_OPEN=&Open File...", "IDS_OPEN=打开文件(&O)...",
               "open file", "打开文件"),
        record("translated_marker_form", "IDS_OPEN=&Open File...", "IDS_OPEN=打开文件(&O)...",
               "open file", "打开文件"),
        record("placeholder_after_colon", "IDS_ERR=Error: %s", "IDS_ERR=错误: %s", "error", "错误"),
        record("fullwidth_colon_and_placeholder_go", "IDS_ERR=Error: %s", "IDS_ERR=错误：%s",
               "error", "错误"),
        record("quoted_value_with_spaces_around_the_equals", "OK_BUT = \"&OK\"",
               "OK_BUT = \"确定(&O)\"", "ok", "确定"),
        record("quoted_value", "Cancel=\"&Cancel\"", "Cancel=\"取消\"(&C)", "cancel", "取消"),
        skipped("leading_placeholder_cut_into_the_term", "IDS_N=%d files", "IDS_N=%d 个文件",
                SkipReason::fragment),
        skipped("piece_of_a_sentence", "IDS_C=Copying %d of %d files",
                "IDS_C=正在复制第 %d 个文件，共 %d 个", SkipReason::fragment),
        skipped("piece_of_a_hyphenated_phrase", "IDS_L=Two-factor login", "IDS_L=双重验证登录",
                SkipReason::fragment),
        skipped("placeholder_the_translation_lacks", "IDS_S=Saved %s", "IDS_S=已保存",
                SkipReason::fragment),
        record("square_bracket_marker", "IDS_F=&File", "IDS_F=文件[&F]", "file", "文件"),
        record("fullwidth_bracket_marker", "IDS_E=&Edit", "IDS_E=编辑（&E）", "edit", "编辑"),
        record("bare_letter_after_a_marked_english", "IDS_V=&View", "IDS_V=视图[V]", "view",
               "视图"),
        record("tab_shortcut_in_both_spellings", "IDS_O=&Open...\\tCtrl+O",
               "IDS_O=打开(&O)...\\tCtrl+O", "open", "打开"),
        record("real_tab_shortcut", "IDS_O=&Print\tCtrl+P", "IDS_O=打印(&P)\tCtrl+P", "print",
               "打印"),
        record("whole_short_value", "IDS_OK=OK", "IDS_OK=确定", "ok", "确定"),
        record("spaces_around_key", "Caption = Save As", "Caption = 另存为", "save as", "另存为"),
        record("marker_in_the_middle", "IDS_SEL=Select &All", "IDS_SEL=全选(&A)", "select all",
               "全选"),
        record("chinese_ellipsis_goes_with_the_english_one", "IDS_FIND=&Find...",
               "IDS_FIND=查找(&F)…", "find", "查找"),
        record("colon_in_the_term_stays", "IDS_NAME=Name:", "IDS_NAME=名称：", "name:", "名称："),
        skipped("empty_translation", "IDS_A=Open", "IDS_A=", SkipReason::no_translation),
        skipped("equal_to_source", "IDS_A=Open", "IDS_A=Open", SkipReason::untranslated),
        skipped("term_still_there", "IDS_A=Print", "IDS_A=Print 打印",
                SkipReason::term_in_translation),
        skipped("term_in_other_case", "IDS_A=Open", "IDS_A=OPEN 了",
                SkipReason::term_in_translation),
        skipped("only_surroundings_translated", "IDS_A=Open...", "IDS_A=...",
                SkipReason::no_translation),
        skipped("no_term", "IDS_A=", "IDS_A=空", SkipReason::empty_term)),
    case_name);

// Trace: the pairs are OPEN, OPEN2, the first SAVE, EXIT and SAME, which makes 5. The second SAVE
// lines are never paired, so "Save Later" gives nothing. IDS_ONLY_HERE is source_only and IDS_NEW
// is translated_only. OPEN and SAVE are added, SAME is untranslated, and OPEN2 and EXIT split
// conflicting and already between them without changing any record.
TEST(HarvestPair, pairs_first_lines_by_key_keeps_the_first_translation_and_counts) {
    const std::string source = "[Menu]\r\n"
                               "IDS_OPEN=&Open...\r\n"
                               "IDS_OPEN2=Open\r\n"
                               "IDS_SAVE=&Save\r\n"
                               "IDS_SAVE=Save Later\r\n"
                               "IDS_EXIT=E&xit\r\n"
                               "IDS_ONLY_HERE=Only\r\n"
                               "IDS_SAME=Same\r\n";
    const std::string translated = gbk("[Menu]\r\n"
                                       "IDS_OPEN=打开(&O)...\r\n"
                                       "IDS_OPEN2=开启\r\n"
                                       "IDS_SAVE=保存(&S)\r\n"
                                       "IDS_SAVE=以后保存\r\n"
                                       "IDS_EXIT=退出(&X)\r\n"
                                       "IDS_SAME=Same\r\n"
                                       "IDS_NEW=新的\r\n");
    // A record held before the harvest. New terms are appended after it, which is why open and
    // save sit at indexes 1 and 2.
    std::vector<DictionaryEntry> records{{"exit", "old"}};
    RecordMerge merge(records);
    HarvestSummary summary;
    harvest_pair(source, translated, merge, summary);

    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[1].english, "open");
    EXPECT_EQ(records[1].chinese, gbk("打开"));
    EXPECT_EQ(records[2].english, "save");
    EXPECT_EQ(records[2].chinese, gbk("保存"));
    EXPECT_EQ(summary.pairs, 5);
    EXPECT_EQ(summary.source_only, 1);
    EXPECT_EQ(summary.translated_only, 1);
    EXPECT_EQ(merge.summary().added, 2);
    EXPECT_EQ(merge.summary().conflicting, 1);
    EXPECT_EQ(merge.summary().already, 1);
    EXPECT_EQ(merge.summary().skipped[static_cast<size_t>(SkipReason::untranslated)], 1);
}

// The sections come in opposite orders in the two files. Keys still pair within their own section:
// Title gives open and save, and the two OK lines give one record between them.
TEST(HarvestPair, pairs_keys_repeated_in_several_sections_by_section) {
    const std::string source = "[Open]\r\nTitle=Open\r\nOK=OK\r\n"
                               "[Save]\r\nTitle=Save\r\nOK=OK\r\n";
    const std::string translated = gbk("[Save]\r\nTitle=保存\r\nOK=确定\r\n"
                                       "[Open]\r\nTitle=打开\r\nOK=确定\r\n");
    std::vector<DictionaryEntry> records;
    RecordMerge merge(records);
    HarvestSummary summary;
    harvest_pair(source, translated, merge, summary);

    // The records follow the source file's order, with open first, even though the translated file
    // starts with [Save].
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].english, "open");
    EXPECT_EQ(records[0].chinese, gbk("打开"));
    EXPECT_EQ(records[2].english, "save");
    EXPECT_EQ(records[2].chinese, gbk("保存"));
    EXPECT_EQ(summary.pairs, 4);
    EXPECT_EQ(merge.summary().conflicting, 0);
}

// The section names differ, but IDS_OPEN appears only once in each file, so the two lines still
// pair.
TEST(HarvestPair, a_key_once_in_each_file_pairs_across_renamed_sections) {
    std::vector<DictionaryEntry> records;
    RecordMerge merge(records);
    HarvestSummary summary;
    harvest_pair("[Menu]\r\nIDS_OPEN=&Open\r\n", gbk("[菜单]\r\nIDS_OPEN=打开(&O)\r\n"), merge,
                 summary);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].chinese, gbk("打开"));
}

// An inline comment both files end in alike is no part of the term.
TEST(HarvestPair, a_shared_inline_comment_is_left_out) {
    std::vector<DictionaryEntry> records;
    RecordMerge merge(records);
    HarvestSummary summary;
    // The trailing " ; menu item" matches on both sides and is removed before the terms are taken,
    // leaving open and 打开.
    harvest_pair("[M]\r\nA=Open ; menu item\r\n", gbk("[M]\r\nA=打开 ; menu item\r\n"), merge,
                 summary);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].english, "open");
    EXPECT_EQ(records[0].chinese, gbk("打开"));
}
