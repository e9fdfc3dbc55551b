/*
 * Runs check_translation over a table of cases and compares what it reports with what each case
 * expects. Each case has a translated file and an optional source, both written in UTF-8 and
 * turned into GBK unless marked raw. The comparison covers each finding's line, file and kind,
 * plus a piece of the first message. Further tests run translation_progress on files laid out as
 * key line, key line, empty line, and check that every entry of check_kinds() has its row in the
 * README.
 */
#include "check_kinds.h"
#include "translation_check.h"
#include "translation_progress.h"

#include "file_operations.h"

#include "gbk_codec.h"

#include "case_name.h"
#include <gtest/gtest.h>

#include <optional>

namespace {

// One row of the table below, given positionally in this declared order: name, content, source,
// expected, then optionally message, raw and kept. A new field therefore goes at the end with a
// default, so the existing rows stay valid.
struct CheckCase {
    std::string name;
    // UTF-8, turned into GBK for the check; `raw` keeps the bytes as they are.
    std::string content;
    // Absent means the file is checked on its own. Only findings that need no source line to
    // compare with can then appear, such as accelerator clashes, encoding, newline and repeated
    // keys.
    std::optional<std::string> source;
    // "LINE kind" per finding, "source:LINE kind" for a line of the source.
    std::vector<std::string> expected;
    // A piece of the first finding's message.
    std::string message = {};
    // Set where the case's bytes must reach the check unchanged, as in the encoding and newline
    // cases. It applies to `source` as well as `content`.
    bool raw = false;
    // The names kept in English (保留词), one a line.
    std::string kept = {};
};

std::vector<std::string> located(const Findings& findings) {
    std::vector<std::string> result;
    for (const Finding& finding : findings)
        result.push_back((finding.file == Finding::File::source ? "source:" : "") +
                         std::to_string(finding.line) + " " + finding.kind);
    return result;
}

// Google Test prints a failing parameter with this, so a failure names its case rather than
// dumping the struct's bytes.
void PrintTo(const CheckCase& c, std::ostream* out) {
    *out << c.name;
}

// Empty fixture: the one TEST_P below runs once for each row of the Values list.
class CheckTranslation : public ::testing::TestWithParam<CheckCase> {};

} // namespace

