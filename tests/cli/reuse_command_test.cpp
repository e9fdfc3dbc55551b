// The next release through lochelper-cli: the invented PhotoBox 4 and 5 files in
// data/reuse (made by make_releases.py), carried over with accel three reuse.

#include "case_name.h"
#include "file_operations.h"
#include "process_runner.h"
#include "scratch_directory.h"

#include <cstring>
#include <elf.h>
#include <gtest/gtest.h>

namespace {

// The tool under test and the directory of stored PhotoBox files, both used by path.
const std::string cli = LOCHELPER_CLI;
const std::string data = REUSE_DATA_DIR;

// Each test starts the tool in a fresh scratch directory. old_pair gives the PhotoBox 4 English
// and Chinese files as the previous release.
class ReuseCommand : public ::testing::Test {
protected:
    ProcessResult run(const std::vector<std::string>& arguments, const std::string& input = "") {
        return run_process(cli, arguments, input, dir);
    }
    std::vector<std::string> old_pair() const {
        return {"--old-source", data + "/photobox4_en.lng", "--old-translation",
                data + "/photobox4_chs.lng"};
    }
    ScratchDirectory scratch;
    const std::string dir = scratch.path();
};

// The dynamic loader a program names (its PT_INTERP), or empty.
std::string interpreter_of(const std::string& program) {
    const std::string image = read_text_file(program);
    Elf64_Ehdr header;
    if (image.size() < sizeof header)
        return {};
    // memcpy into a local struct, because the string's bytes give no alignment for Elf64_Ehdr.
    std::memcpy(&header, image.data(), sizeof header);
    for (int i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr segment;
        // Program header i starts i × e_phentsize bytes past e_phoff; with e_phoff 64 and 56-byte
        // entries, header 2 is at 64 + 2 × 56 = 176.
        const size_t at = header.e_phoff + static_cast<size_t>(i) * header.e_phentsize;
        if (at + sizeof segment > image.size())
            return {};
        std::memcpy(&segment, image.data() + at, sizeof segment);
        // The segment holds the loader's path ended by NUL, so building the string from c_str
        // stops at that NUL.
        if (segment.p_type == PT_INTERP)
            return std::string(image.c_str() + segment.p_offset);
    }
    return {};
}

} // namespace

// With --output the layout goes to work.txt and standard output stays empty. The review on
// standard error must equal the stored one once its file name is that full path.
TEST_F(ReuseCommand, new_release_carries_the_old_translation_and_lists_the_rest) {
    std::vector<std::string> arguments = old_pair();
    const std::string output = dir + "/work.txt";
    for (const std::string& word :
         {std::string("--input"), data + "/photobox5_en.lng", std::string("--output"), output,
          std::string("accel"), std::string("three"), std::string("reuse")})
        arguments.push_back(word);
    const ProcessResult result = run(arguments);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(read_text_file(output), read_text_file(data + "/photobox5_reused.txt"));
    // The review names the output file; the stored one was made as work.txt.
    std::string review = read_text_file(data + "/photobox5_review.txt");
    // Only the 8 bytes of work.txt are replaced, so each colon stays. The next search starts
    // output.size() bytes on, at that colon, because the inserted path itself ends in work.txt and
    // searching from at would find it again without end.
    for (size_t at = 0; (at = review.find("work.txt:", at)) != std::string::npos;
         at += output.size())
        review.replace(at, 8, output);
    EXPECT_EQ(result.err, review);
}

TEST_F(ReuseCommand, reads_standard_input_and_names_standard_output_in_the_review) {
    std::vector<std::string> arguments = old_pair();
    for (const char* word : {"accel", "three", "reuse"})
        arguments.push_back(word);
    const ProcessResult result = run(arguments, read_text_file(data + "/photobox5_en.lng"));
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.out, read_text_file(data + "/photobox5_reused.txt"));
    EXPECT_NE(result.err.find("<stdout>:11: changed: "), std::string::npos) << result.err;
}

// The old source is the missing file. The relative --output work.txt is looked for in dir, where
// run starts the tool, and must not exist after the refusal.
TEST_F(ReuseCommand, missing_old_file_exits_1_with_its_path_and_writes_nothing) {
    const ProcessResult result =
        run({"--old-source", dir + "/missing.lng", "--old-translation", data + "/photobox4_chs.lng",
             "--output", "work.txt", "three", "reuse"},
            "a=1\r\n");
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.err.find(dir + "/missing.lng"), std::string::npos);
    EXPECT_FALSE(file_exists(dir + "/work.txt"));
}

