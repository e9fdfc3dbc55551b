/*
 * Tests carrying an older release's translations into new content laid out in groups of three
 * lines: English, translation, empty separator. reuse_translations matches each group against a
 * PreviousRelease built from the old English and translation files, first by section and key, then
 * by English alone, then by similar English. It writes what it may onto the translation line and
 * fills a ReuseReport with counts and review lines. carried_value dresses an old translation for a
 * new English value. LineOrigins and WrittenLines record which translation lines came from the
 * translator, the passes or reuse, and later passes leave carried lines alone.
 */
#include "case_name.h"
#include "dictionary_files.h"
#include "fill_pass.h"
#include "glossary_hints.h"
#include "line_origins.h"
#include "previous_release.h"
#include "reuse_pass.h"
#include "translation_pass.h"

namespace {

// How an old translation is dressed in front of a new English value.
struct DressCase {
    const char* name;
    const char* old_english;
    const char* old_translation; // UTF-8 here, GBK in the files
    const char* new_english;
    // The value carried_value is expected to produce, in UTF-8 like the other texts of the case.
    const char* carried;
};

class CarriedValue : public ::testing::TestWithParam<DressCase> {};

} // namespace

// The same English is carried byte for byte; a changed one is dressed as it is.
TEST_P(CarriedValue, is_the_old_translation_or_dressed_as_the_new_english) {
    const DressCase& c = GetParam();
    // The case's translation is converted to GBK on the way in and the result back to UTF-8, so
    // the table reads as UTF-8 while the call sees file bytes.
    EXPECT_EQ(utf8_from_gbk(carried_value(c.old_english, gbk(c.old_translation), c.new_english)),
              c.carried);
}

// Traced: from "&File" to "F&ile" the marker letter changes, so the square-bracket marker gives
// way to "(&I)". From "E&xit" to "E&xit" the letter is the same, so the translator's lower-case x
// stays. When the new English writes "\\t", the carried shortcut is written that way too.
INSTANTIATE_TEST_SUITE_P(
    Dressing, CarriedValue,
    ::testing::Values(
        DressCase{"our_own_style_stays", "&File", "文件(&F)", "&File", "文件(&F)"},
        DressCase{"square_brackets_kept", "&File", "文件[&F]", "&File", "文件[&F]"},
        DressCase{"fullwidth_brackets_kept", "&Edit", "编辑（&E）", "&Edit", "编辑（&E）"},
        DressCase{"bare_ampersand_kept", "&Edit", "&编辑", "&Edit", "&编辑"},
        DressCase{"bare_ampersand_at_the_end_kept", "Fish&", "鱼&", "Fish&", "鱼&"},
        DressCase{"text_after_a_tab_kept", "Size\tBytes", "大小\t字节", "Size\tBytes",
                  "大小\t字节"},
        DressCase{"escaped_ampersand_before_a_marker", "Save && &Exit", "保存并退出(&E)",
                  "Save && Exit(&E)", "保存并退出(&E)"},
        DressCase{"a_changed_marker_letter_changes_the_marker", "&File", "文件[&F]", "F&ile",
                  "文件(&I)"},
        DressCase{"bracketed_bare_letter_kept", "&View", "视图[V]", "&View", "视图[V]"},
        DressCase{"new_english_after_accel", "&Open...", "打开(&O)...", "Open(&O)...",
                  "打开(&O)..."},
        DressCase{"letter_of_the_new_english", "&Open", "打开(&O)", "O&pen", "打开(&P)"},
        DressCase{"a_translation_without_a_marker_stays_so", "E&xit", "退出", "E&xit", "退出"},
        DressCase{"translators_case_of_the_same_letter_stays", "E&xit", "退出(&x)", "E&xit",
                  "退出(&x)"},
        DressCase{"marker_dropped_when_the_english_has_none", "&Close", "关闭(&C)", "Close",
                  "关闭"},
        DressCase{"marker_after_the_ellipsis_kept", "&Print...", "打印...(&P)", "&Print...",
                  "打印...(&P)"},
        DressCase{"fullwidth_colon_kept", "&Name:", "名称(&N)：", "&Name:", "名称(&N)："},
        DressCase{"new_ending_taken_when_the_english_changed_it", "Save", "保存", "Save...",
                  "保存..."},
        DressCase{"real_tab_shortcut_from_the_new_english", "&Open\tCtrl+O", "打开(&O)\tCtrl+O",
                  "&Open\tCtrl+Shift+O", "打开(&O)\tCtrl+Shift+O"},
        DressCase{"real_tab_of_the_translation_kept", "&Save\\tCtrl+S", "保存(&S)\tCtrl+S",
                  "&Save\\tCtrl+S", "保存(&S)\tCtrl+S"},
        DressCase{"backslash_t_shortcut_as_the_file_writes_it", "&Save\\tCtrl+S",
                  "保存(&S)\tCtrl+S", "&Save\\tCtrl+Shift+S", "保存(&S)\\tCtrl+Shift+S"},
        DressCase{"marker_out_of_the_shortcut_accel_made", "E&xit\tAlt+F4", "退出(&X)\tAlt+F4",
                  "Exit\tAlt+F(&x)4", "退出(&X)\tAlt+F4"},
        DressCase{"literal_ampersands_stay", "Tom && Jerry", "汤姆&&杰瑞", "Tom && Jerry",
                  "汤姆&&杰瑞"},
        DressCase{"quoted_translation_kept", " \"&OK\"", " \"确定\"", " \"OK(&O)\"", " \"确定\""},
        DressCase{"marker_outside_the_quotes_kept", "\"&OK\"", "\"确定\"(&O)", "\"OK(&O)\"",
                  "\"确定\"(&O)"},
        DressCase{"quotes_of_the_new_english", "&OK", "确定", " \"OK(&O)\"", " \"确定(&O)\""},
        DressCase{"shortcut_inside_the_quotes", "\"&New\tCtrl+N\"", "\"新建\tCtrl+N\"",
                  "\"New(&N)\tCtrl+Shift+N\"", "\"新建(&N)\tCtrl+Shift+N\""}),
    case_name);

