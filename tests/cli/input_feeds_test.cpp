// The same files through every way an input can arrive (a named file, standard input
// from a file, a pipe, a pipe that trickles its first bytes, a FIFO by name) give the
// same bytes out, and an encoding decided on evidence is said.

#include "file_encoding.h"
#include "file_operations.h"
#include "gbk_codec.h"
#include "process_runner.h"
#include "scratch_directory.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <random>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

const std::string cli = LOCHELPER_CLI;

// Values a language file holds, some of whose GBK bytes are valid UTF-8 (系统, 目录).
const char* const values[] = {"&Open...",    "E&xit\tAlt+F4", "打开(&O)",  "系统",
                              "目录 %s",     "Save && &Exit", "页眉/水印", "café",
                              "&Print (%d)", "筛选:",         "Größe",     "通知"};

std::string generated_text(std::mt19937& random) {
    std::string text = "[Main] # generated\r\n";
    const int lines = 3 + static_cast<int>(random() % 40);
    for (int i = 0; i < lines; ++i)
        text += "K" + std::to_string(i) + "=" + values[random() % std::size(values)] + "\r\n";
    return text;
}

struct Feed {
    const char* name;
    InputFeed input;
    bool by_name; // --input PATH (a FIFO when the input is a pipe)
};

class InputFeeds : public ::testing::Test {
protected:
    ScratchDirectory scratch;
    const std::string dir = scratch.path();

    ProcessResult run_fed(const std::string& file, const Feed& feed,
                          const std::vector<std::string>& passes) {
        if (!feed.by_name)
            return run_process(cli, passes, file, dir, {}, feed.input);
        std::vector<std::string> arguments = {"--input", dir + "/in.lng"};
        arguments.insert(arguments.end(), passes.begin(), passes.end());
        ::unlink((dir + "/in.lng").c_str());
        if (feed.input == InputFeed::file) {
            write_file(dir + "/in.lng", file);
            return run_process(cli, arguments, "", dir);
        }
        ::mkfifo((dir + "/in.lng").c_str(), 0600);
        std::thread writer([&] {
            const int fd = ::open((dir + "/in.lng").c_str(), O_WRONLY);
            write_all(fd, file);
            ::close(fd);
        });
        ProcessResult result = run_process(cli, arguments, "", dir);
        writer.join();
        return result;
    }
};

TEST_F(InputFeeds, every_feed_gives_the_bytes_a_named_file_gives) {
    const Feed feeds[] = {{"stdin_file", InputFeed::file, false},
                          {"pipe", InputFeed::pipe, false},
                          {"trickle", InputFeed::trickle, false},
                          {"fifo", InputFeed::pipe, true}};
    const FileEncoding encodings[] = {FileEncoding::gbk, FileEncoding::utf8, FileEncoding::utf8_bom,
                                      FileEncoding::utf16le, FileEncoding::utf16be};
    std::mt19937 random(20261213);
    for (int round = 0; round < 3; ++round) {
        const std::string program_bytes = gbk_from_utf8(generated_text(random));
        for (const FileEncoding encoding : encodings) {
            const std::string file = file_bytes_from_program(program_bytes, encoding);
            for (const std::vector<std::string>& passes :
                 {std::vector<std::string>{"accel"}, {"accel", "three"}, {"three", "single"}}) {
                const ProcessResult named = run_fed(file, {"named", InputFeed::file, true}, passes);
                ASSERT_EQ(named.exit_code, 0) << named.err;
                for (const Feed& feed : feeds) {
                    const ProcessResult fed = run_fed(file, feed, passes);
                    EXPECT_EQ(fed.exit_code, 0) << feed.name << ": " << fed.err;
                    EXPECT_EQ(fed.out, named.out)
                        << feed.name << ", " << encoding_name(encoding) << ", round " << round;
                }
            }
        }
    }
}