// single turns each group into one entry line. A comes out translated from the old pair, while B
// keeps its English.
TEST_F(ReuseCommand, chain_with_fill_and_single_gives_one_entry_a_line) {
    std::vector<std::string> arguments = old_pair();
    for (const char* word : {"three", "reuse", "fill", "single"})
        arguments.push_back(word);
    const ProcessResult result = run(arguments, "[New]\r\nA=Cancel\r\nB=Brand new\r\n");
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.out, "[New]\r\nA=\xC8\xA1\xCF\xFB\r\nB=Brand new\r\n\r\n\r\n");
}

// A previous release of many megabytes makes the tool start itself again on huge
// pages before it reads anything: the arguments and standard input arrive whole,
// however the tool was started. Through the dynamic loader by name the program is
// the loader, so it runs on as it is; under valgrind it starts its own file again,
// not the tool's.
TEST_F(ReuseCommand, a_large_previous_release_carries_over_as_a_small_one_does) {
    // Both old files grow with numbered Filler entries until together they reach 17 << 20 bytes,
    // that is 17,825,792. The PhotoBox 4 entries stay at the top, so the same stored layout is
    // expected as for the small files.
    std::string source = read_text_file(data + "/photobox4_en.lng") + "[Filler]\r\n";
    std::string translation = read_text_file(data + "/photobox4_chs.lng") + "[Filler]\r\n";
    for (int i = 0; source.size() + translation.size() < (17u << 20); ++i) {
        const std::string key = "FILLER_" + std::to_string(i);
        source += key + "=Filler text number " + std::to_string(i) + "\r\n";
        translation += key + "=\xCC\xEE\xB3\xE4 " + std::to_string(i) + "\r\n";
    }
    ASSERT_TRUE(write_file(dir + "/old_en.lng", source));
    ASSERT_TRUE(write_file(dir + "/old_chs.lng", translation));
    const std::vector<std::string> arguments = {"--old-source",
                                                dir + "/old_en.lng",
                                                "--old-translation",
                                                dir + "/old_chs.lng",
                                                "accel",
                                                "three",
                                                "reuse"};
    const std::string input = read_text_file(data + "/photobox5_en.lng");
    const std::string expected = read_text_file(data + "/photobox5_reused.txt");
    const ProcessResult result = run(arguments, input);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.out, expected);

    // The first launcher is the loader named in the tool's own PT_INTERP. An empty name means none
    // was found, and the test stops there.
    std::vector<std::vector<std::string>> launchers = {{interpreter_of(cli)}};
    ASSERT_FALSE(launchers.front().front().empty());
#if !defined(__SANITIZE_ADDRESS__)
    // valgrind cannot run a program built with AddressSanitizer.
    if (file_exists("/usr/bin/valgrind"))
        launchers.push_back({"/usr/bin/valgrind", "-q"});
#endif
    // Each launcher is started with its own arguments, then the tool's path, then the reuse
    // arguments; for valgrind that is -q, the tool and the rest.
    for (const std::vector<std::string>& launcher : launchers) {
        std::vector<std::string> rest(launcher.begin() + 1, launcher.end());
        rest.push_back(cli);
        rest.insert(rest.end(), arguments.begin(), arguments.end());
        const ProcessResult launched = run_process(launcher.front(), rest, input, dir);
        EXPECT_EQ(launched.exit_code, 0) << launcher.front() << ": " << launched.err;
        EXPECT_EQ(launched.out, expected) << launcher.front();
    }
}

namespace {

// reason is a text the refusal on standard error must contain.
struct UnusableOldCase {
    const char* name;
    const char* source; // the old English file's bytes, "" for PhotoBox 4's, BINARY for a program
    const char* translation; // the old translation's, INPUT or SOURCE for that file itself
    const char* reason;
};

// Derives from ReuseCommand for its scratch directory and run helper, and takes its cases through
// WithParamInterface.
class UnusableOldFiles : public ReuseCommand,
                         public ::testing::WithParamInterface<UnusableOldCase> {};

} // namespace

