// lochelper-cli as a user runs it: golden folders under data/cli, each holding
// args (the passes), input.lng, expected.txt and, for translate, dictionary.tsv.

#include "dictionary_table.h"
#include "file_operations.h"
#include "gbk_codec.h"
#include "pass_registry.h"
#include "process_runner.h"
#include "scratch_directory.h"
#include "tsv_format.h"

#include "case_name.h"
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Runs the built lochelper-cli as a child process and checks its exit status, standard output and
// standard error. Golden cases are found by listing golden_root; each is run twice, once through
// pipes and once through --input and --output, and both runs must give exactly the bytes of
// expected.txt. The remaining tests each drive one situation: usage errors that exit 2, input,
// output and dictionary failures that exit 1, dash and double-dash operands, chained passes over
// large input, named pipes, and the checks on the three-line layout. Every run goes through
// CliTest::run, which hands run_process the scratch directory of the current test.
const std::string cli = LOCHELPER_CLI;
const std::string golden_root = GOLDEN_DIR;

// Every entry whose name does not start with a dot becomes a case, which drops "." and ".." as
// well as hidden entries; if the folder cannot be opened there are simply no cases. Sorting fixes
// the order, because readdir returns entries in no set order.
std::vector<std::string> golden_cases() {
    std::vector<std::string> names;
    if (DIR* dir = opendir(golden_root.c_str())) {
        while (dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.')
                names.push_back(entry->d_name);
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Splits on any run of whitespace, so an args file may hold its passes on one line or on several;
// an empty file gives no passes.
std::vector<std::string> words_of(const std::string& text) {
    std::istringstream stream(text);
    std::vector<std::string> words;
    for (std::string word; stream >> word;)
        words.push_back(word);
    return words;
}

// The records of a TSV file, as they stand, in GBK.
class GbkEntries : public RecordSink {
public:
    // Each field is converted from UTF-8 to GBK as it is read, so entries ends up holding the
    // pairs in the encoding that is handed to write_dictionary_file.
    void record(const std::string& english, const std::string& chinese) override {
        entries.push_back({gbk_from_utf8(english), gbk_from_utf8(chinese)});
    }
    // Skipped records are dropped without being counted, so a golden dictionary.tsv with unusable
    // lines still builds.
    void skip(SkipReason) override {}
    std::vector<DictionaryEntry> entries;
};

// A dictionary file from "english<TAB>中文" lines in UTF-8.
void write_dictionary_from_tsv(const std::string& tsv_path, const std::string& path) {
    GbkEntries entries;
    Failure failure;
    // An ASSERT in a void helper returns only from the helper, which is why the caller wraps the
    // call in ASSERT_NO_FATAL_FAILURE to stop the test as well.
    ASSERT_TRUE(tsv_format().read(tsv_path, entries, failure)) << failure.message();
    ASSERT_TRUE(write_dictionary_file(path, entries.entries));
}

class CliTest : public ::testing::Test {
protected:
    ProcessResult run(const std::vector<std::string>& arguments, const std::string& input = "") {
        return run_process(cli, arguments, input, dir);
    }
    // scratch is declared before dir, so it is constructed first and dir can take its path;
    // swapping the two would read the path of an object not yet built.
    ScratchDirectory scratch;
    const std::string dir = scratch.path();
};

// The parameter is the name of one golden folder under golden_root.
class GoldenCase : public CliTest, public ::testing::WithParamInterface<std::string> {};

} // namespace

TEST_P(GoldenCase, output_matches_byte_for_byte) {
    const std::string folder = golden_root + "/" + GetParam();
    std::vector<std::string> arguments;
    // Only cases that carry dictionary.tsv get a dictionary; it is built in the scratch directory,
    // and --dict goes ahead of the passes read from args.
    if (file_exists(folder + "/dictionary.tsv")) {
        ASSERT_NO_FATAL_FAILURE(
            write_dictionary_from_tsv(folder + "/dictionary.tsv", dir + "/dictionary.edb"));
        arguments = {"--dict", dir + "/dictionary.edb"};
    }
    for (const std::string& pass : words_of(read_text_file(folder + "/args")))
        arguments.push_back(pass);
    const std::string input = read_text_file(folder + "/input.lng");
    const std::string expected = read_text_file(folder + "/expected.txt");

    // First run: the input arrives on standard input and the result is read from standard output.
    const ProcessResult piped = run(arguments, input);
    EXPECT_EQ(piped.exit_code, 0) << piped.err;
    EXPECT_EQ(piped.out, expected);

    // Second run: the same passes with --input and --output put at the front; nothing may reach
    // standard output, and the file must hold the same bytes as the piped result.
    arguments.insert(arguments.begin(),
                     {"--input", folder + "/input.lng", "--output", dir + "/out.txt"});
    const ProcessResult with_files = run(arguments);
    EXPECT_EQ(with_files.exit_code, 0) << with_files.err;
    EXPECT_EQ(with_files.out, "");
    EXPECT_EQ(read_text_file(dir + "/out.txt"), expected);
}

// The lambda names each instance after its folder, so folder names must be valid test names made
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Golden, GoldenCase, ::testing::ValuesIn(golden_cases()),
                         [](const auto& info) { return info.param; });

TEST_F(CliTest, help_prints_usage_in_english_and_chinese) {
    const ProcessResult result = run({"--help"});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_NE(result.out.find("Usage: lochelper-cli"), std::string::npos);
    EXPECT_NE(result.out.find("用法"), std::string::npos);
    EXPECT_NE(result.out.find("translate"), std::string::npos);
    EXPECT_EQ(result.err, "");
}

// --help or --version anywhere on the line takes precedence, even over an unknown pass such as
// "bogus" that would otherwise be a usage error.
TEST_F(CliTest, help_and_version_win_over_the_other_arguments) {
    EXPECT_EQ(run({"three", "--help", "bogus"}).out, run({"--help"}).out);
    const ProcessResult version = run({"--version", "bogus"});
    EXPECT_EQ(version.exit_code, 0);
    EXPECT_EQ(version.out, "lochelper-cli (Lexiro) 1.1\n");
    EXPECT_EQ(version.err, "");
}

TEST_F(CliTest, man_page_carries_the_help_text) {
    std::string page = read_text_file(MAN_PAGE);
    // roff writes a hyphen that must stay one as "\-".
    for (size_t at; (at = page.find("\\-")) != std::string::npos;)
        page.erase(at, 1);
    // Each listed option, pass name, Chinese heading and section must appear somewhere in the
    // page, which keeps the page in step with --help.
    for (const char* expected :
         {"Lexiro 1.1", "--input", "--output", "--dict", "--help", "--version", "accel", "three",
          "translate", "single", "reuse", "fill", "tidy", "--old-source", "--old-translation",
          "快捷键处理", "沿用旧译", "Exit status"})
        EXPECT_NE(page.find(expected), std::string::npos) << expected;
}

namespace {

// name labels the instance through case_name; problem is the text expected between "lochelper-cli:
// " and "; see lochelper-cli --help".
struct UsageCase {
    const char* name;
    std::vector<std::string> arguments;
    const char* problem;
};

class UsageError : public CliTest, public ::testing::WithParamInterface<UsageCase> {};

} // namespace

TEST_P(UsageError, one_line_names_the_problem_and_exits_2) {
    // A well-formed line is fed on standard input, so that each failure can come only from the
    // arguments.
    const ProcessResult result = run(GetParam().arguments, "a=1\r\n");
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err,
              std::string("lochelper-cli: ") + GetParam().problem + "; see lochelper-cli --help\n");
}

