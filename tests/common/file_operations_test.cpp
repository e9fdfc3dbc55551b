/*
 * Tests the file helpers on a fresh ScratchDirectory per fixture. Files written with write_file
 * are read back byte for byte. Failing writes and reads must fill a Failure whose message names
 * the path. Renames and deletes report success. program_directory must find the running test
 * binary. Non-regular inputs and files larger than physical memory must be refused before reading.
 */
#include "case_name.h"
#include "file_operations.h"
#include "scratch_directory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class FileOperations : public ::testing::Test {
protected:
    ScratchDirectory scratch;
    // Built from scratch, which is declared above it and so exists first.
    const std::string dir = scratch.path();
};

} // namespace

TEST_F(FileOperations, write_then_read_gives_the_same_bytes) {
    // The length 9 is given explicitly because the literal holds '\0'. The bytes mix CR LF, a lone
    // CR and 0xFF, so any line-end or text conversion on either side would fail the comparison.
    const std::string bytes("a=1\r\n\0\xFF\r", 9);
    const std::string path = dir + "/out.txt";
    Failure error;
    ASSERT_TRUE(write_file(path, bytes, &error)) << error.message();
    EXPECT_EQ(read_text_file(path), bytes);
    EXPECT_TRUE(file_exists(path));
}

TEST_F(FileOperations, write_replaces_an_existing_file_whole) {
    const std::string path = dir + "/out.txt";
    // 1000 bytes and then five: the second write must truncate, or 995 trailing 'x' would remain.
    ASSERT_TRUE(write_file(path, std::string(1000, 'x')));
    ASSERT_TRUE(write_file(path, "short"));
    EXPECT_EQ(read_text_file(path), "short");
}

TEST_F(FileOperations, failed_write_reports_the_path_and_keeps_the_old_file) {
    // The target's directory is a plain file, which fails even for root.
    const std::string blocker = dir + "/not-a-directory";
    ASSERT_TRUE(write_file(blocker, "old"));
    Failure error;
    EXPECT_FALSE(write_file(blocker + "/out.txt", "new", &error));
    EXPECT_NE(error.message().find(blocker), std::string::npos) << error.message();
    // The failed write must not disturb the plain file standing where its directory should be.
    EXPECT_EQ(read_text_file(blocker), "old");
}

TEST_F(FileOperations, write_leaves_no_temporary_file_behind) {
    ASSERT_TRUE(write_file(dir + "/a.txt", "x"));
    // ls -A also counts hidden names, so any leftover temporary file would make the count 2 and
    // system() return nonzero.
    EXPECT_EQ(std::system(("test $(ls -A '" + dir + "' | wc -l) -eq 1").c_str()), 0);
}

TEST_F(FileOperations, reading_missing_or_directory_gives_empty_text_and_a_reason) {
    EXPECT_EQ(read_text_file(dir + "/missing.lng"), "");
    std::string bytes = "stale";
    Failure error;
    // A directory is refused: the output is cleared from "stale" to empty and the message names
    // the path.
    EXPECT_FALSE(read_file(dir, bytes, &error));
    EXPECT_EQ(bytes, "");
    EXPECT_NE(error.message().find(dir), std::string::npos);
    EXPECT_FALSE(read_file(dir + "/missing.lng", bytes, &error));
    EXPECT_NE(error.message().find("missing.lng"), std::string::npos);
    // file_exists is false for a directory, not only for missing paths.
    EXPECT_FALSE(file_exists(dir));
}

TEST_F(FileOperations, delete_and_rename_report_success) {
    ASSERT_TRUE(write_file(dir + "/a", "1"));
    EXPECT_TRUE(rename_file(dir + "/a", dir + "/b"));
    EXPECT_FALSE(file_exists(dir + "/a"));
    EXPECT_TRUE(delete_file(dir + "/b"));
    // Deleting a file already gone reports failure.
    EXPECT_FALSE(delete_file(dir + "/b"));
}

TEST(ProgramDirectory, is_the_directory_of_the_running_executable) {
    const std::string directory = program_directory();
    ASSERT_FALSE(directory.empty());
    EXPECT_NE(directory.back(), '/');
    struct stat info {};
    // The result has no trailing slash and must contain the test binary common_tests, so it is the
    // directory of the running executable.
    EXPECT_EQ(stat((directory + "/common_tests").c_str(), &info), 0) << directory;
}

// Inputs that are no regular file could block forever or never end: refused at once.
struct NotAFileCase {
    const char* name;
    // Creates the input inside the test's scratch directory and returns the path to open.
    std::string (*make)(const std::string& directory);
};

// A FIFO with no writer would block an open for reading. /dev/zero never reaches end of file.
const NotAFileCase not_a_file_cases[] = {
    {"fifoWithoutWriter",
     [](const std::string& d) {
         ::mkfifo((d + "/fifo").c_str(), 0600);
         return d + "/fifo";
     }},
    {"endlessDevice", [](const std::string&) { return std::string("/dev/zero"); }},
};

class NotAFile : public ::testing::TestWithParam<NotAFileCase> {
protected:
    ScratchDirectory scratch;
};

INSTANTIATE_TEST_SUITE_P(Inputs, NotAFile, ::testing::ValuesIn(not_a_file_cases), case_name);

TEST_P(NotAFile, is_refused_with_a_message) {
    const std::string path = GetParam().make(scratch.path());
    std::string bytes;
    Failure error;
    EXPECT_FALSE(read_file(path, bytes, &error));
    EXPECT_NE(error.message().find(path), std::string::npos) << error.message();
    EXPECT_NE(error.message().find("不是普通文件"), std::string::npos) << error.message();
    // open_for_reading refuses too, so the check happens before any read.
    EXPECT_EQ(open_for_reading(path), -1);
}

TEST_F(FileOperations, file_larger_than_memory_is_refused_with_a_message) {
    const std::string path = dir + "/huge.lng";
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0600);
    // Physical memory in bytes, as pages times page size. Example: 8 GiB of memory gives a 12 GiB
    // sparse file.
    const off_t memory = static_cast<off_t>(::sysconf(_SC_PHYS_PAGES)) * ::sysconf(_SC_PAGESIZE);
    // Sparse: the size is there, the blocks are not.
    ASSERT_EQ(::ftruncate(fd, memory + memory / 2), 0);
    ::close(fd);
    std::string bytes;
    Failure error;
    EXPECT_FALSE(read_file(path, bytes, &error));
    // The message must carry the fixed wording the reader uses for an oversized file.
    EXPECT_NE(error.message().find("太大"), std::string::npos) << error.message();
}
