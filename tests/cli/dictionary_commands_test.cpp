// lochelper-cli import, export and harvest, run as a user runs them.

#include "dictionary_table.h"
#include "file_operations.h"
#include "gbk_codec.h"
#include "process_runner.h"
#include "scratch_directory.h"
#include "write_target.h"

#include "case_name.h"
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Runs lochelper-cli's dictionary commands import, export and harvest as child processes against a
// dictionary path in a scratch directory, then reads that dictionary back with load_dictionary to
// compare its records. Tests cover the one-line summaries written to standard error, a bad file
// that stops an import, round trips through the export formats, harvested terms used by a later
// translate chain, usage errors that must exit 2 without creating the dictionary, a copy of the
// program with no Qt libraries, and a memory limit.
const std::string cli = LOCHELPER_CLI;

class DictionaryCommand : public ::testing::Test {
protected:
    ProcessResult run(const std::vector<std::string>& arguments, const std::string& input = "") {
        return run_process(cli, arguments, input, dir);
    }
    std::string path(const std::string& name) const { return dir + "/" + name; }
    // Writes the content and returns its path; EXPECT records a failed write but lets the test go
    // on.
    std::string file(const std::string& name, const std::string& content) const {
        EXPECT_TRUE(write_file(path(name), content));
        return path(name);
    }
    // Chinese is converted back from GBK so that expectations can be written in UTF-8; English is
    // compared as stored, in the order load_dictionary returns.
    std::vector<std::pair<std::string, std::string>> records(const std::string& dictionary) const {
        std::vector<DictionaryEntry> entries;
        Failure error;
        EXPECT_TRUE(load_dictionary(dictionary, entries, &error)) << error.message();
        std::vector<std::pair<std::string, std::string>> out;
        for (const DictionaryEntry& entry : entries)
            out.emplace_back(entry.english, utf8_from_gbk(entry.chinese));
        return out;
    }

    ScratchDirectory scratch;
    const std::string dir = scratch.path();
    // Declared after dir, from which it is built, so the dictionary path lies inside the scratch
    // directory.
    const std::string dictionary = dir + "/default.edb";
};

using Records = std::vector<std::pair<std::string, std::string>>;

} // namespace

TEST_F(DictionaryCommand, import_creates_the_dictionary_and_reports_on_stderr) {
    const std::string tsv = file("a.tsv", "&Open\t打开(&O)\nClose\t\n");
    const std::string po = file("b.po", "msgid \"Open\"\nmsgstr \"开启\"\n\n"
                                        "msgid \"_Save\"\nmsgstr \"保存(_S)\"\n");
    // The traced result: "&Open" and "_Save" are stored as open and save without their marks or
    // accelerator suffixes; Open from the PO conflicts and the first translation stays; Close,
    // with an empty translation, is skipped.
    const ProcessResult result = run({"--dict", dictionary, "import", tsv, po});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "lochelper-cli: import: 2 added, 0 already in the dictionary, "
                          "1 conflicting (the first translation kept), 1 skipped "
                          "(no translation: 1)\n");
    EXPECT_EQ(records(dictionary), (Records{{"open", "打开"}, {"save", "保存"}}));

    // Importing a.tsv again adds nothing, because open is already present with the same
    // translation.
    const ProcessResult again = run({"--dict", dictionary, "import", tsv});
    EXPECT_EQ(again.exit_code, 0);
    EXPECT_NE(again.err.find("0 added, 1 already in the dictionary"), std::string::npos)
        << again.err;
}

TEST_F(DictionaryCommand, import_stops_at_a_bad_file_and_leaves_the_dictionary_unchanged) {
    ASSERT_EQ(run({"--dict", dictionary, "import", file("a.tsv", "open\t打开\n")}).exit_code, 0);
    const std::string before = read_text_file(dictionary);
    // The quote that is never closed makes this CSV unreadable.
    const std::string bad = file("b.csv", "save,\"保存\n");
    const ProcessResult result =
        run({"--dict", dictionary, "import", file("c.tsv", "exit\t退出\n"), bad});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err.rfind("lochelper-cli: " + bad + ": ", 0), 0u) << result.err;
    EXPECT_EQ(read_text_file(dictionary), before);
}