// The last case shows that after "--" even "--input" is read as a pass name, not as an option.
INSTANTIATE_TEST_SUITE_P(
    Cases, UsageError,
    ::testing::Values(
        UsageCase{"unknown_pass", {"bogus"}, "unknown pass bogus"},
        UsageCase{"unknown_option", {"--frobnicate", "three"}, "unknown option --frobnicate"},
        UsageCase{"unknown_short_option", {"-x", "three"}, "unknown option -x"},
        UsageCase{"no_pass", {}, "no pass given"},
        UsageCase{"value_missing", {"three", "--input"}, "option --input needs a value"},
        UsageCase{"value_to_a_flag", {"--help=yes"}, "option --help takes no value"},
        UsageCase{"option_twice",
                  {"--output", "a.txt", "--output=b.txt", "three"},
                  "option --output given twice"},
        UsageCase{"dictionary_from_stdin",
                  {"--dict", "-", "translate"},
                  "--dict needs a file; a dictionary cannot come from standard input"},
        UsageCase{"import_without_a_file", {"import"}, "import needs at least one FILE"},
        UsageCase{"harvest_both_from_stdin",
                  {"harvest", "-", "-"},
                  "harvest reads only one of SOURCE and TRANSLATED from standard input"},
        UsageCase{"reuse_without_the_old_files",
                  {"three", "reuse"},
                  "reuse needs --old-source and --old-translation"},
        UsageCase{"reuse_with_one_old_file",
                  {"--old-source", "a.lng", "three", "reuse"},
                  "reuse needs --old-source and --old-translation"},
        UsageCase{"old_files_without_reuse",
                  {"--old-source", "a.lng", "--old-translation", "b.lng", "three"},
                  "--old-source and --old-translation apply to the reuse pass only"},
        UsageCase{"old_files_with_a_command",
                  {"--old-source", "a.lng", "check", "x.txt"},
                  "--old-source and --old-translation apply to the reuse pass only"},
        UsageCase{"unknown_encoding",
                  {"--encoding", "latin1", "accel"},
                  "unknown encoding latin1 (gbk, utf-8, utf-8-bom, utf-16le, utf-16be)"},
        UsageCase{
            "lf_and_crlf", {"--lf", "--crlf", "accel"}, "--crlf, --lf and --cr exclude each other"},
        UsageCase{
            "cr_and_lf", {"--cr", "--lf", "accel"}, "--crlf, --lf and --cr exclude each other"},
        UsageCase{"encoding_with_a_command",
                  {"--encoding", "utf-8", "check", "x.txt"},
                  "--encoding applies to the passes only"},
        UsageCase{"crlf_with_a_command",
                  {"--crlf", "import", "a.tsv"},
                  "--crlf, --lf and --cr apply to the passes only"},
        UsageCase{"option_after_double_dash_is_an_operand",
                  {"three", "--", "--input"},
                  "unknown pass --input"}),
    case_name);

