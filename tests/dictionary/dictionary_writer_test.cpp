// Writers of a dictionary file take turns, and readers only ever see a whole one.
#include "dictionary_table.h"
#include "dictionary_write_lock.h"
#include "file_operations.h"
#include "scratch_directory.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr size_t version_size = 3000;

// Version v: version_size records whose every field names v, so a read shows
// at once whether it met one version whole.
std::vector<DictionaryEntry> version(int v) {
    std::vector<DictionaryEntry> entries;
    for (size_t i = 0; i < version_size; ++i)
        entries.push_back({"term " + std::to_string(i), "v" + std::to_string(v)});
    return entries;
}

bool is_whole_version(const std::vector<DictionaryEntry>& entries) {
    if (entries.size() != version_size)
        return false;
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].english != "term " + std::to_string(i) ||
            entries[i].chinese != entries[0].chinese)
            return false;
    return true;
}

// Which version the dictionary at path holds whole, or "" when none.
std::string version_read(const std::string& path) {
    std::vector<DictionaryEntry> entries;
    if (!load_dictionary(path, entries) || !is_whole_version(entries))
        return "";
    return entries[0].chinese;
}

// Runs body in a child process; its result is the child's exit code.
template <typename Body> pid_t spawn(Body body) {
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(body());
    return child;
}

int exit_code_of(pid_t child) {
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class DictionaryWriter : public ::testing::Test {
protected:
    ScratchDirectory scratch;
    const std::string dir = scratch.path();
    const std::string path = dir + "/default.edb";
};

// Two writers saving over and over while two readers read: every save succeeds,
// every read finds one version whole.
TEST_F(DictionaryWriter, concurrent_saves_readers_see_only_whole_dictionaries) {
    ASSERT_TRUE(write_dictionary_file(path, version(0)));
    constexpr int saves_each = 8;
    std::vector<pid_t> writers;
    for (int w = 1; w <= 2; ++w)
        writers.push_back(spawn([&, w] {
            int failed = 0;
            for (int round = 0; round < saves_each; ++round)
                failed += write_dictionary_file(path, version(w * 100 + round)) ? 0 : 1;
            return failed;
        }));
    const std::string done = dir + "/done";
    std::vector<pid_t> readers;
    for (int r = 0; r < 2; ++r)
        readers.push_back(spawn([&] {
            int bad = 0;
            int reads = 0;
            // Reads go on until the writers are done, and at least a few times.
            while (!file_exists(done) || reads < 5) {
                std::vector<DictionaryEntry> entries;
                ++reads;
                if (!load_dictionary(path, entries) || !is_whole_version(entries))
                    ++bad;
            }
            return bad > 0 ? 1 : 0;
        }));
    for (const pid_t writer : writers)
        EXPECT_EQ(exit_code_of(writer), 0) << "a save failed";
    ASSERT_TRUE(write_file(done, ""));
    for (const pid_t reader : readers)
        EXPECT_EQ(exit_code_of(reader), 0) << "a read failed or met a partial dictionary";
    EXPECT_NE(version_read(path), "");
    EXPECT_FALSE(file_exists(temporary_dictionary_path(path)));
}

TEST_F(DictionaryWriter, second_writer_waits_then_says_another_save_is_running) {
    ASSERT_TRUE(write_dictionary_file(path, version(0)));
    DictionaryWriteLock first;
    ASSERT_TRUE(first.acquire(path));
    Failure error;
    EXPECT_FALSE(write_dictionary_file(path, version(1), &error));
    EXPECT_NE(error.message().find(path), std::string::npos) << error.message();
    EXPECT_NE(error.message().find("另一个程序正在保存"), std::string::npos) << error.message();
    EXPECT_EQ(version_read(path), "v0");
    first.release();
    EXPECT_TRUE(write_dictionary_file(path, version(1), &error)) << error.message();
}

TEST_F(DictionaryWriter, writer_under_a_held_lock_writes) {
    DictionaryWriteLock lock;
    ASSERT_TRUE(lock.acquire(path));
    Failure error;
    ASSERT_TRUE(write_dictionary_file(lock, path, version(2), &error)) << error.message();
    EXPECT_EQ(version_read(path), "v2");
}

TEST_F(DictionaryWriter, symlinked_dictionary_keeps_the_link_and_updates_its_file) {
    std::filesystem::create_directory(dir + "/shared");
    ASSERT_TRUE(write_dictionary_file(dir + "/shared/real.edb", version(0)));
    std::filesystem::create_symlink("shared/real.edb", path);
    ASSERT_TRUE(write_dictionary_file(path, version(1)));
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    EXPECT_EQ(version_read(dir + "/shared/real.edb"), "v1");
}

TEST_F(DictionaryWriter, hard_linked_dictionary_stays_one_file) {
    ASSERT_TRUE(write_dictionary_file(path, version(0)));
    std::filesystem::create_hard_link(path, dir + "/other.edb");
    ASSERT_TRUE(write_dictionary_file(path, version(1)));
    EXPECT_EQ(version_read(dir + "/other.edb"), "v1");
    EXPECT_EQ(std::filesystem::hard_link_count(path), 2u);
}

TEST_F(DictionaryWriter, read_only_dictionary_is_refused_and_kept) {
    ASSERT_TRUE(write_dictionary_file(path, version(0)));
    ::chmod(path.c_str(), 0444);
    Failure error;
    EXPECT_FALSE(write_dictionary_file(path, version(1), &error));
    EXPECT_NE(error.message().find("只读"), std::string::npos) << error.message();
    EXPECT_EQ(version_read(path), "v0");
}

} // namespace

// Another user's link at the temporary's name, in a shared sticky directory: the
// save removes the link and makes its temporary afresh, never writing where the
// link points.
TEST_F(DictionaryWriter, planted_link_at_the_temporary_name_is_removed_not_followed) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    ::chmod(dir.c_str(), 01777);
    const std::string temporary = temporary_dictionary_path(path);
    const std::string victim = dir + "/victim.edb";
    const pid_t child = ::fork();
    if (child == 0) {
        const bool planted = ::setgid(65534) == 0 && ::setuid(65534) == 0 &&
                             ::symlink(victim.c_str(), temporary.c_str()) == 0;
        ::_exit(planted ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    Failure error;
    ASSERT_TRUE(write_dictionary_file(path, {{"open", "o"}}, &error)) << error.message();
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(victim)));
    std::vector<DictionaryEntry> entries;
    ASSERT_TRUE(load_dictionary(path, entries));
    ASSERT_EQ(entries.size(), 1u);
    struct stat info {};
    ASSERT_EQ(::lstat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
}

// A disk that fills while the new dictionary is written: the message names the
// dictionary the user saved, not the temporary file, and the old one stays whole.
TEST_F(DictionaryWriter, a_full_disk_names_the_dictionary_and_keeps_it) {
    ASSERT_TRUE(write_dictionary_file(path, version(1)));
    const pid_t child = spawn([&] {
        // A file size limit stands in for a full disk: writes past it fail.
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{64 * 1024, 64 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::vector<DictionaryEntry> large;
        for (int i = 0; i < 20000; ++i)
            large.push_back({"term " + std::to_string(i), std::string(40, 'x')});
        Failure failure;
        if (write_dictionary_file(path, large, &failure))
            return 1;
        if (failure.path != path || failure.message().find("临时") != std::string::npos)
            return 2;
        return 0;
    });
    EXPECT_EQ(exit_code_of(child), 0);
    EXPECT_EQ(version_read(path), "v1");
    EXPECT_FALSE(file_exists(temporary_dictionary_path(path)));
}