TEST_F(DictionaryCommand, export_then_import_gives_the_same_dictionary) {
    // "save, as" contains a comma, which the CSV export and import must carry through intact.
    ASSERT_EQ(run({"--dict", dictionary, "import",
                   file("a.tsv", "open\t打开\nsave, as\t另存为\nexit\t退出\n")})
                  .exit_code,
              0);
    for (const char* name : {"out.tsv", "out.csv", "out.tbx"}) {
        const ProcessResult exported = run({"--dict", dictionary, "export", path(name)});
        EXPECT_EQ(exported.exit_code, 0) << exported.err;
        EXPECT_EQ(exported.err, "lochelper-cli: export: 3 written\n");
        const std::string copy = path(std::string(name) + ".edb");
        // Each export is imported into a fresh dictionary, whose records must equal the
        // original's.
        EXPECT_EQ(run({"--dict", copy, "import", path(name)}).exit_code, 0);
        EXPECT_EQ(records(copy), records(dictionary)) << name;
    }
}

TEST_F(DictionaryCommand, export_without_a_dictionary_fails_with_its_path) {
    const ProcessResult result = run({"--dict", dictionary, "export", path("out.tsv")});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.err.find(dictionary), std::string::npos);
    // A failed export must not leave a partial output file.
    EXPECT_FALSE(file_exists(path("out.tsv")));
}

TEST_F(DictionaryCommand, harvested_terms_pre_translate_the_next_release) {
    const std::string old_source = file("old.lng", "IDS_OPEN=&Open File...\r\n"
                                                   "IDS_ERR=Error: %s\r\n"
                                                   "IDS_SAVE=&Save\r\n"
                                                   "IDS_KEEP=Keep\r\n"
                                                   "IDS_GONE=Gone\r\n");
    const std::string old_translated =
        file("old_zh.lng", gbk_from_utf8("IDS_OPEN=打开文件(&O)...\r\n"
                                         "IDS_ERR=错误: %s\r\n"
                                         "IDS_SAVE=保存(&S)\r\n"
                                         "IDS_KEEP=Keep\r\n"));
    const ProcessResult harvested =
        run({"--dict", dictionary, "harvest", old_source, old_translated});
    EXPECT_EQ(harvested.exit_code, 0) << harvested.err;
    EXPECT_EQ(harvested.err, "lochelper-cli: harvest: 4 keys in both files, 3 added, 0 already "
                             "in the dictionary, 1 skipped (translation equals the source: 1); "
                             "keys only in " +
                                 old_source + ": 1, only in " + old_translated + ": 0\n");

    const std::string next = "IDM_OPEN=&Open File...\r\nIDM_ERR=Error: %d\r\nIDM_SAVE=&Save\r\n";
    // The new release uses other keys and %d instead of %s, yet the harvested terms still
    // translate every line, with %d kept.
    const ProcessResult translated =
        run({"--dict", dictionary, "accel", "three", "translate", "single"}, next);
    EXPECT_EQ(translated.exit_code, 0) << translated.err;
    EXPECT_EQ(utf8_from_gbk(translated.out),
              "IDM_OPEN=打开文件(&O)...\r\nIDM_ERR=错误: %d\r\nIDM_SAVE=保存(&S)\r\n\r\n\r\n\r\n");
}

TEST_F(DictionaryCommand, harvest_of_a_missing_file_fails_and_creates_nothing) {
    const ProcessResult result =
        run({"--dict", dictionary, "harvest", file("a.lng", "A=B\r\n"), path("missing.lng")});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.err.find(path("missing.lng")), std::string::npos);
    // A failed harvest must not create an empty dictionary.
    EXPECT_FALSE(file_exists(dictionary));
}