TEST_F(CliTest, dash_names_standard_input_and_output) {
    const std::string input = "a=&Open\r\n";
    // The reference run reads standard input and writes standard output without naming either.
    const ProcessResult plain = run({"accel", "three"}, input);
    ASSERT_EQ(plain.exit_code, 0) << plain.err;
    const ProcessResult dashes = run({"--input", "-", "--output=-", "accel", "three"}, input);
    EXPECT_EQ(dashes.exit_code, 0) << dashes.err;
    EXPECT_EQ(dashes.out, plain.out);
    // This check proves that "-" was not opened as a file called "-" in the scratch directory.
    EXPECT_FALSE(file_exists(dir + "/-"));
}

TEST_F(CliTest, double_dash_ends_the_options) {
    const std::string input = "a=&Open\r\n";
    const ProcessResult plain = run({"--output", "-", "accel", "three"}, input);
    // Apart from the "--" the arguments match the reference run, so the two outputs must be equal.
    const ProcessResult ended = run({"--output", "-", "--", "accel", "three"}, input);
    EXPECT_EQ(ended.exit_code, 0) << ended.err;
    EXPECT_EQ(ended.out, plain.out);
}

TEST_F(CliTest, unreadable_input_exits_1_with_path) {
    const ProcessResult result = run({"--input", dir + "/missing.lng", "three"});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.err.find(dir + "/missing.lng"), std::string::npos);
    EXPECT_EQ(result.out, "");
}

TEST_F(CliTest, unwritable_output_exits_1_and_leaves_no_file) {
    // blocker is a regular file, so the path blocker/out.txt cannot be created beneath it.
    ASSERT_TRUE(write_file(dir + "/blocker", "old"));
    const ProcessResult result = run({"--output", dir + "/blocker/out.txt", "three"}, "a=1");
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.err.find(dir + "/blocker"), std::string::npos);
    // The file that is in the way keeps its content after the failed write.
    EXPECT_EQ(read_text_file(dir + "/blocker"), "old");
}

