// lochelper-cli check as a user runs it: the findings in the compilers' form on
// standard output, a summary on standard error, and the exit status.

#include "file_operations.h"
#include "gbk_codec.h"
#include "ignored_findings.h"
#include "process_runner.h"
#include "scratch_directory.h"

#include <gtest/gtest.h>

namespace {

// LOCHELPER_CLI and CHECK_DATA_DIR are paths set by the build; every test runs the built program
// as a separate process.
const std::string cli = LOCHELPER_CLI;
// A made-up editor's language file, its translation with the usual faults, and a
// clean translation.
const std::string data = CHECK_DATA_DIR "/quickpad/";

// Removes every occurrence of `piece`, so output that starts with the data directory compares as
// bare file names: "<data>translation.lng: ..." becomes "translation.lng: ...". After each erase
// the search resumes at the same place, where the joined text may form another occurrence.
std::string without(std::string text, const std::string& piece) {
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at))
        text.erase(at, piece.size());
    return text;
}

// `dir` is initialised from `scratch`, so `scratch` must stay declared first, because members are
// initialised in declaration order. Each test gets its own scratch directory.
class CheckCommandTest : public ::testing::Test {
protected:
    // Standard input is empty here; the standard-input test calls run_process itself to pass the
    // file's text.
    ProcessResult run(const std::vector<std::string>& arguments) {
        return run_process(cli, arguments, "", dir);
    }
    ScratchDirectory scratch;
    const std::string dir = scratch.path();
};

} // namespace

// The summary's eight per-kind counts add up to the 21 findings: 6+2+3+1+2+2+4+1.
TEST_F(CheckCommandTest, problems_are_listed_one_a_line_and_end_with_status_1) {
    const ProcessResult result =
        run({"check", "--source", data + "source.lng", data + "translation.lng"});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(without(result.out, data), read_text_file(data + "expected.txt"));
    EXPECT_EQ(without(result.err, data),
              "translation.lng: 发现 21 个问题（accelerator 6，encoding 2，key 3，newline 1，"
              "placeholder 2，shortcut 2，untranslated 4，whitespace 1）\n");
}

// The option also works as one argument of the form "--source=PATH".
TEST_F(CheckCommandTest, a_clean_file_prints_nothing_and_ends_with_status_0) {
    const ProcessResult result =
        run({"check", "--source=" + data + "source.lng", data + "clean.lng"});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(without(result.err, data), "clean.lng: 没有发现问题\n");
}

TEST_F(CheckCommandTest, without_a_source_only_the_file_itself_is_checked) {
    ASSERT_TRUE(write_file(dir + "/menu.lng", "[Menu]\r\nNew=New\tCtrl+N(&N)\r\nOpen=Open\r\n"));
    const ProcessResult result = run({"check", dir + "/menu.lng"});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.out, dir + "/menu.lng:2: accelerator: 快捷键标记 &N 落在 Tab "
                                "后的快捷键里：\"Ctrl+N(&N)\"\n");
}

// "-" reads the file from standard input, and the summary names it "<stdin>".
TEST_F(CheckCommandTest, the_file_may_come_from_standard_input) {
    const ProcessResult result = run_process(cli, {"check", "--source", data + "source.lng", "-"},
                                             read_text_file(data + "clean.lng"), dir);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.err, "<stdin>: 没有发现问题\n");
}

// rfind(prefix, 0) == 0 is a starts-with test: the error must begin with the program name and then
// the path.
TEST_F(CheckCommandTest, a_file_that_cannot_be_read_ends_with_status_2) {
    const ProcessResult missing = run({"check", dir + "/missing.lng"});
    EXPECT_EQ(missing.exit_code, 2);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err.rfind("lochelper-cli: " + dir + "/missing.lng: ", 0), 0u) << missing.err;

    // A --source file that cannot be read is an error too, and the message names that file.
    const ProcessResult no_source =
        run({"check", "--source", dir + "/missing.lng", data + "clean.lng"});
    EXPECT_EQ(no_source.exit_code, 2);
    EXPECT_NE(no_source.err.find(dir + "/missing.lng"), std::string::npos);
}