TEST_P(UnusableOldFiles, are_refused_with_the_reason_and_nothing_is_written) {
    const UnusableOldCase& shape = GetParam();
    // PhotoBox 4's English is the default old source; a case that gives its own bytes has them
    // written to old_en.lng instead.
    std::string source = data + "/photobox4_en.lng";
    if (*shape.source != '\0') {
        source = dir + "/old_en.lng";
        const bool binary = std::string(shape.source) == "BINARY";
        // The literal is split after \x7f because E and F are hex digits and would otherwise
        // extend the escape. The length 11 keeps an entry line, the ELF magic and two NUL bytes,
        // which a NUL-terminated copy would cut short.
        ASSERT_TRUE(write_file(source, binary ? std::string("a=1\r\n\x7f"
                                                            "ELF\0\0\0",
                                                            11)
                                              : std::string(shape.source)));
    }
    const std::string input = data + "/photobox5_en.lng";
    std::string translation = input;
    // SOURCE and INPUT point the translation at an existing path instead of writing a file, so the
    // tool is given the same path twice.
    if (std::string(shape.translation) == "SOURCE")
        translation = source;
    else if (std::string(shape.translation) != "INPUT") {
        translation = dir + "/old_zh.lng";
        ASSERT_TRUE(write_file(translation, shape.translation));
    }
    const ProcessResult result =
        run({"--old-source", source, "--old-translation", translation, "--input", input, "--output",
             dir + "/out.txt", "three", "reuse"});
    // Every case must exit with code 1, give its reason, and leave out.txt uncreated.
    EXPECT_EQ(result.exit_code, 1) << result.err;
    EXPECT_NE(result.err.find(shape.reason), std::string::npos) << result.err;
    EXPECT_FALSE(file_exists(dir + "/out.txt"));
}

// Five cases: two translations without key=value entries, a binary source, and a translation that
// names the input or the source.
INSTANTIATE_TEST_SUITE_P(
    Shapes, UnusableOldFiles,
    ::testing::Values(
        UnusableOldCase{"empty_translation", "", "", "没有 key=value 条目"},
        UnusableOldCase{"translation_without_entries", "", "; only a comment\r\n[Menu]\r\n",
                        "没有 key=value 条目"},
        UnusableOldCase{"binary_source", "BINARY", "a=1\r\n", "二进制文件"},
        UnusableOldCase{"translation_is_the_input", "", "INPUT", "就是要处理的输入文件"},
        UnusableOldCase{"translation_is_the_source", "a=1\r\n", "SOURCE", "是同一个文件"}),
    case_name);

// The output is given both as the translation's own path and through /./, so the two spellings
// must be recognised as one file. Each is a usage error with exit code 2, and the translation's
// bytes must be unchanged afterwards.
TEST_F(ReuseCommand, output_naming_an_old_file_is_a_usage_error) {
    const std::string translation = dir + "/old_zh.lng";
    ASSERT_TRUE(write_file(translation, read_text_file(data + "/photobox4_chs.lng")));
    for (const std::string& output : {translation, dir + "/./old_zh.lng"}) {
        const ProcessResult result =
            run({"--old-source", data + "/photobox4_en.lng", "--old-translation", translation,
                 "--input", data + "/photobox5_en.lng", "--output", output, "three", "reuse"});
        EXPECT_EQ(result.exit_code, 2);
        EXPECT_NE(result.err.find("--output must not name --old-source or --old-translation"),
                  std::string::npos)
            << result.err;
    }
    EXPECT_EQ(read_text_file(translation), read_text_file(data + "/photobox4_chs.lng"));
}

// A 100000-byte value puts each huge line over 64 KB (65536 bytes). One such line in each old file
// gives the 2 in the note, and A after it must still be carried.
TEST_F(ReuseCommand, lines_past_64_kb_in_the_old_files_are_skipped_and_counted) {
    const std::string huge = "Huge=" + std::string(100000, 'x') + "\r\n";
    ASSERT_TRUE(write_file(dir + "/old_en.lng", huge + "A=Open\r\n"));
    ASSERT_TRUE(write_file(dir + "/old_zh.lng", huge + "A=\xB4\xF2\xBF\xAA\r\n"));
    const ProcessResult result = run({"--old-source", dir + "/old_en.lng", "--old-translation",
                                      dir + "/old_zh.lng", "three", "reuse"},
                                     "A=Open");
    EXPECT_EQ(result.exit_code, 0) << result.err;
    // The input A=Open has no line end, yet every line of the layout ends in CR LF.
    EXPECT_EQ(result.out, "A=Open\r\nA=\xB4\xF2\xBF\xAA\r\n\r\n\r\n");
    EXPECT_NE(result.err.find("上一版中有 2 行超过 64 KB"), std::string::npos) << result.err;
}