// /dev/stdout is a link to whatever standard output is; the link itself stays.
TEST_F(CliTest, output_to_dev_stdout_goes_to_standard_output) {
    const ProcessResult piped = run({"three"}, "a=1");
    const ProcessResult result = run({"--output", "/dev/stdout", "three"}, "a=1");
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.out, piped.out);
    // three on "a=1", which has no line end, gives the line, its copy and an empty line, each
    // ended by CR LF.
    EXPECT_EQ(result.out, "a=1\r\na=1\r\n\r\n");
}

TEST_F(CliTest, input_that_is_no_regular_file_exits_1_at_once) {
    const ProcessResult result =
        run({"--input", "/dev/zero", "--output", dir + "/out.txt", "three"});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.err.find("/dev/zero"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("不是普通文件"), std::string::npos) << result.err;
    EXPECT_FALSE(file_exists(dir + "/out.txt"));
}

TEST_F(CliTest, dictionary_that_is_a_directory_says_so) {
    ASSERT_EQ(::mkdir((dir + "/dictionaries").c_str(), 0755), 0);
    const ProcessResult result = run({"--dict", dir + "/dictionaries", "translate"}, "a=1");
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.err.find(dir + "/dictionaries"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("目录"), std::string::npos) << result.err;
    // The message has to name the directory, and must not be the one for a missing dictionary.
    EXPECT_EQ(result.err.find("没找到数据库"), std::string::npos) << result.err;
}

TEST_F(CliTest, read_only_output_exits_1_and_keeps_the_file) {
    ASSERT_TRUE(write_file(dir + "/out.txt", "old"));
    ::chmod((dir + "/out.txt").c_str(), 0444);
    const ProcessResult result = run({"--output", dir + "/out.txt", "three"}, "a=1");
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.err.find(dir + "/out.txt"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("只读"), std::string::npos) << result.err;
    EXPECT_EQ(read_text_file(dir + "/out.txt"), "old");
}

TEST_F(CliTest, missing_dictionary_says_where_it_is_expected_and_how_to_make_one) {
    const std::string path = dir + "/default.edb";
    const ProcessResult result = run({"--dict", path, "translate"}, "a=1\r\nb=1\r\n");
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.out, "");
    // rfind with position 0 tests whether err starts with this line; the hints that follow it are
    // checked separately below.
    EXPECT_EQ(result.err.rfind("lochelper-cli: " + path + ": 没找到数据库，请下载数据库。\n", 0),
              0u)
        << result.err;
    EXPECT_NE(result.err.find("expected at " + path), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("lochelper-cli import"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("lochelper-cli harvest"), std::string::npos) << result.err;
    // A failed translate must not leave an empty dictionary behind at the expected path.
    EXPECT_FALSE(file_exists(path));
}

TEST_F(CliTest, damaged_dictionary_exits_1_with_the_reason) {
    ASSERT_TRUE(write_file(dir + "/default.edb", "not a database"));
    const ProcessResult result =
        run({"--dict", dir + "/default.edb", "translate"}, "a=1\r\nb=1\r\n");
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find(dir + "/default.edb"), std::string::npos);
}

