// The release road on language files as real programs ship them: GBK, UTF-8 with
// and without BOM, UTF-16 LE and BE, CR LF and LF lines. An invented program's two
// releases, harvested and carried over through lochelper-cli, give in every shape
// the same text as in GBK with CR LF, written back in the old translation's
// encoding and the new English's line ends.

#include "file_encoding.h"
#include "file_operations.h"
#include "gbk_codec.h"
#include "line_ends.h"
#include "process_runner.h"
#include "scratch_directory.h"

#include "case_name.h"
#include <gtest/gtest.h>

namespace {

// Path of the tool under test, which every test in this file starts through run_process.
const std::string cli = LOCHELPER_CLI;

// NoteTaker 1.0 in English and Chinese, and 1.1 in English: a commented section
// header, keys repeated across sections, quoted values with spaces around "=", an
// escaped "&&", and an old translation whose last line ends in a stray CR.
const std::string old_english = "; NoteTaker 1.0\r\n"
                                "[Main] ;Updated 1.0\r\n"
                                "Title=\"NoteTaker\"\r\n"
                                "OK_BUT = \"&OK\"\r\n"
                                "Cancel=\"&Cancel\"\r\n"
                                "Build=C&ompile && Run\r\n"
                                "Wrap=&Wrap lines\r\n"
                                "[Vendor7] # hex keys\r\n"
                                "0A=Alpha\r\n"
                                "0B=Beta\r\n"
                                "[Vendor8]\r\n"
                                "0A=Gamma\r\n"
                                "0B=Delta\r\n"
                                "[About]\r\n"
                                "About=About %s\r\n";
// Same sections, keys and order as old_english, with only the values translated. Vendor7 and
// Vendor8 both hold 0A and 0B with different values, so the checks below can tell whether a
// carried value came from the right section.
const std::string old_chinese = "; NoteTaker 1.0\r\n"
                                "[Main] ;Updated 1.0\r\n"
                                "Title=\"NoteTaker\"\r\n"
                                "OK_BUT = \"确定\"\r\n"
                                "Cancel=\"取消(&C)\"\r\n"
                                "Build=编译 && 运行(&O)\r\n"
                                "Wrap=自动换行(&W)\r\n"
                                "[Vendor7] # hex keys\r\n"
                                "0A=阿尔法\r\n"
                                "0B=贝塔\r\n"
                                "[Vendor8]\r\n"
                                "0A=伽马\r\n"
                                "0B=德尔塔\r\n"
                                "[About]\r\n"
                                "About=由 %s 支持\r";
// Differs from old_english only in the version in the two header lines and in the added Lines
// entry. Lines is the one entry with no old counterpart, and its value is a word that no old value
// holds on its own.
const std::string new_english = "; NoteTaker 1.1\r\n"
                                "[Main] ;Updated 1.1\r\n"
                                "Title=\"NoteTaker\"\r\n"
                                "OK_BUT = \"&OK\"\r\n"
                                "Cancel=\"&Cancel\"\r\n"
                                "Build=C&ompile && Run\r\n"
                                "Wrap=&Wrap lines\r\n"
                                "Lines=Wrap\r\n"
                                "[Vendor7] # hex keys\r\n"
                                "0A=Alpha\r\n"
                                "0B=Beta\r\n"
                                "[Vendor8]\r\n"
                                "0A=Gamma\r\n"
                                "0B=Delta\r\n"
                                "[About]\r\n"
                                "About=About %s\r\n";

// One file form the road is run in: the encoding the three language files are written in, and the
// line end between their lines.
struct Shape {
    std::string name;
    FileEncoding encoding;
    LineEnding ending;
};

// The text (UTF-8, CR LF) as a file of that shape.
std::string file_of(const std::string& text, const Shape& shape) {
    // The fixtures are UTF-8 with CR LF, so the text becomes GBK bytes first. Its line ends are
    // replaced with the shape's while each end is still one or two single bytes, and only then is
    // it encoded, so for UTF-16 each CR and LF becomes a two-byte unit.
    return file_bytes_from_program(with_line_ends(gbk_from_utf8(text), shape.ending),
                                   shape.encoding);
}

// Fixture for the whole release road: each test gets its own scratch directory, and road runs a
// harvest there followed by the full reuse chain.
class ReleaseRoad : public ::testing::TestWithParam<Shape> {
protected:
    // The road's output for files of that shape.
    ProcessResult road(const Shape& shape, std::string& output) {
        // The file names are fixed, so a second road call in one test overwrites all three files;
        // road.edb is not removed between calls.
        write_file(dir + "/old_en.lng", file_of(old_english, shape));
        write_file(dir + "/old_zh.lng", file_of(old_chinese, shape));
        write_file(dir + "/new_en.lng", file_of(new_english, shape));
        const ProcessResult harvested = run_process(
            cli, {"--dict", dir + "/road.edb", "harvest", dir + "/old_en.lng", dir + "/old_zh.lng"},
            "", dir);
        // EXPECT rather than ASSERT, because gtest's fatal assertions may only be used in
        // functions returning void, and road returns the second run's result.
        EXPECT_EQ(harvested.exit_code, 0) << harvested.err;
        // accel, three, reuse and translate are given in that order to one process, which writes
        // the layout to out.txt instead of standard output.
        std::vector<std::string> arguments = {"--dict",
                                              dir + "/road.edb",
                                              "--old-source",
                                              dir + "/old_en.lng",
                                              "--old-translation",
                                              dir + "/old_zh.lng",
                                              "--input",
                                              dir + "/new_en.lng",
                                              "--output",
                                              dir + "/out.txt",
                                              "accel",
                                              "three",
                                              "reuse",
                                              "translate"};
        // CR LF output takes no flag. For the other endings, --lf or --cr goes in front so the
        // written layout has the shape's line ends, which the parameterised comparison expects.
        if (shape.ending != LineEnding::crlf)
            arguments.insert(arguments.begin(), shape.ending == LineEnding::lf ? "--lf" : "--cr");
        const ProcessResult result = run_process(cli, arguments, "", dir);
        output = read_text_file(dir + "/out.txt");
        return result;
    }
    // scratch is declared before dir, and members are initialised in declaration order, so the
    // directory exists when dir takes its path.
    ScratchDirectory scratch;
    const std::string dir = scratch.path();
};

// The reference shape: every other shape's output must match its output once converted, so it is
// not among the instantiated values.
const Shape gbk_crlf{"gbk_crlf", FileEncoding::gbk, LineEnding::crlf};

TEST_P(ReleaseRoad, gives_the_text_of_gbk_in_the_files_own_shape) {
    const Shape& shape = GetParam();
    std::string expected;
    // The GBK CR LF run goes first and gives the expected layout as GBK bytes with CR LF; if it
    // fails there is nothing to compare with.
    ASSERT_EQ(road(gbk_crlf, expected).exit_code, 0);
    std::string output;
    const ProcessResult result = road(shape, output);
    ASSERT_EQ(result.exit_code, 0) << result.err;
    // utf8_from_gbk undoes the GBK step so that file_of can rebuild the reference in this shape,
    // blank lines of the three-line groups included; for gbk_lf, for instance, every CR LF of the
    // reference becomes LF.
    EXPECT_EQ(output, file_of(utf8_from_gbk(expected), shape));
}

// Seven shapes, each compared with the gbk_crlf run. They cover both UTF-8 forms, both UTF-16 byte
// orders and all three line ends, with CR alone tried in both GBK and UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ReleaseRoad,
    ::testing::Values(Shape{"utf8_lf", FileEncoding::utf8, LineEnding::lf},
                      Shape{"utf8_bom_crlf", FileEncoding::utf8_bom, LineEnding::crlf},
                      Shape{"utf16le_crlf", FileEncoding::utf16le, LineEnding::crlf},
                      Shape{"utf16be_lf", FileEncoding::utf16be, LineEnding::lf},
                      Shape{"gbk_lf", FileEncoding::gbk, LineEnding::lf},
                      Shape{"gbk_cr", FileEncoding::gbk, LineEnding::cr},
                      Shape{"utf8_cr", FileEncoding::utf8, LineEnding::cr}),
    case_name);

