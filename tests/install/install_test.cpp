// `cmake --install` into a scratch prefix: every file in its place, desktop entries
// that desktop-file-validate accepts, and the installed tool keeping the user's
// dictionary in the user's data directory, made from the installed starter.

#include "dictionary_table.h"
#include "file_operations.h"
#include "gbk_codec.h"
#include "process_runner.h"
#include "scratch_directory.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

class InstalledTree : public ::testing::Test {
protected:
    void SetUp() override {
        // CMAKE_PROGRAM and BUILD_DIR are given at build time. Every test first installs the build
        // tree into its own scratch prefix, and stops with cmake's output if that fails.
        const ProcessResult install =
            run_process(CMAKE_PROGRAM, {"--install", BUILD_DIR, "--prefix", prefix}, "", dir);
        ASSERT_EQ(install.exit_code, 0) << install.out << install.err;
    }
    ProcessResult run_cli(const std::vector<std::string>& arguments, const std::string& input) {
        // Pointing XDG_DATA_HOME and HOME into the scratch directory puts the tool's user
        // dictionary under dir/data/lexiro and keeps it out of the real home.
        return run_process(prefix + "/bin/lochelper-cli", arguments, input, dir,
                           {"XDG_DATA_HOME=" + dir + "/data", "HOME=" + dir + "/home"});
    }

    // Members are initialized in declaration order: scratch makes the directory, dir reads its
    // path, and prefix is built from dir. Reordering them would read a path that does not exist
    // yet.
    ScratchDirectory scratch;
    const std::string dir = scratch.path();
    const std::string prefix = dir + "/prefix";
};

} // namespace

TEST_F(InstalledTree, holds_the_programs_data_entries_icons_and_man_pages) {
    for (const char* program :
         {"bin/lochelper", "bin/dictedit", "bin/lochelper-cli", "libexec/lexiro/lochelper-team"})
        EXPECT_EQ(access((prefix + "/" + program).c_str(), X_OK), 0) << program;
    // lochelper-team is installed only under libexec, never on the PATH in bin.
    EXPECT_FALSE(file_exists(prefix + "/bin/lochelper-team"));
    for (const char* file :
         {"share/applications/lochelper.desktop", "share/applications/dictedit.desktop",
          "share/icons/hicolor/scalable/apps/lochelper.svg",
          "share/icons/hicolor/scalable/apps/dictedit.svg", "share/doc/lexiro/copyright",
          "share/mime/packages/lexiro-language-file.xml"})
        EXPECT_TRUE(file_exists(prefix + "/" + file)) << file;
    // Compressed as Debian does it, gzip -9n: no name or time in the header.
    for (const char* file :
         {"share/man/man1/lochelper.1.gz", "share/man/man1/dictedit.1.gz",
          "share/man/man1/lochelper-cli.1.gz", "share/doc/lexiro/changelog.gz"}) {
        const std::string bytes = read_text_file(prefix + "/" + file);
        // Ten bytes is the size of a gzip header, so the slices below stay in range.
        ASSERT_GE(bytes.size(), 10u) << file;
        // The first two bytes are the gzip magic number. Bytes 3 to 7 are the flag byte and the
        // four-byte modification time, and all five must be zero.
        EXPECT_EQ(bytes.substr(0, 2), "\x1f\x8b") << file;
        EXPECT_EQ(bytes.substr(3, 5), std::string("\0\0\0\0\0", 5)) << file; // no name, time
    }
    // The installed readme must match, byte for byte, the one generated in the build tree.
    EXPECT_EQ(read_text_file(prefix + "/share/lexiro/readme.txt"),
              read_text_file(BUILD_DIR "/bin/readme.txt"));
    std::vector<DictionaryEntry> starter;
    Failure error;
    ASSERT_TRUE(load_dictionary(prefix + "/share/lexiro/starter.edb", starter, &error))
        << error.message();
    // Besides loading without error, the starter dictionary must hold more than 300 entries.
    EXPECT_GT(starter.size(), 300u);
}

TEST_F(InstalledTree, lochelper_entry_passes_the_file_to_open) {
    EXPECT_NE(read_text_file(prefix + "/share/applications/lochelper.desktop")
                  .find("Exec=lochelper %f\n"),
              std::string::npos);
}

TEST_F(InstalledTree, icons_are_svg) {
    for (const char* name : {"lochelper", "dictedit"}) {
        const std::string icon =
            read_text_file(prefix + "/share/icons/hicolor/scalable/apps/" + name + ".svg");
        EXPECT_NE(icon.find("<svg"), std::string::npos) << name;
    }
}