TEST_F(CliTest, chain_streams_what_the_passes_give_one_by_one) {
    // Several megabytes, so lines span the blocks the tool reads and hands on.
    std::string input;
    // The loop stops once input passes three million bytes. Every seventh value carries a lone CR
    // and a lone LF, while the others carry a lone CR, and the trailing runs of w, from 0 to 299
    // characters, vary the line lengths; for i = 0 the line is "IDS_0=A\r&\nB\r\n".
    for (int i = 0; input.size() < 3000000; ++i)
        input += "IDS_" + std::to_string(i) + (i % 7 == 0 ? "=A\r&\nB" : "=&Print all\rx") +
                 std::string(static_cast<size_t>(i % 300), 'w') + "\r\n";
    // The dictionary has one entry, keyed in lower case as "print all".
    ASSERT_TRUE(write_dictionary_file(dir + "/default.edb", {{"print all", "\xB4\xF2\xD3\xA1"}}));
    const std::vector<std::string> passes = {"accel", "three", "translate", "single"};
    std::string expected = input;
    // The reference output comes from running each pass as its own process, feeding each output
    // into the next.
    for (const std::string& pass : passes) {
        const ProcessResult step = run({"--dict", dir + "/default.edb", pass}, expected);
        ASSERT_EQ(step.exit_code, 0) << step.err;
        expected = step.out;
    }
    std::vector<std::string> chain = {"--dict", dir + "/default.edb"};
    chain.insert(chain.end(), passes.begin(), passes.end());
    // A single process running all four passes must produce the same bytes as the step-by-step
    // chain.
    const ProcessResult chained = run(chain, input);
    EXPECT_EQ(chained.exit_code, 0) << chained.err;
    // EXPECT_TRUE instead of EXPECT_EQ keeps a mismatch from printing megabytes of output.
    EXPECT_TRUE(chained.out == expected);
}

TEST_F(CliTest, bare_lf_input_is_warned_about_and_passed_on_unless_crlf_converts_it) {
    const ProcessResult as_is = run({"three"}, "a=1\r\nb=2\nc=3\r\n");
    EXPECT_EQ(as_is.exit_code, 0);
    // Without --crlf, "b=2\nc=3" stays one line with its LF inside it, and the empty line after
    // the final CR LF is laid out as a group of its own, which gives the trailing three CR LF.
    EXPECT_EQ(as_is.out, "a=1\r\na=1\r\n\r\nb=2\nc=3\r\nb=2\nc=3\r\n\r\n\r\n\r\n\r\n");
    EXPECT_EQ(as_is.err, "lochelper-cli: <stdin>: 第 2 行用 LF 换行，而语言文件应当用 CR LF; use "
                         "--lf (or --crlf) to read its lines\n");
    const ProcessResult converted = run({"--crlf", "three"}, "a=1\r\nb=2\nc=3\r\n");
    EXPECT_EQ(converted.exit_code, 0);
    // --crlf turns the bare LF into CR LF, so the output equals the output for input that uses CR
    // LF throughout, and no warning is given.
    EXPECT_EQ(converted.out, run({"three"}, "a=1\r\nb=2\r\nc=3\r\n").out);
    EXPECT_EQ(converted.err, "");
}

TEST_F(CliTest, single_on_a_broken_layout_warns_and_keeps_its_bytes) {
    // The translation line of the second group was deleted by hand.
    const std::string broken = "a=1\r\na=一\r\n\r\nb=2\r\n\r\nc=3\r\nc=三\r\n\r\n";
    const ProcessResult result = run({"single"}, broken);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.out, "a=一\r\n\r\n\r\n");
    EXPECT_EQ(result.err, "lochelper-cli: <stdin>: 第 5 行起三行结构被打乱，转成单行会丢掉译文\n");
    // An intact layout gives no warning at all.
    EXPECT_EQ(run({"single"}, "a=1\r\na=一\r\n\r\n").err, "");
}

TEST_F(CliTest, a_pipe_by_name_is_read_as_a_stream) {
    // /dev/stdin named as the input is read like the pipe it stands for.
    const ProcessResult from_stdin = run({"--input", "/dev/stdin", "three"}, "a=1");
    EXPECT_EQ(from_stdin.exit_code, 0) << from_stdin.err;
    EXPECT_EQ(from_stdin.out, "a=1\r\na=1\r\n\r\n");

    const std::string fifo = dir + "/in.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening a FIFO for writing blocks until a reader opens it, so the writer must run on another
    // thread while run waits for the tool.
    std::thread writer([&] {
        const int fd = ::open(fifo.c_str(), O_WRONLY);
        write_all(fd, "b=2");
        ::close(fd);
    });
    const ProcessResult from_fifo = run({"--input", fifo, "three"});
    // The writer is joined only after the tool has ended, because the tool's open is what releases
    // the writer.
    writer.join();
    EXPECT_EQ(from_fifo.exit_code, 0) << from_fifo.err;
    EXPECT_EQ(from_fifo.out, "b=2\r\nb=2\r\n\r\n");
}