// Each usage below must end with status 2, print nothing on standard output, and print an error
// starting with "lochelper-cli: ". The usages include: no file, an option without its value, an
// unknown option, two files, an unknown kind, and --only together with --skip.
TEST_F(CheckCommandTest, wrong_usage_ends_with_status_2) {
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"check"},
             {"check", "--source"},
             {"check", "--sauce", "x", data + "clean.lng"},
             {"check", data + "clean.lng", data + "clean.lng"},
             {"check", "--only", "nonsense", data + "clean.lng"},
             {"check", "--only", "key", "--skip", "link", data + "clean.lng"},
             {"--only", "key", "accel"}}) {
        const ProcessResult result = run(arguments);
        EXPECT_EQ(result.exit_code, 2) << arguments.size();
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err.rfind("lochelper-cli: ", 0), 0u) << result.err;
    }
    const ProcessResult passes_with_a_source = run({"--source", data + "source.lng", "accel"});
    EXPECT_EQ(passes_with_a_source.exit_code, 2);
    // --help is no error: it exits with status 0 and prints the usage on standard output.
    const ProcessResult help = run({"check", "--help"});
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_NE(help.out.find("lochelper-cli check [--source SOURCE] [--keep NAMES] [--only|--skip "
                            "KINDS]"),
              std::string::npos);
    // --keep is refused with "-" as its file and in the other usages shown, and the error names
    // the option.
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"--keep", dir + "/names.txt", "accel"},
             {"check", "--keep", "-", data + "clean.lng"},
             {"export", "--keep", dir + "/names.txt", dir + "/out.tsv"}}) {
        const ProcessResult result = run(arguments);
        EXPECT_EQ(result.exit_code, 2) << arguments[1];
        EXPECT_NE(result.err.find("--keep"), std::string::npos) << result.err;
    }
}

// A value left as its one English word is untranslated; a name the translator keeps
// in English, listed with --keep, is not.
TEST_F(CheckCommandTest, kept_names_are_not_untranslated) {
    // The same file is both source and translation, so every value is left exactly as its source.
    ASSERT_TRUE(write_file(dir + "/en.lng", "[Menu]\r\nNext=&Next\r\nOS=Windows\r\n"));
    ASSERT_TRUE(write_file(dir + "/names.txt", "# names\nWindows\n"));
    const ProcessResult without_names =
        run({"check", "--source", dir + "/en.lng", dir + "/en.lng"});
    EXPECT_EQ(without_names.exit_code, 1);
    EXPECT_EQ(
        without(without_names.out, dir + "/"),
        "en.lng:2: untranslated: 未翻译：\"Next\"\nen.lng:3: untranslated: 未翻译：\"Windows\"\n");
    // names.txt lists Windows, so only Next is still reported.
    const ProcessResult with_names =
        run({"check", "--source", dir + "/en.lng", "--keep", dir + "/names.txt", dir + "/en.lng"});
    EXPECT_EQ(without(with_names.out, dir + "/"), "en.lng:2: untranslated: 未翻译：\"Next\"\n");
    // A --keep file that cannot be read is an error with status 2, and the message names the file.
    const ProcessResult missing_names =
        run({"check", "--keep", dir + "/missing.txt", dir + "/en.lng"});
    EXPECT_EQ(missing_names.exit_code, 2);
    EXPECT_NE(missing_names.err.find(dir + "/missing.txt"), std::string::npos);
}

// A character GBK lacks is a problem only in a file written in GBK.
TEST_F(CheckCommandTest, characters_gbk_lacks_are_reported_for_a_gbk_file_only) {
    // "𠀀" (U+20000): four bytes in GB18030.
    write_file(dir + "/utf8.lng", "A=\xF0\xA0\x80\x80\r\n");
    write_file(dir + "/gbk.lng", "A=\x95\x32\x82\x36\r\n");
    // The same character given in UTF-8 yields no encoding finding; given in its GB18030 bytes, it
    // yields one.
    const ProcessResult utf8 = run({"check", dir + "/utf8.lng"});
    EXPECT_EQ(utf8.out.find("encoding"), std::string::npos) << utf8.out;
    const ProcessResult gbk = run({"check", dir + "/gbk.lng"});
    EXPECT_NE(gbk.out.find("encoding"), std::string::npos) << gbk.out;
}