namespace {

// The old English file. "Close=Close" stands under three sections, and "Quit" is another key with
// the same English, so a lookup by English meets several old translations.
const char* const old_source = "[Menu]\r\n"
                               "IDS_FILE=&File\r\n"
                               "IDS_OPEN=&Open...\tCtrl+O\r\n"
                               "IDS_HELP=PhotoBox 4 &Help\r\n"
                               "IDS_EXPORT=Export as PNG...\r\n"
                               "IDS_SAVED=Saved %s\r\n"
                               "[Dialog]\r\n"
                               "Close=Close\r\n"
                               "[About]\r\n"
                               "Close=Close\r\n"
                               "[Print]\r\n"
                               "Close=Close\r\n"
                               "Quit=Close\r\n"
                               "OK=OK\r\n";
// Line for line with old_source. "Close" is translated one way twice and "结束" once, "Quit=OK"
// leaves a translation in English, and "IDS_SAVED" drops its "%s".
const char* const old_translation = "[Menu]\r\n"
                                    "IDS_FILE=文件[&F]\r\n"
                                    "IDS_OPEN=打开(&O)...\tCtrl+O\r\n"
                                    "IDS_HELP=PhotoBox 4 帮助(&H)\r\n"
                                    "IDS_EXPORT=导出为 PNG...\r\n"
                                    "IDS_SAVED=已保存\r\n"
                                    "[Dialog]\r\n"
                                    "Close=关闭\r\n"
                                    "[About]\r\n"
                                    "Close=关闭\r\n"
                                    "[Print]\r\n"
                                    "Close=结束\r\n"
                                    "Quit=OK\r\n"
                                    "OK=OK\r\n";

std::string three_lines(const std::string& lines) {
    std::string out;
    size_t start = 0;
    for (size_t end; (end = lines.find("\r\n", start)) != std::string::npos; start = end + 2) {
        const std::string line = lines.substr(start, end - start);
        out += line + "\r\n" + line + "\r\n\r\n";
    }
    return out;
}

struct Reused {
    std::string content;
    ReuseReport report;
};

// Each call builds its own PreviousRelease and report, so tests do not share counts.
Reused reuse(const std::string& new_lines) {
    const PreviousRelease previous(old_source, gbk(old_translation));
    Reused result;
    NoProgress progress;
    result.content = reuse_translations(three_lines(new_lines), previous, result.report, progress);
    return result;
}

// The translation line of the nth group (from 0), in UTF-8.
std::string translation_of(const Reused& reused, int group) {
    // Skips group*3+1 lines to reach the translation line; the content must hold that many lines.
    size_t start = 0;
    for (int line = 0; line < group * 3 + 1; ++line)
        start = reused.content.find("\r\n", start) + 2;
    return utf8_from_gbk(reused.content.substr(start, reused.content.find("\r\n", start) - start));
}

} // namespace

// "File(&F)" is how the accelerator pass writes "&File", so the key and English still match. The
// old translation is taken as it stands, square brackets included, and nothing is listed for
// review.
TEST(ReusePass, same_key_and_english_takes_the_old_translation_as_it_stands) {
    const Reused reused = reuse("[Menu]\r\nIDS_FILE=File(&F)\r\nIDS_OPEN=&Open...\tCtrl+O\r\n");
    EXPECT_EQ(translation_of(reused, 1), "IDS_FILE=文件[&F]");
    EXPECT_EQ(translation_of(reused, 2), "IDS_OPEN=打开(&O)...\tCtrl+O");
    EXPECT_EQ(reused.report.by_key, 2);
    EXPECT_TRUE(reused.report.lines.empty());
}