// Runs only the reference shape and checks the carried values themselves, not a comparison.
TEST_F(ReleaseRoad, carries_every_line_as_the_old_release_wrote_it) {
    std::string output;
    const ProcessResult result = road(gbk_crlf, output);
    ASSERT_EQ(result.exit_code, 0) << result.err;
    const std::string text = utf8_from_gbk(output);
    // Each needle ends in two CR LF pairs. In the three-line layout a translation line is the one
    // followed by the blank line, so a needle matches the carried translation and not the English
    // line above it.
    for (const char* line :
         {"Title=\"NoteTaker\"\r\n\r\n", "OK_BUT = \"确定\"\r\n\r\n", "Cancel=\"取消(&C)\"\r\n\r\n",
          "Build=编译 && 运行(&O)\r\n\r\n", "0A=阿尔法\r\n\r\n", "0A=伽马\r\n\r\n",
          "0B=德尔塔\r\n\r\n", "About=由 %s 支持\r\n\r\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    // The new line is left to the translator: the old release never had "Wrap" alone.
    EXPECT_NE(text.find("Lines=Wrap\r\nLines=Wrap\r\n"), std::string::npos) << text;
    // new_english has eleven entries: six in Main, two in each Vendor section and About. Only
    // Lines has no old counterpart, so 11 − 1 gives the 10 the summary must report.
    EXPECT_NE(result.err.find("沿用 10 行"), std::string::npos) << result.err;
}

// Both English files are pure ASCII, so their GBK bytes are also valid UTF-8 and say nothing about
// the encoding. Only the translation, written here in UTF-8, can decide the output's encoding.
TEST_F(ReleaseRoad, plain_ascii_english_takes_the_old_translations_encoding) {
    const Shape utf8{"utf8", FileEncoding::utf8, LineEnding::crlf};
    write_file(dir + "/old_en.lng", file_of(old_english, gbk_crlf));
    write_file(dir + "/old_zh.lng", file_of(old_chinese, utf8));
    write_file(dir + "/new_en.lng", file_of(new_english, gbk_crlf));
    const ProcessResult result =
        run_process(cli,
                    {"--old-source", dir + "/old_en.lng", "--old-translation", dir + "/old_zh.lng",
                     "--input", dir + "/new_en.lng", "accel", "three", "reuse"},
                    "", dir);
    ASSERT_EQ(result.exit_code, 0) << result.err;
    // Without --output the layout comes on standard output. The needle is a UTF-8 literal, so
    // finding it shows the carried value was written in UTF-8.
    EXPECT_NE(result.out.find("0A=伽马\r\n"), std::string::npos);
    // The same run with --encoding utf-16le must equal the first run's UTF-8 layout put through
    // the same GBK-to-UTF-16 LE conversion that file_of uses, so the option changes the encoding
    // and nothing else.
    const ProcessResult chosen = run_process(
        cli,
        {"--encoding", "utf-16le", "--old-source", dir + "/old_en.lng", "--old-translation",
         dir + "/old_zh.lng", "--input", dir + "/new_en.lng", "accel", "three", "reuse"},
        "", dir);
    EXPECT_EQ(chosen.out,
              file_bytes_from_program(gbk_from_utf8(result.out), FileEncoding::utf16le));
}

TEST_F(ReleaseRoad, reuse_again_keeps_what_the_translator_corrected) {
    std::string output;
    ASSERT_EQ(road(gbk_crlf, output).exit_code, 0);
    // The translator corrects a carried line and runs reuse over the work again.
    const std::string corrected = gbk_from_utf8("0A=阿尔法版");
    // The search starts at the Vendor7 English line, so the carried translation below it is the
    // one edited. Were it absent, find would give npos and replace would throw std::out_of_range.
    const size_t at = output.find(gbk_from_utf8("0A=阿尔法"), output.find("0A=Alpha"));
    // Only the old value's length is replaced, so the line keeps its CR LF and its place in the
    // group.
    output.replace(at, gbk_from_utf8("0A=阿尔法").size(), corrected);
    write_file(dir + "/work.txt", output);
    // The edited layout is now the input, with the same old pair and road.edb, and reuse,
    // translate and fill run over it. The check below requires the edit to survive rather than be
    // carried over again from old_zh.lng.
    const ProcessResult again = run_process(
        cli,
        {"--dict", dir + "/road.edb", "--old-source", dir + "/old_en.lng", "--old-translation",
         dir + "/old_zh.lng", "--input", dir + "/work.txt", "reuse", "translate", "fill"},
        "", dir);
    ASSERT_EQ(again.exit_code, 0) << again.err;
    EXPECT_NE(again.out.find(corrected + "\r\n"), std::string::npos);
    EXPECT_NE(again.err.find("译者改过的"), std::string::npos) << again.err;
}

// A lone surrogate near the end of a large UTF-16 file: refused before any output,
// through --output, on standard output and from a pipe alike.
TEST_F(ReleaseRoad, a_file_its_encoding_cannot_hold_is_refused_and_nothing_written) {
    // 40000 lines make the file large, so the bad unit comes long after the first bytes the tool
    // could have written; the tool must refuse before writing any.
    const Shape utf16{"utf16", FileEncoding::utf16le, LineEnding::crlf};
    std::string lines;
    for (int i = 0; i < 40000; ++i)
        lines += "K" + std::to_string(i) + "=&Open 文件\r\n";
    // A std::string built with an explicit length keeps the embedded NUL bytes that a plain
    // literal would stop at.
    const std::string bad = file_of(lines, utf16) + std::string("\x00\xD8\r\0\n\0", 6);
    write_file(dir + "/bad.lng", bad);
    // Three ways out are tried: to a file named by --output, which must not even be created; to
    // standard output, which must stay empty; and with the same bytes fed on standard input.
    const ProcessResult to_file = run_process(
        cli, {"--input", dir + "/bad.lng", "--output", dir + "/out.txt", "accel"}, "", dir);
    EXPECT_EQ(to_file.exit_code, 1);
    EXPECT_NE(to_file.err.find("bad.lng: 不是有效的 UTF-16"), std::string::npos) << to_file.err;
    EXPECT_FALSE(file_exists(dir + "/out.txt"));
    const ProcessResult to_stdout =
        run_process(cli, {"--input", dir + "/bad.lng", "accel"}, "", dir);
    EXPECT_EQ(to_stdout.exit_code, 1);
    EXPECT_TRUE(to_stdout.out.empty()) << to_stdout.out.size() << " bytes written";
    const ProcessResult from_pipe = run_process(cli, {"accel", "three"}, bad, dir);
    EXPECT_EQ(from_pipe.exit_code, 1);
    EXPECT_TRUE(from_pipe.out.empty()) << from_pipe.out.size() << " bytes written";
}

// A UTF-8 file with a byte typed in another encoding is UTF-8 all the same: the
// byte is kept as it is, the translations written are UTF-8, and a note says so.
TEST_F(ReleaseRoad, a_stray_byte_in_a_utf8_file_is_kept_and_said) {
    // Thirty lines of UTF-8 Chinese make the file read as UTF-8 before the last line brings a byte
    // that starts no valid UTF-8 sequence, since CR follows it.
    std::string lines;
    for (int i = 0; i < 30; ++i)
        lines += "K" + std::to_string(i) + "=文件\r\n";
    const std::string file = lines + "Cafe=caf\xE9\r\n";
    // No value holds an ampersand, so accel changes nothing: the output is the input byte for
    // byte, stray byte included, plus one final CR LF.
    const ProcessResult result = run_process(cli, {"accel"}, file, dir);
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.out, file + "\r\n");
    EXPECT_NE(result.err.find("1 个字节不是 UTF-8，原样保留"), std::string::npos) << result.err;
}

TEST_F(ReleaseRoad, standard_input_in_utf16_is_read_and_written_back) {
    // The input arrives only on standard input, with no name to go by. accel turns &Open into
    // Open(&O), and the expected bytes are built in the same UTF-16 LE shape, so the output must
    // keep that shape.
    const Shape utf16{"utf16", FileEncoding::utf16le, LineEnding::crlf};
    const ProcessResult result =
        run_process(cli, {"accel"}, file_of("A=&Open 文件\r\n", utf16), dir);
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.out, file_of("A=Open(&O) 文件\r\n\r\n", utf16));
}

} // namespace