// A GBK file whose only Chinese happens to be valid UTF-8 stays GBK: the dictionary's
// translation is written in GBK beside it.
TEST_F(InputFeeds, gbk_that_is_valid_utf8_gets_gbk_translations) {
    write_file(dir + "/terms.tsv", "open\t打开\n");
    ASSERT_EQ(run_process(cli, {"--dict", dir + "/d.edb", "import", dir + "/terms.tsv"}, "", dir)
                  .exit_code,
              0);
    const std::string file = gbk_from_utf8("Title=系统\r\nOpen=Open\r\n");
    for (const InputFeed input : {InputFeed::file, InputFeed::pipe, InputFeed::trickle}) {
        const ProcessResult result = run_process(
            cli, {"--dict", dir + "/d.edb", "three", "translate"}, file, dir, {}, input);
        ASSERT_EQ(result.exit_code, 0) << result.err;
        EXPECT_EQ(result.out, gbk_from_utf8("Title=系统\r\nTitle=系统\r\n\r\n"
                                            "Open=Open\r\nOpen=打开\r\n\r\n"
                                            "\r\n\r\n\r\n\r\n"));
    }
}

// Both readings make sense: GBK is taken and said; --input-encoding decides instead.
TEST_F(InputFeeds, weak_evidence_is_said_and_the_users_word_decides) {
    const std::string file = gbk_from_utf8("Name=茅\r\n"); // "é" in UTF-8
    const ProcessResult guessed = run_process(cli, {"three"}, file, dir);
    ASSERT_EQ(guessed.exit_code, 0) << guessed.err;
    EXPECT_EQ(guessed.out, file + file + "\r\n" + "\r\n\r\n\r\n");
    EXPECT_NE(guessed.err.find("按 GBK 读取"), std::string::npos) << guessed.err;
    EXPECT_NE(guessed.err.find("--input-encoding"), std::string::npos) << guessed.err;

    const ProcessResult asked =
        run_process(cli, {"--input-encoding", "utf-8", "--encoding", "gbk", "accel"}, file, dir);
    ASSERT_EQ(asked.exit_code, 0) << asked.err;
    EXPECT_EQ(asked.err, "");
    EXPECT_EQ(asked.out, "Name=\xA8\xA6\r\n\r\n"); // é in GBK
}

// GBK's stray bytes have no character in UTF-8 or UTF-16: a conversion says what it
// wrote for them.
TEST_F(InputFeeds, a_conversion_says_what_became_of_bytes_that_are_no_character) {
    const std::string file = gbk_from_utf8("A=打开\r\nB=x") + "\x81\r\n";
    const ProcessResult to_utf8 = run_process(cli, {"--encoding", "utf-8", "accel"}, file, dir);
    ASSERT_EQ(to_utf8.exit_code, 0) << to_utf8.err;
    EXPECT_EQ(to_utf8.out, "A=打开\r\nB=x\x81\r\n\r\n");
    EXPECT_NE(to_utf8.err.find("1 个字节不成 GBK 字符，原样写出"), std::string::npos)
        << to_utf8.err;
    const ProcessResult to_utf16 = run_process(cli, {"--encoding", "utf-16le", "accel"}, file, dir);
    EXPECT_NE(to_utf16.err.find("替代字符"), std::string::npos) << to_utf16.err;
    EXPECT_EQ(run_process(cli, {"accel"}, file, dir).err, "");
}

// UTF-16 without a mark is read as UTF-16, never as bytes, and written with one.
TEST_F(InputFeeds, utf16_without_a_mark_is_read_as_utf16) {
    const std::string with_mark =
        file_bytes_from_program(gbk_from_utf8("A=&Open 文件\r\n"), FileEncoding::utf16le);
    const std::string without_mark = with_mark.substr(2);
    for (const InputFeed input : {InputFeed::file, InputFeed::pipe}) {
        const ProcessResult result = run_process(cli, {"accel"}, without_mark, dir, {}, input);
        ASSERT_EQ(result.exit_code, 0) << result.err;
        EXPECT_EQ(result.out, file_bytes_from_program(gbk_from_utf8("A=Open(&O) 文件\r\n\r\n"),
                                                      FileEncoding::utf16le));
        EXPECT_NE(result.err.find("没有 BOM 的 UTF-16 LE"), std::string::npos) << result.err;
    }
}

} // namespace

namespace {

// Lines that end in CR alone are one line to every pass: said, as LF line ends are.
TEST(CrLineEnds, a_file_with_cr_line_ends_is_warned_about) {
    ScratchDirectory scratch;
    const ProcessResult result = run_process(cli, {"accel"}, "A=&Open\rB=&Save\r", scratch.path());
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_NE(result.err.find("单独的 CR 换行"), std::string::npos) << result.err;
    EXPECT_EQ(run_process(cli, {"accel"}, "A=&Open\r\nB=&Save\r\n", scratch.path()).err, "");
}

} // namespace