TEST(ReusePass, same_english_under_another_key_takes_the_most_frequent_translation) {
    const Reused reused = reuse("[Toolbar]\r\nTB_FILE=file\r\nTB_CLOSE=Close...\r\n");
    EXPECT_EQ(translation_of(reused, 1), "TB_FILE=文件");
    EXPECT_EQ(translation_of(reused, 2), "TB_CLOSE=关闭...");
    EXPECT_EQ(reused.report.by_english, 2);
    ASSERT_EQ(reused.report.lines.size(), 1u);
    EXPECT_EQ(reused.report.lines[0].kind, ReviewLine::Kind::conflict);
    EXPECT_EQ(reused.report.lines[0].line, 8);
    EXPECT_NE(reused.report.lines[0].message.find("结束"), std::string::npos);
    EXPECT_EQ(reused.report.to_review, 1);
}

TEST(ReusePass, a_translation_left_as_english_counts_only_without_another) {
    // The only old translation of "OK" is the English itself, and with nothing else to choose it
    // is still carried and counted by English.
    const Reused reused = reuse("[New]\r\nA=OK\r\n");
    EXPECT_EQ(translation_of(reused, 1), "A=OK");
    EXPECT_EQ(reused.report.by_english, 1);
}

// At least 0.8 alike with the same placeholders: the suggestion is written and listed
// for the translator to confirm; less alike, the line keeps its English.
TEST(ReusePass, changed_english_gets_its_suggestion_written_and_listed) {
    // "4" to "5" is a small change, so the old translation is suggested, and the number it held
    // verbatim changes with the English. Adding "Online" makes the English too unlike, and the
    // line keeps its English.
    const Reused reused = reuse("[Menu]\r\nIDS_HELP=PhotoBox 5 &Help\r\n");
    EXPECT_EQ(translation_of(reused, 1), "IDS_HELP=PhotoBox 5 帮助(&H)");
    EXPECT_EQ(translation_of(reuse("[Menu]\r\nIDS_HELP=PhotoBox 5 Online &Help\r\n"), 1),
              "IDS_HELP=PhotoBox 5 Online &Help");
    ASSERT_EQ(reused.report.lines.size(), 1u);
    const ReviewLine& line = reused.report.lines[0];
    EXPECT_EQ(line.kind, ReviewLine::Kind::changed);
    EXPECT_EQ(utf8_from_gbk(line.suggestion), "PhotoBox 5 帮助(&H)");
    EXPECT_EQ(reused.report.changed, 1);
}

TEST(ReusePass, new_key_is_listed_with_the_translation_of_a_similar_english) {
    // Neither key is in the old files, so both lines keep their English and are counted as added.
    // The JPG line is listed with the PNG line's translation at similarity 85; "Sync" resembles
    // nothing and gets an empty suggestion.
    const Reused reused = reuse("[Menu]\r\nIDS_EXPORT_JPG=Export as JPG...\r\nIDS_SYNC=Sync\r\n");
    EXPECT_EQ(translation_of(reused, 1), "IDS_EXPORT_JPG=Export as JPG...");
    ASSERT_EQ(reused.report.lines.size(), 2u);
    EXPECT_EQ(reused.report.lines[0].kind, ReviewLine::Kind::added);
    // The name the old English held verbatim changes in the suggestion too.
    EXPECT_EQ(utf8_from_gbk(reused.report.lines[0].suggestion), "导出为 JPG...");
    ASSERT_EQ(reused.report.lines[0].suggestions.size(), 1u);
    EXPECT_EQ(reused.report.lines[0].suggestions[0].old_english, "Export as PNG...");
    EXPECT_EQ(reused.report.lines[0].suggestions[0].similarity, 85);
    EXPECT_EQ(reused.report.lines[1].suggestion, "");
    EXPECT_EQ(reused.report.added, 2);
}