namespace {

// One streaming case: the file form, whether the file comes on standard input or by --input, and
// how many ASCII lines precede the first non-ASCII one.
struct LargeCase {
    std::string name;
    FileEncoding encoding;
    LineEnding ending;
    bool from_pipe;
    size_t ascii_lines; // English lines before the first Chinese one
};

// Only a scratch directory; scratch comes before dir for the same initialisation-order reason as
// in ReleaseRoad.
class LargeFile : public ::testing::TestWithParam<LargeCase> {
protected:
    ScratchDirectory scratch;
    const std::string dir = scratch.path();
};

// Many blocks of lines, characters of two, three and four bytes cut by the ends of
// the blocks the passes read and write in.
std::string large_text(size_t ascii_lines) {
    std::string text;
    for (size_t i = 0; i < ascii_lines; ++i)
        text += "Key" + std::to_string(i) + "=&Open file number " + std::to_string(i) + "\r\n";
    for (size_t i = 0; i < 12000; ++i)
        text += "Zh" + std::to_string(i) + "=&打开第 " + std::to_string(i) + " 个文件 é 𠀀\r\n";
    return text;
}

} // namespace

// The reference is the same text as GBK CR LF read through --input. The case's shape, by pipe or
// by file, must give that layout once converted to the shape.
TEST_P(LargeFile, streams_in_its_encoding_across_every_block) {
    const LargeCase& c = GetParam();
    const std::string text = large_text(c.ascii_lines);
    const Shape shape{c.name, c.encoding, c.ending};
    const std::string gbk_file = dir + "/gbk.lng";
    write_file(gbk_file, gbk_from_utf8(text));
    const ProcessResult expected =
        run_process(cli, {"--input", gbk_file, "accel", "three", "tidy"}, "", dir);
    ASSERT_EQ(expected.exit_code, 0);

    std::vector<std::string> arguments = {"accel", "three", "tidy"};
    if (c.ending != LineEnding::crlf)
        arguments.insert(arguments.begin(), c.ending == LineEnding::lf ? "--lf" : "--cr");
    std::string input;
    if (c.from_pipe) {
        input = file_of(text, shape);
    } else {
        write_file(dir + "/in.lng", file_of(text, shape));
        // --input and its path go in front of any line-end flag, as one two-element insert.
        arguments.insert(arguments.begin(), {"--input", dir + "/in.lng"});
    }
    const ProcessResult result = run_process(cli, arguments, input, dir);
    ASSERT_EQ(result.exit_code, 0) << result.err;
    // EXPECT_TRUE on == so that a failure prints only the output's size instead of two layouts of
    // several megabytes.
    EXPECT_TRUE(result.out == file_of(utf8_from_gbk(expected.out), shape))
        << "output differs from the GBK run's, " << result.out.size() << " bytes";
}

