/*
 * Runs the MAKE_DICTIONARY program as a shell command on a source file and a target path, then
 * checks the target. The fixture's run returns only the command's exit status, so tests compare it
 * with 0 for a built or kept dictionary and 1 for a refused source. The shipped starter source
 * must build a loadable dictionary whose first record is "file", an existing target must come back
 * byte for byte, and each malformed source must leave neither the target nor its ".partial" name
 * behind.
 */
#include "case_name.h"
#include "dictionary_files.h"

#include "file_operations.h"

#include <sys/wait.h>

namespace {

class MakeDictionary : public TemporaryDirectory {
protected:
    int run(const std::string& source, const std::string& target) {
        // Both paths are wrapped in single quotes for the shell, and all output goes to /dev/null,
        // so nothing but the exit status reaches the test.
        const std::string command = std::string("'") + MAKE_DICTIONARY + "' '" + source + "' '" +
                                    target + "' >/dev/null 2>&1";
        return WEXITSTATUS(std::system(command.c_str()));
    }
};

} // namespace

TEST_F(MakeDictionary, builds_the_shipped_source_into_a_usable_dictionary) {
    const std::string target = path("default.edb");
    ASSERT_EQ(run(STARTER_DICTIONARY, target), 0);
    std::vector<DictionaryEntry> entries;
    Failure error;
    ASSERT_TRUE(load_dictionary(target, entries, &error)) << error.message();
    EXPECT_GE(entries.size(), 300u);
    EXPECT_EQ(entries.front().english, "file");
    EXPECT_EQ(entries.front().chinese, gbk("文件"));
}

TEST_F(MakeDictionary, never_replaces_an_existing_dictionary) {
    const std::string target = dictionary_file("default.edb", {{"mine", gbk("我的")}});
    const std::string before = read_text_file(target);
    // Exit code 0 is expected even though the existing file is left as it was, so keeping a
    // dictionary counts as success.
    EXPECT_EQ(run(STARTER_DICTIONARY, target), 0);
    EXPECT_EQ(read_text_file(target), before);
}

struct BadSource {
    const char* name;
    const char* text;
};

// googletest calls this to print a parameter, so a failing case shows its name instead of the raw
// source bytes.
void PrintTo(const BadSource& source, std::ostream* out) {
    *out << source.name;
}

class MakeDictionaryRefuses : public MakeDictionary,
                              public ::testing::WithParamInterface<BadSource> {};

TEST_P(MakeDictionaryRefuses, fails_and_writes_nothing) {
    const std::string source = path("source.tsv");
    ASSERT_TRUE(write_file(source, GetParam().text));
    EXPECT_EQ(run(source, path("default.edb")), 1);
    EXPECT_FALSE(file_exists(path("default.edb")));
    // The test also requires that the ".partial" name beside the target does not exist after a
    // refusal.
    EXPECT_FALSE(file_exists(path("default.edb.partial")));
}

// Each source breaks one rule about a line: an uppercase term, a term given twice, no tab, a
// second tab, or nothing after the tab.
INSTANTIATE_TEST_SUITE_P(Sources, MakeDictionaryRefuses,
                         ::testing::Values(BadSource{"capital_letter", "open\t打开\nSave\t保存\n"},
                                           BadSource{"duplicate", "open\t打开\nopen\t开启\n"},
                                           BadSource{"no_tab", "open 打开\n"},
                                           BadSource{"two_tabs", "open\t打开\t开\n"},
                                           BadSource{"empty_translation", "open\t\n"}),
                         case_name);