// fill reads a named file twice; cut in between, its output would mix two versions.
TEST_F(CliTest, fill_stops_when_its_input_changes_between_its_two_readings) {
    std::string layout;
    // More than 6 MiB of layout, so the output fills the FIFO's pipe buffer and the tool is held
    // while still in its second reading.
    for (int i = 0; layout.size() < (6u << 20); ++i)
        layout += "K" + std::to_string(i) + "=Open\r\nK" + std::to_string(i) + "=Open\r\n\r\n";
    const std::string input = dir + "/work.txt";
    ASSERT_TRUE(write_file(input, layout));
    const std::string fifo = dir + "/out.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ProcessResult result;
    std::thread filling([&] { result = run({"--input", input, "--output", fifo, "fill"}); });
    // Opening for reading blocks until the tool opens the FIFO for writing.
    const int out = ::open(fifo.c_str(), O_RDONLY);
    ASSERT_GE(out, 0);
    // The first output comes during the second reading; the full pipe holds it there.
    char first = 0;
    ASSERT_EQ(::read(out, &first, 1), 1);
    // The input is cut to a tenth of its size while the tool is held on the full pipe, so the
    // second reading sees a different file.
    ASSERT_EQ(::truncate(input.c_str(), static_cast<off_t>(layout.size() / 10)), 0);
    std::string rest;
    // Draining the pipe lets the tool go on until it detects the change and stops.
    read_all(out, rest);
    ::close(out);
    filling.join();
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.err.find(input + ": 文件在两次读取之间被改动"), std::string::npos)
        << result.err;
}

// Some containers mount no /proc: the output is still written whole, and the
// dictionary still found beside the program, not in the current directory.
TEST_F(CliTest, without_proc_the_output_is_written_and_the_dictionary_found) {
#if defined(__SANITIZE_ADDRESS__)
    // The skip leaves the test before anything is run.
    GTEST_SKIP() << "LeakSanitizer needs /proc";
#endif
    // Run under unshare -m, the unmount affects only a private mount namespace; exit 77 signals
    // that /proc could not be unmounted, and printf feeds "a=Open" with no line end.
    const std::string script = "umount -l /proc || exit 77; cd '" + dir + "'; printf 'a=Open' | '" +
                               cli + "' --output out.txt three translate";
    const ProcessResult result =
        run_process("/usr/bin/unshare", {"-m", "sh", "-c", script}, "", dir);
    // The test is also skipped when unshare itself reports a problem, since the scenario then
    // cannot be set up.
    if (result.exit_code == 77 || result.err.find("unshare") != std::string::npos)
        GTEST_SKIP() << "cannot unmount /proc here: " << result.err;
    EXPECT_EQ(result.exit_code, 0) << result.err;
    // A translated line in the output shows that a dictionary was found, even though the working
    // directory holds none.
    EXPECT_EQ(read_text_file(dir + "/out.txt"), "a=Open\r\na=\xB4\xF2\xBF\xAA\r\n\r\n\r\n");
    // No default.edb appears in the working directory, so none was looked up or made there.
    EXPECT_FALSE(file_exists(dir + "/default.edb"));
}