// A case passes only when three things hold: the findings match `expected` exactly, every reported
// kind has a Chinese name, and the first message contains `message` when one is given.
TEST_P(CheckTranslation, reports_what_the_file_gives_away) {
    const CheckCase& c = GetParam();
    // Both texts go through the same choice, so a raw case hands its source to the check
    // unconverted too.
    const std::string content = c.raw ? c.content : gbk_from_utf8(c.content);
    std::optional<std::string> source;
    if (c.source)
        source = c.raw ? *c.source : gbk_from_utf8(*c.source);
    // The view points into the local `source`, which lives until the end of the test, past the
    // call.
    const Findings findings =
        check_translation(content, source ? std::optional<std::string_view>(*source) : std::nullopt,
                          KeptNames::from_text(c.kept));
    EXPECT_EQ(located(findings), c.expected);
    // Fails, printing the kind, for any reported kind that finding_kind_chinese answers with "其他".
    for (const Finding& finding : findings)
        EXPECT_NE(finding_kind_chinese(finding.kind), "其他") << finding.kind;
    // A message is checked only against the first finding and only when both exist. A case that
    // expects no findings relies on the list comparison above instead.
    if (!c.message.empty() && !findings.empty()) {
        EXPECT_NE(findings.front().message.find(c.message), std::string::npos)
            << findings.front().message;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CheckTranslation,
    ::testing::Values(
        CheckCase{"clean_file_reports_nothing",
                  "; 菜单\r\n[Menu]\r\nFile=文件(&F)\r\nFile.New=新建(&N)\tCtrl+N\r\n"
                  "File.Open=打开(&O)...\tCtrl+O\r\nMsg=无法打开 %s。\r\nZoom=缩放 100%\r\n"
                  "Path=保存在 %APPDATA% 中\r\nAbout=关于 QuickPad(&A)\r\nFont=Tahoma\r\n"
                  "Ok=OK\r\nTerms=条款 &amp; 条件\r\n",
                  "; menu\r\n[Menu]\r\nFile=&File\r\nFile.New=&New\tCtrl+N\r\n"
                  "File.Open=&Open...\tCtrl+O\r\nMsg=Cannot open %s.\r\nZoom=Zoom 100%\r\n"
                  "Path=Stored in %APPDATA%\r\nAbout=&About QuickPad\r\nFont=Tahoma\r\n"
                  "Ok=OK\r\nTerms=Terms &amp; Conditions\r\n",
                  {},
                  "",
                  false,
                  "Tahoma\n"},
        // An inline comment both files end in alike is no part of the value.
        CheckCase{"a_shared_inline_comment_is_no_text",
                  "[Menu]\r\nOpen=打开 ; shown in the menu\r\n",
                  "[Menu]\r\nOpen=Open ; shown in the menu\r\n",
                  {}},
        CheckCase{"a_value_still_english_before_its_comment_is_untranslated",
                  "[Menu]\r\nOpen=Open ; shown in the menu\r\n",
                  "[Menu]\r\nOpen=Open ; shown in the menu\r\n",
                  {"2 untranslated"}},
        CheckCase{"accelerator_twice_in_one_menu_reported_at_the_later_line",
                  "[Menu]\r\nFile.Open=打开(&O)\r\nEdit.Copy=复制(&O)\r\nFile.Close=关闭(&o)\r\n",
                  std::nullopt,
                  {"4 accelerator"},
                  "第 2 行"},
        CheckCase{"accelerator_the_source_already_doubles_is_left_alone",
                  "[Menu]\r\nFile.Open=打开(&O)\r\nFile.Other=其他(&O)\r\n",
                  "[Menu]\r\nFile.Open=&Open\r\nFile.Other=&Other\r\n",
                  {}},
        CheckCase{"accelerator_in_a_new_section_is_a_new_start",
                  "[A]\r\nOpen=打开(&O)\r\n[B]\r\nOpen=打开(&O)\r\n",
                  std::nullopt,
                  {}},
        CheckCase{"accelerator_behind_a_tab",
                  "New=新建\tCtrl+N(&N)\r\n",
                  std::nullopt,
                  {"1 accelerator"},
                  "Ctrl+N(&N)"},
        CheckCase{"accelerator_outside_the_quotes",
                  "OK_BUT = \"确定\"(&O)\r\n",
                  std::nullopt,
                  {"1 accelerator"},
                  "落在引号外"},
        CheckCase{"accelerator_in_a_quoted_shortcut_shown_without_the_quote",
                  "New=\"新建\tCtrl+N(&N)\"\r\n",
                  std::nullopt,
                  {"1 accelerator"},
                  "：\"Ctrl+N(&N)\""},
        CheckCase{"keys_repeated_across_commented_sections",
                  "[V7] ;Updated 6.6\r\n0A=阿尔法\r\n[V8] # note\r\n0A=贝塔\r\n",
                  std::nullopt,
                  {}},
        CheckCase{"nul_bytes_are_no_text",
                  std::string("a=\0\0\0\r\n", 7),
                  std::nullopt,
                  {"1 encoding"},
                  "0x00",
                  true},
        CheckCase{"numeric_keys_of_one_run_form_a_menu",
                  "[M]\r\n1000=&File\r\n1001=&Find\r\n",
                  std::nullopt,
                  {"3 accelerator"}},
        CheckCase{"numeric_keys_after_a_gap_or_in_another_thousand_are_another_menu",
                  "[M]\r\n1000=&File\r\n1001=&Open\r\n2000=&Format\r\n1005=&Find\r\n",
                  std::nullopt,
                  {}},
        CheckCase{"a_clash_the_source_has_with_any_earlier_line_is_left_alone",
                  "[M]\r\nA.x=甲(&B)\r\nA.y=乙(&B)\r\nA.z=丙(&B)\r\n",
                  "[M]\r\nA.x=&Alpha\r\nA.y=&Beta\r\nA.z=&Bravo\r\n",
                  {"3 accelerator"}},
        CheckCase{"accelerator_behind_a_backslash_t",
                  "New=新建\\tCtrl+N(&N)\r\n",
                  std::nullopt,
                  {"1 accelerator"},
                  "Ctrl+N(&N)"},
        CheckCase{"accelerator_splitting_a_word",
                  "Pos=位置 F(&N)3\r\n",
                  std::nullopt,
                  {"1 accelerator"},
                  "F(&N)3"},
        CheckCase{"accelerator_nested",
                  "File=文件(F(&F))\r\n",
                  std::nullopt,
                  {"1 accelerator"},
                  "(F(&F))"},
        CheckCase{"accelerator_doubled",
                  "File=文件(&F)(&F)\r\n",
                  std::nullopt,
                  {"1 accelerator"},
                  "重复"},
        CheckCase{"accelerator_more_than_one",
                  "Zoom=缩放(&Z)&100%\r\n",
                  std::nullopt,
                  {"1 accelerator"},
                  "2 个"},
        CheckCase{"accelerator_without_a_letter",
                  "A=Tom  Jerry 版(& )\r\nB=汤姆  杰瑞(&&)\r\nC=鱼(&)\r\nD=Tom & Jerry\r\n",
                  std::nullopt,
                  {"1 accelerator", "2 accelerator", "3 accelerator"},
                  "(& )"},
        CheckCase{
            "accelerator_lost", "Open=打开...\r\n", "Open=&Open...\r\n", {"1 accelerator"}, "&O"},
        CheckCase{"accelerator_added", "Title=查找(&F)\r\n", "Title=Find\r\n", {"1 accelerator"}},
        CheckCase{"placeholder_lost",
                  "Sel=已选择个字符\r\n",
                  "Sel=%d characters selected\r\n",
                  {"1 placeholder"},
                  "%d"},
        CheckCase{"placeholder_counted_by_kind",
                  "Pos=行 %d，列 %s\r\n",
                  "Pos=Ln %d, Col %d\r\n",
                  {"1 placeholder", "1 placeholder"}},
        CheckCase{"placeholder_numbered_and_braced",
                  "A=已在 %2 个文件中替换\r\nB=有新版本 {0} 可用。\r\n",
                  "A=%1 replaced in %2 files\r\nB=Version {0} is out. You have {1}.\r\n",
                  {"1 placeholder", "2 placeholder"}},
        CheckCase{"shortcut_lost",
                  "Up=大写(&U)\r\n",
                  "Up=&UPPERCASE\tCtrl+Shift+U\r\n",
                  {"1 shortcut"},
                  "Ctrl+Shift+U"},
        CheckCase{"backslash_t_shortcut_lost",
                  "Up=大写(&U)\r\n",
                  "Up=&UPPERCASE\\tCtrl+Shift+U\r\n",
                  {"1 shortcut"},
                  "Ctrl+Shift+U"},
        CheckCase{"shortcut_changed",
                  "Help=目录(&C)\tCtrl+F1\r\n",
                  "Help=&Contents\tF1\r\n",
                  {"1 shortcut"}},
        CheckCase{"untranslated",
                  "Wrap=Wrap around(&R)\r\n",
                  "Wrap=W&rap around\r\n",
                  {"1 untranslated"},
                  "未翻译"},
        CheckCase{"half_translated",
                  "Bad=无效的值. Please enter a number.\r\n",
                  "Bad=Invalid value. Please enter a number.\r\n",
                  {"1 untranslated"},
                  "\"Please enter a number\""},
        CheckCase{"one_kept_word_and_names_are_fine",
                  "A=按 Ctrl+Q 退出 QuickPad\r\nB=Windows\r\nC=HTML 帮助\r\nD=Windows XP\r\n"
                  "E=Visual C\r\nF=PhotoBox\r\n",
                  "A=Press Ctrl+Q to quit QuickPad\r\nB=Windows\r\nC=HTML Help\r\n"
                  "D=Windows XP\r\nE=Visual C\r\nF=PhotoBox\r\n",
                  {},
                  "",
                  false,
                  "# product names\nMicrosoft Windows\n"},
        CheckCase{"one_word_left_as_the_source_is_untranslated",
                  "Next=&Next\r\nSub=Subreddit:\r\nWin=Windows\r\n",
                  "Next=&Next\r\nSub=Subreddit:\r\nWin=Windows\r\n",
                  {"1 untranslated", "2 untranslated", "3 untranslated"},
                  "\"Next\""},
        CheckCase{"what_reviewers_catch_is_reported",
                  "A=另存为\r\nB=继续吗。\r\nC=文件,编辑\r\nD=共个文件\r\n"
                  "E=访问 https://example.org/hlep\r\nF=<b>粗体\r\nG=第一行第二行\r\n"
                  "H=打开的的文件\r\nI= 打开\r\nJ=打开  文件\r\nK=打开　文件\r\n"
                  "L=写信给 a@b.com\r\n",
                  "A=Save as...\r\nB=Continue?\r\nC=File, Edit\r\nD=3 files\r\n"
                  "E=Visit https://example.org/help.\r\nF=<b>Bold</b>\r\n"
                  "G=Line one\\nLine two\r\nH=Open the file\r\nI=Open\r\nJ=Open file\r\n"
                  "K=Open file\r\nL=Write to a@b.org\r\n",
                  {"1 punctuation", "2 punctuation", "3 punctuation", "4 number", "5 link",
                   "6 markup", "7 escape", "8 repeated", "9 whitespace", "10 whitespace",
                   "11 whitespace", "12 link"}},
        CheckCase{"a_two_character_word_typed_twice_is_repeated",
                  "A=打开文件文件\r\nB=打开开始菜单\r\nC=谢谢\r\n",
                  "A=Open file\r\nB=Open the Start menu\r\nC=Thanks\r\n",
                  {"1 repeated"},
                  "\"文件文件\""},
        CheckCase{"a_path_in_the_home_directory_is_a_link",
                  "P=设置保存在 ~/.xonfig/photobox/a.ini 中\r\nQ=设置保存在 "
                  "~/.config/photobox/a.ini 中\r\n",
                  "P=Settings are kept in ~/.config/photobox/a.ini\r\n"
                  "Q=Settings are kept in ~/.config/photobox/a.ini\r\n",
                  {"1 link"},
                  "~/.config/photobox/a.ini"},
        CheckCase{"brackets_that_do_not_pair_up",
                  "A=大小（字节)\r\nB=大小（字节\r\nC=1) 打开\r\nD=“文件\r\nE=文件(&F)\r\n"
                  "F=大小（字节）\r\n",
                  "A=Size (bytes)\r\nB=Size (bytes)\r\nC=1) Open\r\nD=\"File\"\r\n"
                  "E=&File\r\nF=Size (bytes)\r\n",
                  {"1 punctuation", "2 punctuation", "4 punctuation"},
                  "括号或引号不成对：\"（\"与\")\"配成了一对"},
        CheckCase{"one_english_translated_otherwise_once_is_inconsistent",
                  "A=关闭\r\nB=关闭(&C)\r\nC=结束\r\nD=打开\r\nE=开启\r\n",
                  "A=Close\r\nB=&Close\r\nC=Close\r\nD=Open\r\nE=Open\r\n",
                  {"3 consistency"},
                  "\"关闭\"（2 处，第 1 行起），这里译作 \"结束\""},
        CheckCase{"a_name_kept_in_every_line_is_no_untranslated_text",
                  "A=关于 Acme Studio\r\nB=Acme Studio 帮助\r\nC=保存 the file\r\n",
                  "A=About Acme Studio\r\nB=Acme Studio Help\r\nC=Save the file\r\n",
                  {"3 untranslated"}},
        CheckCase{"conventions_of_good_translations_stay_quiet",
                  "A=另存为(&A)…\r\nB=继续吗？\r\nC=名称：\r\nD=共 3 个文件\r\n"
                  "E=两个文件\r\nF=第 %1 项\r\nG=访问 https://example.org/help。\r\n"
                  "H=<b>粗体</b>\r\nI=此 &amp; 彼\r\nJ=第一行\\n第二行\r\nK=谢谢\r\n"
                  "L = 打开\r\nM=文件，编辑\r\nN=Windows 10 更新\r\nO=保存(&S)\r\n",
                  "A=Save &As...\r\nB=Continue?\r\nC=Name:\r\nD=3 files\r\nE=2 files\r\n"
                  "F=Item %1\r\nG=Visit https://example.org/help.\r\nH=<b>Bold</b>\r\n"
                  "I=This &amp; that\r\nJ=Line one\\nLine two\r\nK=Thanks\r\n"
                  "L = Open\r\nM=File, Edit\r\nN=Windows 10 update\r\nO=&Save\r\n",
                  {}},
        CheckCase{"a_quoted_value_continued_is_checked_line_by_line",
                  "A=\"这是一条\r\nmessage that goes on\"\r\nB=\"一条\r\n消息\"\r\n",
                  "A=\"This is a long\r\nmessage that goes on\"\r\nB=\"Another\r\nmessage\"\r\n",
                  {"2 untranslated"},
                  "message that goes on"},
        CheckCase{"a_capitalised_word_beside_no_english_word_is_a_name_in_chinese_too",
                  "A=在 Windows XP 上运行\r\nB=需要 Windows XP 或更高版本\r\n",
                  "A=Run on Windows XP\r\nB=Requires Windows XP or later\r\n",
                  {},
                  ""},
        CheckCase{"kept_names_are_no_untranslated_english",
                  "A=在 Visual Studio Code 中打开\r\nB=Visual Studio\r\nC=在 Save As 中\r\n",
                  "A=Open in Visual Studio Code\r\nB=Visual Studio\r\nC=In Save As\r\n",
                  {"3 untranslated"},
                  "\"Save As\"",
                  false,
                  "Visual Studio Code\r\n"},
        CheckCase{"half_translated_quote_keeps_its_placeholders",
                  "N=%d of %d 个文件\r\n",
                  "N=%d of %d files\r\n",
                  {"1 untranslated"},
                  "\"%d of %d\""},
        CheckCase{"key_missing_reported_at_the_source_line",
                  "[S]\r\nA=甲\r\n",
                  "[S]\r\nA=a\r\nB=b\r\n",
                  {"source:3 key"},
                  "\"B\""},
        CheckCase{"key_twice_in_the_source_is_missing_once",
                  "[S]\r\nB=乙\r\nA=甲\r\n",
                  "[S]\r\nA=a\r\nB=b\r\nA=aa\r\nC=c\r\n",
                  {"source:5 key"}},
        CheckCase{"key_not_in_the_source", "A=甲\r\nC=丙\r\n", "A=a\r\n", {"2 key"}},
        CheckCase{"key_twice_in_one_section",
                  "[S]\r\nA=甲\r\nA=乙\r\n[T]\r\nA=丙\r\n",
                  std::nullopt,
                  {"3 key"},
                  "第 2 行"},
        CheckCase{"byte_that_starts_no_character",
                  "A=\xB4\xF2\xFF\r\n",
                  std::nullopt,
                  {"1 encoding"},
                  "0xFF",
                  true},
        CheckCase{"character_only_gb18030_has",
                  "A=\x95\x32\x82\x36\r\n",
                  std::nullopt,
                  {"1 encoding"},
                  "GB18030",
                  true},
        CheckCase{"lone_cr_and_lf_in_a_line",
                  "A=a\rb\nc\r\nB=b\n\r\n",
                  std::nullopt,
                  {"1 newline", "1 newline", "2 newline"},
                  "CR",
                  true},
        CheckCase{"trailing_space_the_source_lacks",
                  "A=最新版本。 \r\nB=前缀 \r\n",
                  "A=Latest.\r\nB=Prefix \r\n",
                  {"1 whitespace"}},
        CheckCase{"two_entries_and_an_empty_line_are_no_three_line_layout",
                  "A=Open file\r\nB=Open file\r\n\r\n",
                  std::nullopt,
                  {}},
        CheckCase{"three_line_layout_checks_against_the_line_above",
                  "Open=Open(&O)...\r\nOpen=打开...\r\n\r\n"
                  "Msg=Cannot open %s.\r\nMsg=Cannot open %s.\r\n\r\n",
                  std::nullopt,
                  {"2 accelerator", "5 untranslated"}},
        CheckCase{"three_line_layout_with_a_changed_key",
                  "A=a\r\nA=甲\r\n\r\nB=b\r\nB=乙\r\n\r\nC=c\r\nC=丙\r\n\r\n"
                  "D=d\r\nD=丁\r\n\r\nE=e\r\nE=戊\r\n\r\nF=f\r\nF=己\r\n\r\n"
                  "G=g\r\nG=庚\r\n\r\nH=h\r\nH=辛\r\n\r\nI=i\r\nI=壬\r\n\r\n"
                  "J=j\r\nJJ=癸\r\n\r\n",
                  std::nullopt,
                  {"29 key"},
                  "\"JJ\""}),
    case_name);

TEST(TranslationProgress, counts_the_entries_of_a_layout_and_finds_the_untranslated) {
    const std::string layout = gbk_from_utf8("[Menu]\r\n[Menu]\r\n\r\n"
                                             "A=Cancel\r\nA=Cancel\r\n\r\n"
                                             "B=&Open\r\nB=打开(&O)\r\n\r\n"
                                             "C=Save the file\r\nC=Save the file\r\n\r\n"
                                             "D=Save the file\r\nD=保存 the file\r\n\r\n"
                                             "E=Exit\r\nE=退出\r\n\r\n");
    const std::optional<TranslationProgress> progress = translation_progress(layout);
    ASSERT_TRUE(progress);
    EXPECT_EQ(progress->entries, 5);
    EXPECT_EQ(progress->untranslated, 2);
    EXPECT_EQ(progress->to_review, 1);
    EXPECT_EQ(progress->untranslated_lines, (std::vector<long>{5, 11}));
    EXPECT_EQ(progress_text(*progress), "已翻译 3 / 5 行（60%），未翻译 2 行，需核对 1 行");
    EXPECT_EQ(next_untranslated_line(*progress, 1, true), 5);
    EXPECT_EQ(next_untranslated_line(*progress, 5, true), 11);
    EXPECT_EQ(next_untranslated_line(*progress, 11, true), 5);
    EXPECT_EQ(next_untranslated_line(*progress, 5, false), 11);
    // Text not laid out as key line, key line and empty line gives no progress at all.
    EXPECT_FALSE(translation_progress("A=1\r\nB=2\r\n"));
}

// Numbers, versions, URLs and lone letters are kept as they are: F8 does not stop
// there, and they count as translated.
TEST(TranslationProgress, values_with_nothing_to_translate_are_not_untranslated) {
    const std::string layout =
        "Ver=1\r\nVer=1\r\n\r\n"
        "V=2.0.13\r\nV=2.0.13\r\n\r\n"
        "U=https://www.example.com/help\r\nU=https://www.example.com/help\r\n\r\n"
        "M=support@example.com\r\nM=support@example.com\r\n\r\n"
        "L=X\r\nL=X\r\n\r\n"
        "O=OK\r\nO=OK\r\n\r\n";
    const std::optional<TranslationProgress> progress = translation_progress(layout);
    ASSERT_TRUE(progress);
    EXPECT_EQ(progress->entries, 6);
    EXPECT_EQ(progress->untranslated_lines, (std::vector<long>{17}));
}

// The README's table of kinds names every kind of the table the check, its window
// and --help read.
TEST(CheckKinds, every_kind_has_its_row_in_the_readme) {
    // README_PATH is set by the build.
    const std::string readme = read_text_file(README_PATH);
    // The search for each kind starts at the accelerator row, so a kind's backticked name counts
    // only if it appears at or after that row.
    const size_t table = readme.find("| `accelerator` |");
    ASSERT_NE(table, std::string::npos);
    for (const CheckKindInfo& info : check_kinds()) {
        EXPECT_NE(readme.find("`" + std::string(info.name) + "`", table), std::string::npos)
            << info.name;
        // Besides its row, each entry of check_kinds() must carry non-empty Chinese and help text.
        EXPECT_FALSE(info.chinese.empty());
        EXPECT_FALSE(info.help.empty());
    }
}