// name labels each instance through case_name.
struct UsageCase {
    std::string name;
    std::vector<std::string> arguments;
};

class DictionaryCommandUsage : public DictionaryCommand,
                               public ::testing::WithParamInterface<UsageCase> {};

TEST_P(DictionaryCommandUsage, exits_2_and_changes_nothing) {
    // --dict is put in front of every case, so each case is judged with the dictionary path
    // already given.
    std::vector<std::string> arguments = {"--dict", dictionary};
    for (const std::string& argument : GetParam().arguments)
        arguments.push_back(argument);
    const ProcessResult result = run(arguments);
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("lochelper-cli: "), std::string::npos);
    EXPECT_FALSE(file_exists(dictionary));
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, DictionaryCommandUsage,
    ::testing::Values(UsageCase{"import_without_files", {"import"}},
                      UsageCase{"import_of_an_unknown_format", {"import", "glossary.xls"}},
                      UsageCase{"export_of_two_files", {"export", "a.tsv", "b.tsv"}},
                      UsageCase{"export_to_a_read_only_format", {"export", "a.po"}},
                      UsageCase{"harvest_of_one_file", {"harvest", "a.lng"}},
                      UsageCase{"import_with_input", {"--input", "x", "import", "a.tsv"}},
                      UsageCase{"command_after_a_pass", {"three", "import"}}),
    case_name);

// The passes start without Qt, and a copy of the program alone reads every format.
TEST_F(DictionaryCommand, a_copy_without_qt_reads_tbx_and_po) {
    // ldd lists the shared libraries the binary loads; none may be a Qt 6 library.
    const ProcessResult libraries = run_process("/usr/bin/ldd", {cli}, "", dir);
    EXPECT_EQ(libraries.out.find("libQt6"), std::string::npos) << libraries.out;

    const std::string alone = path("lochelper-cli");
    // The copy is byte for byte, is made executable, and runs from the scratch directory, away
    // from the build tree.
    ASSERT_TRUE(write_file(alone, read_text_file(cli)));
    ASSERT_EQ(::chmod(alone.c_str(), 0755), 0);
    const std::string tbx =
        file("terms.tbx", "<martif><text><body><termEntry><langSet xml:lang=\"en\"><tig><term>"
                          "Save</term></tig></langSet><langSet xml:lang=\"zh\"><tig><term>保存"
                          "</term></tig></langSet></termEntry></body></text></martif>");
    const std::string po = file("messages.po", "msgid \"Open\"\nmsgstr \"打开\"\n");
    EXPECT_EQ(run_process(alone, {"--dict", dictionary, "import", tbx, po}, "", dir).exit_code, 0);
    EXPECT_EQ(records(dictionary), (Records{{"save", "保存"}, {"open", "打开"}}));
}

// Out of memory half-way, the command says so in one line and ends with status 1,
// leaving no dictionary behind, instead of aborting.
TEST_F(DictionaryCommand, running_out_of_memory_is_one_line_and_leaves_nothing) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#endif
    std::string tsv;
    for (int i = 0; i < 500000; ++i)
        tsv += "term " + std::to_string(i) + "\tterm translation " + std::to_string(i) + "\n";
    const std::string glossary = file("big.tsv", tsv);
    // ulimit -v caps the shell's virtual memory, and exec keeps that cap for the tool; "$0"
    // receives cli and "$@" the remaining arguments.
    const ProcessResult result = run_process("/bin/sh",
                                             {"-c", "ulimit -v 40000 && exec \"$0\" \"$@\"", cli,
                                              "--dict", dictionary, "import", glossary},
                                             "", dir);
    // Status 1 and a single message are expected, not a signal or an abort.
    EXPECT_EQ(result.exit_code, 1) << result.err;
    EXPECT_NE(result.err.find("lochelper-cli: 内存不足"), std::string::npos) << result.err;
    EXPECT_FALSE(file_exists(dictionary));
}