// --only reports the kinds named and no other; --skip all but them.
TEST_F(CheckCommandTest, only_and_skip_choose_the_kinds_reported) {
    const std::vector<std::string> pair = {"--source", data + "source.lng",
                                           data + "translation.lng"};
    // Only key and shortcut are reported, so the summary lists just their counts, 3 and 2, the
    // same as in the full run's summary.
    std::vector<std::string> only = {"check", "--only", "key,shortcut"};
    only.insert(only.end(), pair.begin(), pair.end());
    const ProcessResult chosen = run(only);
    EXPECT_EQ(chosen.exit_code, 1);
    EXPECT_NE(without(chosen.err, data).find("（key 3，shortcut 2）"), std::string::npos)
        << chosen.err;
    // These eight are every kind the full run reports for this pair, so skipping them leaves no
    // findings and status 0.
    std::vector<std::string> skip = {"check", "--skip",
                                     "accelerator,encoding,key,newline,"
                                     "placeholder,shortcut,untranslated,"
                                     "whitespace"};
    skip.insert(skip.end(), pair.begin(), pair.end());
    const ProcessResult skipped = run(skip);
    EXPECT_EQ(skipped.exit_code, 0) << skipped.out;
    EXPECT_EQ(skipped.out, "");
}

// A finding listed in --ignore stays silent while its line's source and translation
// are what they were; changed, it is reported again.
TEST_F(CheckCommandTest, an_ignored_finding_stays_silent_until_its_line_changes) {
    ASSERT_TRUE(write_file(dir + "/en.lng", "A=Close\r\nB=Close\r\nC=Close\r\n"));
    ASSERT_TRUE(write_file(dir + "/zh.lng", gbk_from_utf8("A=关闭\r\nB=关闭\r\nC=结束\r\n")));
    ASSERT_TRUE(write_file(
        dir + "/ignored.txt",
        IgnoredFindings::line_for("consistency", "Close", gbk_from_utf8("结束")) + "\n"));
    const std::vector<std::string> check = {"check",    "--source",           dir + "/en.lng",
                                            "--ignore", dir + "/ignored.txt", dir + "/zh.lng"};
    const ProcessResult quiet = run(check);
    EXPECT_EQ(quiet.exit_code, 0) << quiet.out;
    ASSERT_TRUE(write_file(dir + "/zh.lng", gbk_from_utf8("A=关闭\r\nB=关闭\r\nC=完结\r\n")));
    const ProcessResult again = run(check);
    EXPECT_EQ(again.exit_code, 1);
    EXPECT_NE(again.out.find(":3: consistency:"), std::string::npos) << again.out;
}

// With --dict the dictionary is a glossary: a term of the source whose translation
// the translated value lacks is reported, the longest term first; without it, never.
TEST_F(CheckCommandTest, with_a_dictionary_a_missing_term_is_reported) {
    ASSERT_TRUE(write_file(dir + "/terms.tsv", "file\t文件\nsave as\t另存为\nsave\t保存\n"));
    // import stores the three terms in d.edb, which the check below reads through --dict.
    ASSERT_EQ(run({"--dict", dir + "/d.edb", "import", dir + "/terms.tsv"}).exit_code, 0);
    ASSERT_TRUE(write_file(dir + "/en.lng", "A=Save &As...\r\nB=Open file\r\nC=Save\r\n"));
    ASSERT_TRUE(
        write_file(dir + "/zh.lng", gbk_from_utf8("A=保存为(&A)...\r\nB=打开文件\r\nC=存储\r\n")));
    const ProcessResult checked =
        run({"check", "--dict", dir + "/d.edb", "--source", dir + "/en.lng", dir + "/zh.lng"});
    EXPECT_EQ(checked.exit_code, 1);
    EXPECT_NE(checked.out.find(":1: term:"), std::string::npos) << checked.out;
    EXPECT_EQ(checked.out.find(":2: term:"), std::string::npos) << checked.out;
    EXPECT_NE(checked.out.find(":3: term:"), std::string::npos) << checked.out;
    // Without --dict no term findings are made at all.
    const ProcessResult plain = run({"check", "--source", dir + "/en.lng", dir + "/zh.lng"});
    EXPECT_EQ(plain.out.find("term"), std::string::npos) << plain.out;
}