// Up to three suggestions, the most alike first, none less than half alike; a
// changed line keeps its old English and translation for the window to show.
TEST(ReusePass, new_and_changed_lines_list_up_to_three_suggestions) {
    // Four old English lines share "Open the file" and differ at the end, and "Quit" stands alone,
    // so the new lines have several near matches each.
    const PreviousRelease previous(
        "A=Open the file\r\nB=Open the folder\r\nC=Open a file list\r\nD=Open the files\r\n"
        "E=Quit\r\n",
        gbk("A=打开文件\r\nB=打开文件夹\r\nC=打开文件列表\r\nD=打开这些文件\r\nE=退出\r\n"));
    ReuseReport report;
    NoProgress progress;
    // "Open the filer" is as long as "Open the files", which is met first and so leads the
    // suggestions ahead of A and B. E's English changed from "Quit", which makes that line changed
    // rather than added.
    reuse_translations(three_lines("N=Open the filer\r\nE=Quit now\r\n"), previous, report,
                       progress);
    ASSERT_EQ(report.lines.size(), 2u);
    const ReviewLine& added = report.lines[0];
    ASSERT_EQ(added.suggestions.size(), 3u);
    // Equally alike, the old English of the new one's length is met first.
    EXPECT_EQ(utf8_from_gbk(added.suggestions[0].value), "打开这些文件");
    EXPECT_EQ(utf8_from_gbk(added.suggestions[1].value), "打开文件");
    EXPECT_EQ(utf8_from_gbk(added.suggestions[2].value), "打开文件夹");
    EXPECT_GE(added.suggestions[0].similarity, added.suggestions[1].similarity);
    EXPECT_GE(added.suggestions[1].similarity, added.suggestions[2].similarity);
    EXPECT_GE(added.suggestions[2].similarity, 50);
    EXPECT_EQ(added.english, "Open the filer");
    const ReviewLine& changed = report.lines[1];
    EXPECT_EQ(changed.kind, ReviewLine::Kind::changed);
    EXPECT_EQ(changed.old_english, "Quit");
    EXPECT_EQ(utf8_from_gbk(changed.old_translation), "退出");
    EXPECT_EQ(utf8_from_gbk(changed.suggestion), "退出");
    EXPECT_EQ(changed.suggestions.front().value, changed.suggestion);
}

TEST(ReusePass, unlike_placeholders_are_listed_and_not_carried) {
    // The old translation lacks the "%s" of the English, so it is not carried. The line is listed
    // with the placeholders kind, which review_kind_name shows as "conflict".
    const Reused reused = reuse("[Menu]\r\nIDS_SAVED=Saved %s\r\n");
    EXPECT_EQ(translation_of(reused, 1), "IDS_SAVED=Saved %s");
    ASSERT_EQ(reused.report.lines.size(), 1u);
    EXPECT_EQ(reused.report.lines[0].kind, ReviewLine::Kind::placeholders);
    EXPECT_STREQ(review_kind_name(reused.report.lines[0].kind), "conflict");
    EXPECT_EQ(reused.report.by_key, 0);
}

TEST(ReusePass, everything_but_translation_lines_passes_through) {
    // The groups here are comments, a header, a pair whose keys differ and lines without a key, so
    // none is a translation line. All pass through unchanged, and the empty line after the final
    // CR LF gains one of its own.
    const std::string content = "; comment\r\n; comment\r\n\r\n[Menu]\r\n[Menu]\r\n\r\n"
                                "IDS_FILE=&File\r\nIDS_OTHER=&File\r\n\r\n"
                                "no key here\r\nno key here\r\n\r\n";
    const PreviousRelease previous(old_source, gbk(old_translation));
    ReuseReport report;
    NoProgress progress;
    EXPECT_EQ(reuse_translations(content, previous, report, progress), content + "\r\n");
}

TEST(ReusePass, an_escaped_ampersand_that_accel_took_apart_is_the_same_english) {
    // The accelerator pass turned "C&ompile && Run" into "Compile  Run(&o)". Reuse still finds the
    // same English by key and carries the old translation with its "&&" and "(&O)".
    const PreviousRelease previous("[M]\r\nRun=C&ompile && Run\r\n",
                                   gbk("[M]\r\nRun=编译 && 运行(&O)\r\n"));
    ReuseReport report;
    NoProgress progress;
    const std::string out = reuse_translations(three_lines("[M]\r\nRun=Compile  Run(&o)\r\n"),
                                               previous, report, progress);
    EXPECT_EQ(report.by_key, 1);
    EXPECT_TRUE(report.lines.empty());
    EXPECT_NE(utf8_from_gbk(out).find("Run=编译 && 运行(&O)\r\n"), std::string::npos);
}

TEST(ReusePass, commented_section_headers_keep_repeated_keys_apart) {
    // Text after ";" or "#" on a header line does not change the section, so the two "0A" keys
    // stay in their own sections and both match by key.
    const PreviousRelease previous(
        "[V7] ;Updated 6.6\r\n0A=Alpha\r\n[V8] # note\r\n0A=Beta\r\n",
        gbk("[V7] ;Updated 6.6\r\n0A=阿尔法\r\n[V8] # note\r\n0A=贝塔\r\n"));
    ReuseReport report;
    NoProgress progress;
    const std::string out =
        reuse_translations(three_lines("[V7] ;Updated 6.7\r\n0A=Alpha\r\n[V8]\r\n0A=Beta\r\n"),
                           previous, report, progress);
    EXPECT_EQ(report.by_key, 2);
    EXPECT_NE(utf8_from_gbk(out).find("0A=贝塔"), std::string::npos);
}

