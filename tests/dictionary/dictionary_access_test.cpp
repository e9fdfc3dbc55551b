// Dictionaries another user reads: what the messages say about permissions and
// about a write-ahead log in a directory that user may not write. Needs root, to
// become that other user.
#include "dictionary_table.h"
#include "file_operations.h"
#include "other_user.h"
#include "scratch_directory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Reads the dictionary at path as the user nobody; "read" or the error text.
std::string read_as_nobody(const std::string& path) {
    return report_as_nobody([&] {
        std::vector<DictionaryEntry> entries;
        Failure error;
        return load_dictionary(path, entries, &error) ? std::string("read") : error.message();
    });
}

class DictionaryAccess : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root to act as another user";
        ::chmod(scratch.path().c_str(), 0755);
        ASSERT_TRUE(write_dictionary_file(path, {{"open", "\xB4\xF2\xBF\xAA"}}));
    }
    ScratchDirectory scratch;
    const std::string path = scratch.path() + "/default.edb";
};

} // namespace

TEST_F(DictionaryAccess, unreadable_dictionary_names_the_missing_permission) {
    ::chmod(path.c_str(), 0600);
    const std::string report = read_as_nobody(path);
    EXPECT_NE(report.find(path), std::string::npos) << report;
    EXPECT_NE(report.find("没有读取这个文件的权限"), std::string::npos) << report;
}

TEST_F(DictionaryAccess, write_ahead_log_in_a_read_only_directory_is_read_or_says_why) {
    ASSERT_EQ(std::system(("sqlite3 '" + path + "' 'PRAGMA journal_mode=WAL' >/dev/null").c_str()),
              0);
    ::chmod(path.c_str(), 0644);
    const std::string report = read_as_nobody(path);
    EXPECT_EQ(report.find("不能修改"), std::string::npos) << report;
    EXPECT_TRUE(report == "read" || report.find("WAL") != std::string::npos) << report;
}
