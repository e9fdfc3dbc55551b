// Dictionaries another user reads: what the messages say about permissions and
// about a write-ahead log in a directory that user may not write. Needs root, to
// become that other user.
#include "dictionary_table.h"
#include "file_operations.h"
#include "name_swapper.h"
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

// As import and dictedit write a dictionary, with another user swapping its name
// between a file and a link to a root-only file: that file is never written.
TEST(DictionaryWriteTarget, a_name_swapped_for_a_link_while_it_is_written_never_leads_elsewhere) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    const SharedDirectoryAttack attack;
    ASSERT_TRUE(attack.ready);
    const std::string target = attack.shared + "/d.edb";
    const NameSwapper swapper(target, attack.victim);
    ASSERT_TRUE(swapper.running());
    for (int run = 0; run < 1000; ++run) {
        write_dictionary_file(target, {{"open", "\xB4\xF2\xBF\xAA"}});
        ASSERT_EQ(read_text_file(attack.victim), "root only") << "run " << run;
        // The sticky bit keeps the attacker from replacing root's file: it goes.
        ::unlink(target.c_str());
    }
}

// A temporary file another user left beside the dictionary is named as theirs,
// not reported as "d.edb: File exists".
TEST(DictionaryWriteTarget, another_users_temporary_file_is_named_as_theirs) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    ScratchDirectory scratch;
    ::chmod(scratch.path().c_str(), 01777);
    ASSERT_TRUE(write_file(scratch.path() + "/临时.edb", "root's"));
    const std::string dictionary = scratch.path() + "/d.edb";
    const std::string report = report_as_nobody([&] {
        Failure error;
        if (write_dictionary_file(dictionary, {{"open", "o"}}, &error))
            return std::string("written");
        return error.message();
    });
    EXPECT_EQ(report,
              scratch.path() + "/临时.edb: " +
                  "这个临时文件属于另一个用户，无法替换；请删除它，或把词典放在自己的目录中");
}