// Ten cases. ascii_lines of 20000 puts several hundred kilobytes of ASCII ahead of the first
// non-ASCII byte, three cases come from a pipe, and the BOM, UTF-16 and GBK cases vary the line
// end.
INSTANTIATE_TEST_SUITE_P(
    Blocks, LargeFile,
    ::testing::Values(LargeCase{"utf8_file", FileEncoding::utf8, LineEnding::crlf, false, 0},
                      LargeCase{"utf8_after_many_english_lines", FileEncoding::utf8,
                                LineEnding::crlf, false, 20000},
                      LargeCase{"utf8_from_a_pipe_after_english_lines", FileEncoding::utf8,
                                LineEnding::lf, true, 20000},
                      LargeCase{"utf8_bom_lf", FileEncoding::utf8_bom, LineEnding::lf, false, 100},
                      LargeCase{"utf8_bom_after_many_english_lines", FileEncoding::utf8_bom,
                                LineEnding::crlf, false, 20000},
                      LargeCase{"utf16le_from_a_pipe", FileEncoding::utf16le, LineEnding::crlf,
                                true, 100},
                      LargeCase{"utf16be_file", FileEncoding::utf16be, LineEnding::crlf, false, 0},
                      LargeCase{"gbk_lf", FileEncoding::gbk, LineEnding::lf, false, 100},
                      LargeCase{"gbk_cr_from_a_pipe", FileEncoding::gbk, LineEnding::cr, true, 100},
                      LargeCase{"utf16le_cr", FileEncoding::utf16le, LineEnding::cr, false, 100}),
    case_name);

