// Where the programs find their files: beside the program in a portable copy; in
// share/lexiro and the user's data directory in an installed one.

#include "file_locations.h"
#include "scoped_environment.h"

#include "case_name.h"
#include "file_operations.h"
#include "scratch_directory.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Sets an environment variable for one test and puts the old value back.
class FileLocationsTest : public ::testing::Test {
protected:
    // Creates root/bin, the program directory every test hands to locate_files. With nothing else
    // on disk this is a portable copy; the installed tests add share/lexiro beside it first.
    void SetUp() override { ASSERT_EQ(mkdir(bin.c_str(), 0755), 0); }
    // Turns the scratch tree into an installed one by creating root/share/lexiro, which
    // bin/../share/lexiro then reaches. Only the tests that need an installed copy call it, and
    // always before locate_files.
    void make_installed_tree() {
        ASSERT_EQ(mkdir((root + "/share").c_str(), 0755), 0);
        ASSERT_EQ(mkdir((root + "/share/lexiro").c_str(), 0755), 0);
    }

    // Declared first because members are initialised in declaration order, and root and bin are
    // built from its path. xdg and home point XDG_DATA_HOME and HOME inside the scratch directory,
    // so the expected directories can be written relative to root.
    ScratchDirectory scratch;
    const std::string root = scratch.path();
    const std::string bin = root + "/bin";
    ScopedEnvironment xdg{"XDG_DATA_HOME", root + "/data"};
    ScopedEnvironment home{"HOME", root + "/home"};
};

// One row per layout. installed decides whether make_installed_tree runs. The two directory fields
// are appended to root to give the expected results.
struct LayoutCase {
    const char* name;
    bool installed;
    // std::nullopt leaves the variable out of the case. A value without the leading '@' is passed
    // as written, which is how the empty and relative rows reach locate_files.
    std::optional<std::string> xdg_data_home; // "@" stands for the scratch directory
    const char* dictionary_directory;         // below the scratch directory
    const char* data_directory;
};

class Layout : public FileLocationsTest, public ::testing::WithParamInterface<LayoutCase> {};

// Example: with root "/tmp/s", "@/data" gives "/tmp/s/data", while "data" and "" come back
// unchanged. The empty() test comes before reading [0], so an empty value is never indexed.
std::string under(const std::string& root, const std::optional<std::string>& value) {
    if (!value || value->empty() || (*value)[0] != '@')
        return value.value_or("");
    return root + value->substr(1);
}

} // namespace

TEST_P(Layout, decides_where_the_files_live) {
    const LayoutCase& layout = GetParam();
    // In this test only the tree differs between portable and installed rows. The same bin and
    // environment are used otherwise.
    if (layout.installed)
        make_installed_tree();
    // A local declared after the fixture's xdg, so it is destroyed first: the fixture's value
    // comes back, then the fixture restores the original. std::nullopt is what the row without
    // XDG_DATA_HOME passes, and its dictionary is expected under HOME.
    ScopedEnvironment xdg_for_case(
        "XDG_DATA_HOME",
        layout.xdg_data_home ? std::optional(under(root, layout.xdg_data_home)) : std::nullopt);
    const FileLocations locations = locate_files(bin);
    EXPECT_EQ(locations.dictionary_directory, root + layout.dictionary_directory);
    // Compared as strings, so the data directory must come back exactly as bin/../share/lexiro,
    // not normalised.
    EXPECT_EQ(locations.data_directory, root + layout.data_directory);
}

// The portable row ignores XDG_DATA_HOME and keeps both directories in bin. The empty and relative
// rows expect the same HOME/.local/share/lexiro as the unset one.
INSTANTIATE_TEST_SUITE_P(
    Cases, Layout,
    ::testing::Values(LayoutCase{"portable_copy_keeps_everything_beside_the_program", false,
                                 "@/data", "/bin", "/bin"},
                      LayoutCase{"installed_copy_keeps_the_dictionary_in_xdg_data_home", true,
                                 "@/data", "/data/lexiro", "/bin/../share/lexiro"},
                      LayoutCase{"without_xdg_data_home_the_dictionary_is_under_home", true,
                                 std::nullopt, "/home/.local/share/lexiro", "/bin/../share/lexiro"},
                      LayoutCase{"empty_xdg_data_home_counts_as_unset", true, "",
                                 "/home/.local/share/lexiro", "/bin/../share/lexiro"},
                      LayoutCase{"relative_xdg_data_home_is_ignored", true, "data",
                                 "/home/.local/share/lexiro", "/bin/../share/lexiro"}),
    case_name);