TEST(ReusePass, a_repeated_section_and_key_still_counts_for_the_same_english) {
    // The second "A" of [S] is the only old translation of "Rare".
    const PreviousRelease previous("[S]\r\nA=One\r\nA=Rare\r\n", gbk("[S]\r\nA=一\r\nA=少见\r\n"));
    ReuseReport report;
    NoProgress progress;
    const std::string out =
        reuse_translations(three_lines("[T]\r\nB=Rare\r\n"), previous, report, progress);
    EXPECT_EQ(report.by_english, 1);
    EXPECT_NE(utf8_from_gbk(out).find("B=少见"), std::string::npos);
}

TEST(ReusePass, a_carried_value_brings_no_cr_with_it) {
    // The old translation file's last line ends in a bare CR and no LF; the carried value must not
    // bring that CR along.
    const PreviousRelease previous("[M]\r\nAbout=About %s\r\n", gbk("[M]\r\nAbout=由 %s 支持\r"));
    ReuseReport report;
    NoProgress progress;
    const std::string out =
        reuse_translations(three_lines("[M]\r\nAbout=About %s\r\n"), previous, report, progress);
    EXPECT_NE(utf8_from_gbk(out).find("About=由 %s 支持\r\n\r\n"), std::string::npos);
    EXPECT_EQ(out.find("\r\r"), std::string::npos);
}

TEST(ReusePass, review_messages_show_long_texts_whole) {
    // 120 characters plus " z" are looked for whole, ending in a quote, in the review message.
    const std::string english(120, 'x');
    const PreviousRelease previous("[M]\r\nK=" + english + "\r\n", "[M]\r\nK=y\r\n");
    ReuseReport report;
    NoProgress progress;
    reuse_translations(three_lines("[M]\r\nK=" + english + " z\r\n"), previous, report, progress);
    ASSERT_EQ(report.lines.size(), 1u);
    EXPECT_NE(report.lines[0].message.find(english + " z\""), std::string::npos);
}

namespace {

// One group whose translation line the translator changed, one left as its source,
// one a pass wrote.
const char* const worked_on = "[Menu]\r\n[Menu]\r\n\r\n"
                              "IDS_FILE=&File\r\nIDS_FILE=档案\r\n\r\n"
                              "IDS_OPEN=&Open...\tCtrl+O\r\nIDS_OPEN=&Open...\tCtrl+O\r\n\r\n"
                              "Close=Close\r\nClose=Schließen\r\n\r\n";

} // namespace

TEST(ReusePass, leaves_a_translation_line_the_translator_changed) {
    const PreviousRelease previous(old_source, gbk(old_translation));
    LineOrigins origins(LineOrigin::translator);
    origins.set(11, LineOrigin::passes);
    ReuseReport report;
    NoProgress progress;
    const std::string out =
        utf8_from_gbk(reuse_translations(gbk(worked_on), previous, report, progress, &origins));
    EXPECT_NE(out.find("IDS_FILE=档案\r\n"), std::string::npos);
    EXPECT_NE(out.find("IDS_OPEN=打开(&O)...\tCtrl+O\r\n"), std::string::npos);
    EXPECT_NE(out.find("Close=关闭\r\n"), std::string::npos);
    EXPECT_EQ(report.kept_as_changed, 1);
    EXPECT_EQ(origins.at(5), LineOrigin::translator);
    EXPECT_EQ(origins.at(8), LineOrigin::carried);
    EXPECT_EQ(origins.at(11), LineOrigin::carried);
    EXPECT_NE(reuse_summary(report).find("译者改过的 1 行保持不变"), std::string::npos);
}

TEST(CarriedLines, translate_and_fill_leave_what_reuse_carried) {
    // Line 2 was carried and holds the English on purpose; line 5 was not.
    const std::string content = "A=Tab\r\nA=Tab\r\n\r\nB=Tab\r\nB=Tab\r\n\r\nC=Tab\r\nC=表\r\n\r\n";
    LineOrigins origins(LineOrigin::passes);
    origins.set(2, LineOrigin::carried);
    NoProgress progress;
    const std::string filled =
        utf8_from_gbk(fill_repeated_lines(gbk(content.c_str()), progress, &origins));
    EXPECT_NE(filled.find("A=Tab\r\nA=Tab\r\n"), std::string::npos);
    EXPECT_NE(filled.find("B=Tab\r\nB=表\r\n"), std::string::npos);

    DictionaryIndex index;
    index.add("tab", gbk("标签页"));
    const std::string translated =
        utf8_from_gbk(auto_translate(gbk(content.c_str()), index, progress, &origins));
    EXPECT_NE(translated.find("A=Tab\r\nA=Tab\r\n"), std::string::npos);
    EXPECT_NE(translated.find("B=Tab\r\nB=标签页\r\n"), std::string::npos);
}