namespace {

// A pair given the wrong way round, or another program's pair, is said before the
// translator trusts what was carried.
TEST_F(ReuseCommand, a_wrong_old_pair_is_said) {
    // The Chinese file is given as source and the English as translation: the run still succeeds,
    // but it must warn.
    const ProcessResult swapped =
        run({"--old-source", data + "/photobox4_chs.lng", "--old-translation",
             data + "/photobox4_en.lng", "--input", data + "/photobox5_en.lng", "three", "reuse"});
    EXPECT_EQ(swapped.exit_code, 0) << swapped.err;
    EXPECT_NE(swapped.err.find("是不是放反了"), std::string::npos) << swapped.err;

    std::string other_en;
    std::string other_chs;
    // Twenty OTHER_ entries with matching keys make a consistent pair with keys of its own, so
    // this run must warn that it may belong to another program.
    for (int i = 0; i < 20; ++i) {
        other_en += "OTHER_" + std::to_string(i) + "=Thing " + std::to_string(i) + "\r\n";
        other_chs += "OTHER_" + std::to_string(i) + "=\xCE\xEF " + std::to_string(i) + "\r\n";
    }
    write_file(dir + "/other_en.lng", other_en);
    write_file(dir + "/other_chs.lng", other_chs);
    const ProcessResult other =
        run({"--old-source", dir + "/other_en.lng", "--old-translation", dir + "/other_chs.lng",
             "--input", data + "/photobox5_en.lng", "three", "reuse"});
    EXPECT_EQ(other.exit_code, 0) << other.err;
    EXPECT_NE(other.err.find("是不是另一个程序的"), std::string::npos) << other.err;
    // The right pair, run alone, must not draw the swap warning.
    EXPECT_EQ(run(old_pair()).err.find("放反"), std::string::npos);
}

} // namespace