// A pass that works on the three-line layout alone (fill, reuse) refuses other
// content as the window does, and nothing is written: from a file or a pipe, after
// a pass that keeps the layout or after single.
TEST_F(CliTest, a_pass_needing_the_layout_on_other_content_is_a_usage_error) {
    // Content with one line per key and no three-line groups.
    const std::string one_a_line = "O=Cancel\r\nP=\xC8\xA1\xCF\xFB\r\nQ=Cancel\r\n";
    ASSERT_TRUE(write_file(dir + "/in.lng", one_a_line));
    ASSERT_TRUE(write_file(dir + "/old.lng", "O=Cancel\r\n"));
    ASSERT_TRUE(write_file(dir + "/old_chs.lng", "O=\xC8\xA1\xCF\xFB\r\n"));
    // Only passes that report needs_layout are exercised; previous_release passes also get the two
    // old files, since without them the failure would be a different usage error.
    for (const PassInfo& pass : line_passes()) {
        if (!pass.needs_layout())
            continue;
        const std::string name(pass.name);
        std::vector<std::string> needs;
        if (pass.needs == PassInfo::Needs::previous_release)
            needs = {"--old-source", dir + "/old.lng", "--old-translation", dir + "/old_chs.lng"};
        for (const std::vector<std::string>& before :
             {std::vector<std::string>{}, {"accel"}, {"three", "single"}}) {
            std::vector<std::string> arguments = needs;
            arguments.insert(arguments.end(),
                             {"--input", dir + "/in.lng", "--output", dir + "/out.txt"});
            arguments.insert(arguments.end(), before.begin(), before.end());
            arguments.push_back(name);
            const ProcessResult result = run(arguments);
            EXPECT_EQ(result.exit_code, 2) << name << " after " << before.size();
            EXPECT_NE(result.err.find("请先转成三行"), std::string::npos) << result.err;
            // A refused run must not have created the output file.
            EXPECT_FALSE(file_exists(dir + "/out.txt"));
        }
        std::vector<std::string> piped_arguments = needs;
        piped_arguments.push_back(name);
        const ProcessResult piped = run(piped_arguments, one_a_line);
        EXPECT_EQ(piped.exit_code, 2) << name;
        EXPECT_EQ(piped.out, "");
        // Laid out by three in the same run, the content is the pass's to work on.
        piped_arguments.insert(piped_arguments.end() - 1, "three");
        EXPECT_EQ(run(piped_arguments, one_a_line).exit_code, 0) << name;
    }
}

// A layout saved without its last line end is a layout, whatever pass comes before
// in the same run; a layout broken in the middle is named where, and three (which
// would lay it out a second time) is not advised.
TEST_F(CliTest, a_layout_without_its_last_line_end_is_a_layout_and_a_broken_one_is_named) {
    std::string layout;
    // Twelve groups, each made of a source line, a translation line and a blank line.
    for (int i = 0; i < 12; ++i)
        layout += "K" + std::to_string(i) + "=&Open\r\nK" + std::to_string(i) + "=&Open\r\n\r\n";
    // Dropping four bytes removes the last group's final CR LF together with its blank line, which
    // leaves "K11=&Open\r\nK11=&Open" at the end.
    const std::string without_line_end = layout.substr(0, layout.size() - 4);
    for (const std::vector<std::string>& passes :
         {std::vector<std::string>{"fill"}, {"accel", "fill"}, {"tidy", "fill"}}) {
        const ProcessResult result = run(passes, without_line_end);
        EXPECT_EQ(result.exit_code, 0) << passes.front() << ": " << result.err;
    }
    // accel rewrites "&Open" as "Open(&O)" on both lines of each group.
    EXPECT_EQ(run({"accel", "fill"}, layout).out, [&] {
        std::string expected;
        for (int i = 0; i < 12; ++i)
            expected += "K" + std::to_string(i) + "=Open(&O)\r\nK" + std::to_string(i) +
                        "=Open(&O)\r\n\r\n";
        return expected + "\r\n\r\n"; // each pass ends the content's last line
    }());
    // The translation line of the fifth group deleted by hand.
    std::string broken = layout;
    // find locates the source line of group K4, and adding its length points at its translation
    // line, which the next line erases.
    const size_t fifth = broken.find("K4=&Open\r\n") + std::string("K4=&Open\r\n").size();
    broken.erase(fifth, std::string("K4=&Open\r\n").size());
    const ProcessResult refused = run({"fill"}, broken);
    EXPECT_EQ(refused.exit_code, 2);
    EXPECT_EQ(refused.out, "");
    EXPECT_NE(refused.err.find("第 14 行起三行结构被打乱"), std::string::npos) << refused.err;
    // Advice to run three is left out, since three would lay the content out a second time.
    EXPECT_EQ(refused.err.find("请先转成三行"), std::string::npos) << refused.err;
}