TEST(WrittenLines,
     lines_as_the_passes_left_them_keep_their_origin_and_the_rest_are_the_translators) {
    const auto layout = [](std::vector<std::string> translations) {
        std::string content;
        for (const std::string& line : translations)
            content += "K=e\r\n" + line + "\r\n\r\n";
        return content;
    };
    const std::string written = layout({"a", "b", "c", "d", "e"});
    LineOrigins origins(LineOrigin::passes);
    origins.set(11, LineOrigin::carried); // d
    WrittenLines lines;
    // Before anything is remembered, every line counts as the translator's.
    EXPECT_EQ(lines.origins_of(written).at(2), LineOrigin::translator);
    lines.remember(written, origins);

    const LineOrigins same = lines.origins_of(written);
    EXPECT_EQ(same.at(2), LineOrigin::passes);
    EXPECT_EQ(same.at(11), LineOrigin::carried);

    // b typed over, a group inserted before d, c's group deleted.
    const LineOrigins edited = lines.origins_of(layout({"a", "B", "new", "d", "e"}));
    EXPECT_EQ(edited.at(2), LineOrigin::passes);
    EXPECT_EQ(edited.at(5), LineOrigin::translator);
    EXPECT_EQ(edited.at(8), LineOrigin::translator);
    EXPECT_EQ(edited.at(11), LineOrigin::carried);
    EXPECT_EQ(edited.at(14), LineOrigin::passes);

    lines.forget();
    // After forget nothing is remembered, so even the carried line counts as the translator's.
    EXPECT_EQ(lines.origins_of(written).at(11), LineOrigin::translator);
}

TEST(ReusePass, summary_counts_with_thousands_separators) {
    ReuseReport report;
    report.by_key = 1040;
    report.by_english = 31;
    report.changed = 20;
    report.added = 20;
    report.to_review = 3;
    // 1,071 is by_key plus by_english, 1,040 + 31; to_review is shown as the lines translated more
    // than one way.
    EXPECT_EQ(reuse_summary(report),
              "沿用 1,071 行（按键 1,040，按原文 31）；原文改变 20 行，新增 20 行，译法不一 3 行");
}

TEST(GlossaryHints, whole_words_and_phrases_longest_first_markers_and_case_ignored) {
    DictionaryIndex index;
    for (const auto& [english, chinese] :
         std::vector<std::pair<std::string, std::string>>{{"open", "打开"},
                                                          {"file", "文件"},
                                                          {"open file", "打开文件"},
                                                          {"pen", "笔"},
                                                          {"recent", ""},
                                                          {"recent files", "最近的文件"}})
        index.add(english, gbk(chinese.c_str()));
    // Longer entries come first: "open file" before "open", and "recent files" before "file".
    // "pen" inside "Open" is not a whole word, "recent" has an empty translation, and the "&" and
    // the case are ignored, so none of these changes the list.
    const std::vector<GlossaryHint> hints = glossary_hints("&Open File... (Recent Files)", index);
    std::vector<std::string> shown;
    for (const GlossaryHint& hint : hints)
        shown.push_back(hint.english + " -> " + utf8_from_gbk(hint.chinese));
    EXPECT_EQ(shown,
              (std::vector<std::string>{"open file -> 打开文件", "recent files -> 最近的文件",
                                        "open -> 打开", "file -> 文件"}));
    EXPECT_EQ(glossary_hints("Open", index, 0).size(), 0u);
}

// Of old English equally like a new line, the first in the old file is suggested,
// however many unrelated entries stand around them (a hash table's order would
// change with its size).
TEST(PreviousRelease, the_first_of_equally_similar_old_lines_in_file_order_wins) {
    // 0, 7, …, 294 unrelated entries change the size of any index without changing which line
    // comes first in the file.
    for (int unrelated = 0; unrelated < 300; unrelated += 7) {
        std::string source;
        std::string translation;
        for (int i = 0; i < unrelated; ++i) {
            source +=
                "U" + std::to_string(i) + "=Unrelated text number " + std::to_string(i) + "\r\n";
            translation += "U" + std::to_string(i) + "=Z" + std::to_string(i) + "\r\n";
        }
        // Q comes before P in the file, and each differs from the query only in its last letter.
        for (const char* line : {"Q=Open the file B\r\n", "P=Open the file A\r\n"})
            source += line;
        translation += "Q=first\r\nP=second\r\n";
        const PreviousRelease previous(source, translation);
        double similarity = 0;
        const OldEntry* found = previous.most_similar("Open the file C", &similarity);
        ASSERT_NE(found, nullptr) << unrelated;
        EXPECT_EQ(found->translation, "first") << unrelated << " unrelated entries";
    }
}

namespace {

struct WordsCase {
    const char* name;
    const char* old_english;
    const char* old_translation; // UTF-8
    const char* new_english;
    const char* suggestion; // UTF-8
};

class WordsAddedOrRemoved : public ::testing::TestWithParam<WordsCase> {};

} // namespace