TEST_F(FileLocationsTest, read_only_program_directory_keeps_the_dictionary_in_the_user_data) {
    // Mode 0555 removes write permission. A user who bypasses permission bits can still write, so
    // access() decides whether the test can run.
    ASSERT_EQ(chmod(bin.c_str(), 0555), 0);
    if (access(bin.c_str(), W_OK) == 0)
        GTEST_SKIP() << "this user may write any directory";
    // No installed tree exists here, yet the dictionary goes to XDG_DATA_HOME/lexiro while help
    // and starter files stay beside the program.
    const FileLocations locations = locate_files(bin);
    EXPECT_EQ(locations.dictionary_directory, root + "/data/lexiro");
    EXPECT_EQ(locations.help_path(), bin + "/readme.txt");
    EXPECT_EQ(locations.starter_dictionary, bin + "/default.edb");
}

TEST_F(FileLocationsTest, first_use_copies_the_starter_dictionary) {
    make_installed_tree();
    ASSERT_TRUE(write_file(root + "/share/lexiro/starter.edb", "starter"));
    const FileLocations locations = locate_files(bin);
    Failure error;
    // The starter is starter.edb in share/lexiro, and it must arrive as default.edb in the user's
    // lexiro directory.
    ASSERT_TRUE(prepare_dictionary(locations, error)) << error.message();
    EXPECT_EQ(read_text_file(root + "/data/lexiro/default.edb"), "starter");
    struct stat status {};
    ASSERT_EQ(stat((root + "/data/lexiro").c_str(), &status), 0);
    // Only the permission bits are compared: the directory must be created as 0700.
    EXPECT_EQ(status.st_mode & 0777, 0700u);
}

TEST_F(FileLocationsTest, the_user_dictionary_is_never_replaced) {
    make_installed_tree();
    ASSERT_TRUE(write_file(root + "/share/lexiro/starter.edb", "starter"));
    ASSERT_EQ(mkdir((root + "/data").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((root + "/data/lexiro").c_str(), 0700), 0);
    ASSERT_TRUE(write_file(root + "/data/lexiro/default.edb", "mine"));
    Failure error;
    // An existing default.edb counts as success and keeps its own content "mine".
    EXPECT_TRUE(prepare_dictionary(locate_files(bin), error)) << error.message();
    EXPECT_EQ(read_text_file(root + "/data/lexiro/default.edb"), "mine");
}

TEST_F(FileLocationsTest, a_portable_copy_has_nothing_to_prepare) {
    Failure error;
    EXPECT_TRUE(prepare_dictionary(locate_files(bin), error)) << error.message();
    // A portable copy needs no copying: success, and no default.edb appears beside the program.
    EXPECT_FALSE(file_exists(bin + "/default.edb"));
}

TEST_F(FileLocationsTest, a_data_directory_that_cannot_be_made_is_named) {
    make_installed_tree();
    ASSERT_TRUE(write_file(root + "/share/lexiro/starter.edb", "starter"));
    // A regular file at root/blocker means root/blocker/data can never become a directory. The
    // failure message must name that path.
    ASSERT_TRUE(write_file(root + "/blocker", ""));
    ScopedEnvironment blocked("XDG_DATA_HOME", root + "/blocker/data");
    Failure error;
    EXPECT_FALSE(prepare_dictionary(locate_files(bin), error));
    EXPECT_NE(error.message().find(root + "/blocker"), std::string::npos) << error.message();
}

TEST_F(FileLocationsTest, an_install_into_the_user_data_directory_keeps_the_two_apart) {
    make_installed_tree();
    ASSERT_TRUE(write_file(root + "/share/lexiro/starter.edb", "starter"));
    // Points the user data directory at root/share, so the dictionary directory and the installed
    // share/lexiro are the same directory. The starter must still be copied to default.edb and
    // stay a separate file.
    ScopedEnvironment same("XDG_DATA_HOME", root + "/share");
    const FileLocations locations = locate_files(bin);
    Failure error;
    ASSERT_TRUE(prepare_dictionary(locations, error)) << error.message();
    EXPECT_EQ(read_text_file(root + "/share/lexiro/default.edb"), "starter");
    EXPECT_NE(locations.dictionary_path(), locations.starter_dictionary);
}