// A one-entry dictionary is imported first. The input has 20000 ASCII lines whose value is Open
// and one last non-ASCII line, so most translations are made before the first byte that shows the
// encoding.
TEST(EncodingOfTheOutput, a_translation_of_english_that_turns_utf8_late_is_written_in_utf8) {
    ScratchDirectory scratch;
    const std::string dir = scratch.path();
    ASSERT_TRUE(write_file(dir + "/d.tsv", "open\t打开\n"));
    ASSERT_EQ(
        run_process(cli, {"--dict", dir + "/d.edb", "import", dir + "/d.tsv"}, "", dir).exit_code,
        0);
    std::string text;
    for (int i = 0; i < 20000; ++i)
        text += "Key" + std::to_string(i) + "=Open\r\n";
    text += "Last=打开 é 𠀀\r\n";
    write_file(dir + "/gbk.lng", gbk_from_utf8(text));
    const ProcessResult expected = run_process(
        cli, {"--dict", dir + "/d.edb", "--input", dir + "/gbk.lng", "three", "translate"}, "",
        dir);
    // The dictionary key is lower case and the value in the file is capitalised. This check makes
    // sure the reference did translate Key0, so the comparison below is not between two
    // untranslated layouts.
    ASSERT_NE(utf8_from_gbk(expected.out).find("Key0=打开\r\n"), std::string::npos);
    // in.lng gets the UTF-8 text as it is, without gbk_from_utf8.
    write_file(dir + "/in.lng", text);
    for (const bool pipe : {false, true}) {
        std::vector<std::string> arguments = {"--dict", dir + "/d.edb", "three", "translate"};
        if (!pipe)
            arguments.insert(arguments.begin(), {"--input", dir + "/in.lng"});
        // The text is read once by name and once from standard input. Each time, the whole layout,
        // the early translations included, must be the reference converted to UTF-8.
        const ProcessResult result = run_process(cli, arguments, pipe ? text : "", dir);
        ASSERT_EQ(result.exit_code, 0) << result.err;
        EXPECT_TRUE(result.out == utf8_from_gbk(expected.out)) << (pipe ? "pipe" : "file");
    }
}

// A's group already holds a Chinese translation, while B's translation line still repeats the
// English. fill must give B the translation of the same text in UTF-8, as the file is, followed by
// the final CR LF.
TEST_F(ReleaseRoad, fill_reads_a_utf8_layout_ahead_in_its_encoding) {
    const std::string layout = "A=Open\r\nA=打开\r\n\r\nB=Open\r\nB=Open\r\n\r\n";
    write_file(dir + "/work.txt", layout);
    const ProcessResult result = run_process(cli, {"--input", dir + "/work.txt", "fill"}, "", dir);
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.out, "A=Open\r\nA=打开\r\n\r\nB=Open\r\nB=打开\r\n\r\n\r\n");
}