namespace {

// A template names its section otherwise than the translation: the sections pair in
// order, the keys carry, and the summary says so.
TEST_F(ReuseCommand, sections_named_otherwise_pair_by_their_order) {
    // The English section is named by a placeholder and the Chinese one by its language, with the
    // same keys A and B in both. The input changes B's English, which must be reported as changed.
    write_file(dir + "/old_en.lng", "[<locale name here>]\r\nA=Open\r\nB=Save\r\n");
    write_file(dir + "/old_chs.lng",
               "[Chinese (Simplified)]\r\nA=\xB4\xF2\xBF\xAA\r\nB=\xB1\xA3\xB4\xE6\r\n");
    const ProcessResult result = run({"--old-source", dir + "/old_en.lng", "--old-translation",
                                      dir + "/old_chs.lng", "three", "reuse"},
                                     "[<locale name here>]\r\nA=Open\r\nB=Save As\r\n");
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_NE(result.out.find("A=Open\r\nA=\xB4\xF2\xBF\xAA\r\n"), std::string::npos) << result.out;
    EXPECT_NE(result.err.find("按顺序配对"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("原文已改"), std::string::npos) << result.err;
}

} // namespace

namespace {

// A line translate wrote earlier in the same run is no translator's: reuse carries
// the old translation over it and counts nothing as kept.
TEST_F(ReuseCommand, a_line_translate_wrote_in_the_chain_is_not_the_translators) {
    // The dictionary gives Open one translation and the old release another. The input is already
    // a three-line layout, so translate fills A first, and reuse must then replace it with the old
    // release's without counting A as the translator's.
    write_file(dir + "/terms.tsv", "open\t打开\n");
    ASSERT_EQ(run({"--dict", dir + "/d.edb", "import", dir + "/terms.tsv"}).exit_code, 0);
    write_file(dir + "/old_en.lng", "[M]\r\nA=Open\r\n");
    write_file(dir + "/old_chs.lng", "[M]\r\nA=\xBF\xAA\xC6\xF4\r\n"); // 开启
    const ProcessResult result =
        run({"--dict", dir + "/d.edb", "--old-source", dir + "/old_en.lng", "--old-translation",
             dir + "/old_chs.lng", "translate", "reuse"},
            "[M]\r\n[M]\r\n\r\nA=Open\r\nA=Open\r\n\r\n");
    ASSERT_EQ(result.exit_code, 0) << result.err;
    EXPECT_NE(result.out.find("A=Open\r\nA=\xBF\xAA\xC6\xF4\r\n"), std::string::npos) << result.out;
    EXPECT_EQ(result.err.find("译者改过"), std::string::npos) << result.err;
}

} // namespace

namespace {

// What reuse carried into a saved layout stays carried for a later call on that
// file: translate after the dictionary grew leaves it, a line edited since is the
// translator's again, and a file of another name knows nothing of it.
TEST_F(ReuseCommand, carried_lines_stay_carried_in_a_later_call) {
    // Every call here shares one XDG_STATE_HOME inside the scratch directory, so the later
    // translate calls see what the reuse call left in that state directory.
    const std::vector<std::string> state = {"XDG_STATE_HOME=" + dir + "/state"};
    // 标签 for "tab" and 使用标签 for "use tab", which the old translation words otherwise.
    write_file(dir + "/terms.tsv",
               "tab\t\xB1\xEA\xC7\xA9\nuse tab\t\xCA\xB9\xD3\xC3\xB1\xEA\xC7\xA9\n");
    ASSERT_EQ(run({"--dict", dir + "/d.edb", "import", dir + "/terms.tsv"}).exit_code, 0);
    write_file(dir + "/old_en.lng", "[M]\r\nA=Use Tab\r\n");
    write_file(dir + "/old_chs.lng", "[M]\r\nA=\xCA\xB9\xD3\xC3Tab\r\n"); // 使用Tab
    // C, whose value is Tab, is new in this release and has no old translation.
    write_file(dir + "/new_en.lng", "[M]\r\nA=Use Tab\r\nC=Tab\r\n");
    ASSERT_EQ(run_process(cli,
                          {"--old-source", dir + "/old_en.lng", "--old-translation",
                           dir + "/old_chs.lng", "--input", dir + "/new_en.lng", "--output",
                           dir + "/work.txt", "three", "reuse"},
                          "", dir, state)
                  .exit_code,
              0);
    const std::string carried = read_text_file(dir + "/work.txt");
    ASSERT_NE(carried.find("A=\xCA\xB9\xD3\xC3Tab\r\n"), std::string::npos) << carried;
    const auto translate = [&](const std::string& input) {
        const ProcessResult result = run_process(
            cli, {"--dict", dir + "/d.edb", "--input", input, "translate"}, "", dir, state);
        EXPECT_EQ(result.exit_code, 0) << result.err;
        return result.out;
    };
    // Translating the same work.txt leaves A as carried and gives C the dictionary's translation
    // of tab.
    const std::string later = translate(dir + "/work.txt");
    EXPECT_NE(later.find("A=\xCA\xB9\xD3\xC3Tab\r\n"), std::string::npos) << later;
    EXPECT_NE(later.find("C=Tab\r\nC=\xB1\xEA\xC7\xA9\r\n"), std::string::npos) << later;
    // The same bytes under another name: A is translated afresh by the dictionary.
    write_file(dir + "/copy.txt", carried);
    EXPECT_NE(translate(dir + "/copy.txt").find("A=\xCA\xB9\xD3\xC3\xB1\xEA\xC7\xA9\r\n"),
              std::string::npos);
    std::string edited = carried;
    // The 9 replaced bytes are A=, the four GBK bytes and Tab. With the English put back,
    // translate fills the line from the dictionary.
    edited.replace(edited.find("A=\xCA\xB9\xD3\xC3Tab"), 9, "A=Use Tab");
    write_file(dir + "/work.txt", edited);
    EXPECT_NE(translate(dir + "/work.txt").find("A=\xCA\xB9\xD3\xC3\xB1\xEA\xC7\xA9\r\n"),
              std::string::npos);
}

} // namespace