// Words the English gains or loses that the old translation holds verbatim (a name)
// are added or removed in the suggestion for the changed line.
TEST_P(WordsAddedOrRemoved, change_the_suggestion_as_they_change_the_english) {
    const WordsCase& words = GetParam();
    const PreviousRelease previous(
        std::string("K=") + words.old_english + "\r\n",
        gbk(("K=" + std::string(words.old_translation) + "\r\n").c_str()));
    ReuseReport report;
    NoProgress progress;
    // The old and new lines share key K, so the line is listed as changed with its dressed
    // suggestion.
    reuse_translations(three_lines(std::string("K=") + words.new_english + "\r\n"), previous,
                       report, progress);
    ASSERT_EQ(report.lines.size(), 1u);
    EXPECT_EQ(utf8_from_gbk(report.lines[0].suggestion), words.suggestion);
}

// Traced for a_placeholder_width: "%6d" becomes "%20d" in the English, and the suggestion takes
// the new width in the same place.
INSTANTIATE_TEST_SUITE_P(
    Cases, WordsAddedOrRemoved,
    ::testing::Values(WordsCase{"a_name_before", "About Dev-C++", "关于 Dev-C++",
                                "About Embarcadero Dev-C++", "关于 Embarcadero Dev-C++"},
                      WordsCase{"a_word_at_the_end", "Dev-C++ &Help", "Dev-C++ 帮助(&H)",
                                "Dev-C++ 6 &Help", "Dev-C++ 6 帮助(&H)"},
                      WordsCase{"a_name_removed", "About Embarcadero Dev-C++",
                                "关于 Embarcadero Dev-C++", "About Dev-C++", "关于 Dev-C++"},
                      WordsCase{"words_the_translation_lacks_leave_it", "Open the file", "打开文件",
                                "Open the new file", "打开文件"},
                      WordsCase{"a_name_at_every_occurrence", "Dev Studio opens Dev Studio files",
                                "Dev Studio 打开 Dev Studio 文件",
                                "Acme Dev Studio opens Acme Dev Studio files",
                                "Acme Dev Studio 打开 Acme Dev Studio 文件"},
                      WordsCase{"a_name_where_the_translation_runs_it_into_chinese",
                                "Welcome to Dev Studio", "欢迎使用Dev Studio",
                                "Welcome to Acme Dev Studio", "欢迎使用Acme Dev Studio"},
                      WordsCase{"a_placeholder_width", "(%6d items)", "（%6d 项）", "(%20d items)",
                                "（%20d 项）"},
                      WordsCase{"two_placeholders_one_width", "%s: %-6.2f MB", "%s：%-6.2f MB",
                                "%s: %8.1f MB", "%s：%8.1f MB"}),
    case_name);

// An old translation still in English gives way to the same English translated
// elsewhere in the old pair.
TEST(ReusePass, a_translation_left_in_english_gives_way_to_one_made_elsewhere) {
    // Under [A] the old translation is still "Cancel", so the "取消" given under [B] is taken
    // instead. It counts as matched by English, not by key.
    const PreviousRelease previous("[A]\r\nK=Cancel\r\n[B]\r\nK=Cancel\r\n",
                                   gbk("[A]\r\nK=Cancel\r\n[B]\r\nK=取消\r\n"));
    ReuseReport report;
    NoProgress progress;
    const std::string content =
        reuse_translations(three_lines("[A]\r\nK=Cancel\r\n"), previous, report, progress);
    EXPECT_NE(utf8_from_gbk(content).find("K=Cancel\r\nK=取消\r\n"), std::string::npos)
        << utf8_from_gbk(content);
    EXPECT_EQ(report.by_english, 1);
}

namespace {

// An old pair of `count` entries of one English, translated `ways` ways.
PreviousRelease one_english_translated(size_t count, size_t ways) {
    // Entry i is translated with the suffix i % ways, so ways distinct translations repeat in file
    // order.
    std::string source = "[M]\r\n";
    std::string translation = "[M]\r\n";
    for (size_t i = 0; i < count; ++i) {
        source += "K" + std::to_string(i) + "=Open the file\r\n";
        translation +=
            "K" + std::to_string(i) + "=" + gbk("打开") + std::to_string(i % ways) + "\r\n";
    }
    return PreviousRelease(source, translation);
}

} // namespace