TEST_F(InstalledTree, desktop_entries_are_valid_and_name_each_window_in_chinese_and_english) {
    for (const std::string name : {"lochelper", "dictedit"}) {
        const std::string path = prefix + "/share/applications/" + name + ".desktop";
        const ProcessResult validation = run_process(DESKTOP_FILE_VALIDATE, {path}, "", dir);
        EXPECT_EQ(validation.exit_code, 0) << validation.out << validation.err;
        // Exit code 0 is not enough: the validator must print nothing at all, hints included.
        EXPECT_EQ(validation.out + validation.err, "") << name;
        const std::string entry = read_text_file(path);
        // The leading newline anchors each key at the start of a line, so a longer key ending in
        // the same text cannot satisfy it. Only lochelper's Exec line carries %f.
        for (const std::string& line : std::vector<std::string>{
                 "\nName=", "\nName[zh_CN]=", "\nComment=", "\nComment[zh_CN]=",
                 "\nExec=" + name + (name == "lochelper" ? " %f\n" : "\n"), "\nIcon=" + name + "\n",
                 "\nCategories=Development;Translation;"})
            EXPECT_NE(entry.find(line), std::string::npos) << name << ": " << line;
    }
}

TEST_F(InstalledTree, the_user_dictionary_is_made_from_the_starter_and_kept_apart_from_it) {
    const std::string starter = read_text_file(prefix + "/share/lexiro/starter.edb");
    // The output is GBK, so the expectation is converted from UTF-8 before comparing.
    const ProcessResult translated = run_cli({"translate"}, "K=Open\r\nK=Open\r\n");
    EXPECT_EQ(translated.exit_code, 0) << translated.err;
    EXPECT_EQ(translated.out, gbk_from_utf8("K=Open\r\nK=打开\r\n\r\n"));
    // The first run creates the user dictionary as an exact copy of the installed starter.
    EXPECT_EQ(read_text_file(dir + "/data/lexiro/default.edb"), starter);

    // The imported term turns up in the next translation, while the starter stays byte-identical.
    // So the import wrote only to the user's copy.
    ASSERT_TRUE(write_file(dir + "/terms.tsv", "frobnicate\t捣鼓\n"));
    const ProcessResult imported = run_cli({"import", dir + "/terms.tsv"}, "");
    EXPECT_EQ(imported.exit_code, 0) << imported.err;
    const ProcessResult again = run_cli({"translate"}, "K=Frobnicate\r\nK=Frobnicate\r\n");
    EXPECT_EQ(again.out, gbk_from_utf8("K=Frobnicate\r\nK=捣鼓\r\n\r\n"));
    EXPECT_EQ(read_text_file(prefix + "/share/lexiro/starter.edb"), starter);
}

// Software centres list both windows: their AppStream metadata is valid, pedantic
// checks included, and lochelper opens the language-file type.
TEST_F(InstalledTree, appstream_metadata_is_valid_and_lochelper_opens_language_files) {
    for (const char* id : {"org.lexiro.lochelper", "org.lexiro.dictedit"}) {
        const std::string path = prefix + "/share/metainfo/" + id + ".metainfo.xml";
        const ProcessResult validation =
            run_process(APPSTREAMCLI, {"validate", "--no-net", "--pedantic", path}, "", dir);
        EXPECT_EQ(validation.exit_code, 0) << validation.out << validation.err;
    }
    EXPECT_NE(read_text_file(prefix + "/share/applications/lochelper.desktop")
                  .find("\nMimeType=text/x-lexiro-language-file;"),
              std::string::npos);
    EXPECT_NE(read_text_file(prefix + "/share/mime/packages/lexiro-language-file.xml")
                  .find("<glob pattern=\"*.lng\"/>"),
              std::string::npos);
}

// The installed lochelper-cli finds lochelper-team among the helpers for a server's URI.
TEST_F(InstalledTree, a_command_naming_a_server_goes_to_the_installed_team_program) {
    // The host is a socket path in the scratch directory where no server runs, so the connection
    // must fail.
    const ProcessResult result = run_cli(
        {"--dict", "postgresql://nobody@/team?host=" + dir + "/no-server", "export", "x.tsv"}, "");
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.err.find("团队词典"), std::string::npos) << result.err;
    // The error mentions the team dictionary but does not carry a "lochelper-team:" prefix.
    EXPECT_EQ(result.err.find("lochelper-team:"), std::string::npos) << result.err;
}