// One English translated many ways is grouped once: each review line names the most
// frequent few and how many there are, so the list grows with the lines it lists.
TEST(ReusePass, one_english_translated_many_ways_is_listed_in_bounded_lines) {
    const size_t count = 3000;
    // 3000 entries translated 3000 ways: 2999 others are counted, but only
    // other_translations_named are kept.
    const PreviousRelease previous = one_english_translated(count, count);
    const EnglishMatch& match = previous.by_english("Open the file");
    EXPECT_EQ(match.other_count, count - 1);
    EXPECT_EQ(match.others.size(), other_translations_named);
    std::string fresh = "[M]\r\n";
    for (size_t i = 0; i < count; ++i)
        fresh += "N" + std::to_string(i) + "=Open the file\r\n";
    ReuseReport report;
    NoProgress progress;
    reuse_translations(three_lines(fresh), previous, report, progress);
    ASSERT_EQ(report.lines.size(), count);
    size_t listed = 0;
    for (const ReviewLine& line : report.lines)
        listed += line.message.size();
    // Under 200 bytes a message on average, however many translations there are.
    EXPECT_LT(listed, count * 200);
    EXPECT_NE(report.lines.front().message.find("等 2,999 种"), std::string::npos)
        << report.lines.front().message;
}

// The most frequent translation wins and the others follow by frequency, file order
// among equals.
TEST(ReusePass, other_translations_are_named_by_frequency) {
    // Suffixes 0 and 1 occur three times, 2 and 3 twice. 0 wins the tie by file order, so the
    // others begin with 1 and then 2, and three others are counted.
    const PreviousRelease previous = one_english_translated(10, 4); // 0 1 2 3 0 1 2 3 0 1
    const EnglishMatch& match = previous.by_english("Open the file");
    EXPECT_EQ(match.entry->translation, gbk("打开") + "0");
    ASSERT_EQ(match.others.size(), 3u);
    EXPECT_EQ(match.others[0], gbk("打开") + "1");
    EXPECT_EQ(match.others[1], gbk("打开") + "2");
    EXPECT_EQ(match.other_count, 3u);
}

// A run's share of distance measurements is spent by the searches it allows and
// none is made once it is gone; reuse then says from which line on it stopped.
TEST(PreviousRelease, similar_search_spends_a_bounded_share) {
    std::string source = "[M]\r\n";
    std::string translation = "[M]\r\n";
    for (int i = 0; i < 500; ++i) {
        source += "K" + std::to_string(i) + "=Item " + std::to_string(i) + " of the list\r\n";
        translation += "K" + std::to_string(i) + "=" + gbk("项") + std::to_string(i) + "\r\n";
    }
    const PreviousRelease previous(source, translation);
    // A budget of 100 measurements. The first search finds a match and spends all of it, so the
    // second search returns nothing.
    size_t left = 100;
    EXPECT_FALSE(previous.similar_entries("Item 7 of the lists", 3, 0.75, &left).empty());
    EXPECT_EQ(left, 0u);
    EXPECT_TRUE(previous.similar_entries("Item 8 of the lists", 3, 0.75, &left).empty());
    ReuseReport report;
    // The summary names the line from which similar search stopped.
    report.similar_search_stopped_at = 302;
    EXPECT_NE(reuse_summary(report).find("从第 302 行起没有查找"), std::string::npos);
}

// A quoted value continued on the lines after it is one entry: carried line by line
// when its English stands as before, each changed line listed, and not carried at all
// when the old translation holds it on another number of lines.
TEST(ReusePass, a_quoted_value_continued_on_later_lines_is_carried_whole) {
    // A's quoted value runs onto the next line, so one entry spans two lines.
    const std::string old_english = "[M]\r\nA=\"This is a long\r\nmessage\"\r\nB=Open\r\n";
    const PreviousRelease previous(old_english,
                                   gbk("[M]\r\nA=\"这是一条\r\n长消息\"\r\nB=打开\r\n"));
    ReuseReport report;
    NoProgress progress;
    const std::string same =
        reuse_translations(three_lines(old_english), previous, report, progress);
    // Each English line of the entry is followed by its own translation line.
    EXPECT_NE(utf8_from_gbk(same).find("A=\"This is a long\r\nA=\"这是一条\r\n\r\n"
                                       "message\"\r\n长消息\"\r\n"),
              std::string::npos)
        << utf8_from_gbk(same);
    EXPECT_TRUE(report.lines.empty());

    ReuseReport changed;
    reuse_translations(three_lines("[M]\r\nA=\"This is a long\r\nnotice\"\r\n"), previous, changed,
                       progress);
    ASSERT_EQ(changed.lines.size(), 1u);
    EXPECT_EQ(changed.lines[0].line, 8);
    EXPECT_EQ(utf8_from_gbk(changed.lines[0].suggestion), "长消息\"");

    // Here the old translation holds the value on one line, so nothing is carried, and the line
    // count differing is given as the reason.
    const PreviousRelease joined(old_english, gbk("[M]\r\nA=\"这是一条长消息\"\r\nB=打开\r\n"));
    ReuseReport refused;
    const std::string kept =
        reuse_translations(three_lines(old_english), joined, refused, progress);
    EXPECT_NE(kept.find("A=\"This is a long\r\nA=\"This is a long\r\n"), std::string::npos);
    ASSERT_FALSE(refused.lines.empty());
    EXPECT_NE(refused.lines[0].message.find("行数不同"), std::string::npos);
}
