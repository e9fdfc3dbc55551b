// Drives the real dictedit program on its own virtual X server with a window
// manager, through the keyboard as a user would: Alt+A, type an entry, Alt+S, close
// the window with Alt+F4.
#include "dictionary_table.h"
#include "file_operations.h"
#include "gbk_codec.h"
#include "process_runner.h"
#include "xvfb_session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

bool operator_equal(const std::vector<DictionaryEntry>& a, const std::vector<DictionaryEntry>& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].english != b[i].english || a[i].chinese != b[i].chinese)
            return false;
    return true;
}

template <typename Condition> bool wait_until(Condition condition, std::chrono::seconds limit) {
    const Clock::time_point end = Clock::now() + limit;
    while (Clock::now() < end) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return condition();
}

class XvfbEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!XvfbSession::available())
            GTEST_SKIP() << "Xvfb or xdotool is not installed";
        ASSERT_TRUE(session_.start()) << "no virtual X server could start";
        directory_ = fs::temp_directory_path() / ("dictedit-xvfb-" + std::to_string(::getpid()));
        fs::remove_all(directory_);
        fs::create_directories(directory_);
        // The program finds default.edb beside itself, so it runs from a copy.
        fs::copy_file(DICTEDIT_PROGRAM, directory_ / "dictedit");
    }

    void TearDown() override {
        if (program_ > 0)
            XvfbSession::stop(program_);
        if (!directory_.empty())
            fs::remove_all(directory_);
    }

    // Starts the copy of dictedit; its window, or 0 when none appeared.
    unsigned long start_program() {
        program_ = session_.spawn_program({(directory_ / "dictedit").string()});
        return program_ > 0 ? session_.find_window("Lexiro") : 0;
    }

    // dictedit on a dictionary holding "apple", its window having the focus.
    void start_on_apple(const std::string& dictionary, unsigned long& window) {
        Failure error;
        ASSERT_TRUE(write_dictionary_file(dictionary, {{"apple", gbk_from_utf8("苹果")}}, &error))
            << error.message();
        window = start_program();
        ASSERT_NE(window, 0ul);
        ASSERT_TRUE(session_.wait_for_active_window(window, std::chrono::seconds(10)));
    }

    // The save goes on in another process, so the file is read until it holds the rows.
    static void expect_stored_soon(const std::string& dictionary,
                                   const std::vector<DictionaryEntry>& expected) {
        std::vector<DictionaryEntry> stored;
        EXPECT_TRUE(wait_until(
            [&] { return load_dictionary(dictionary, stored) && operator_equal(stored, expected); },
            std::chrono::seconds(15)))
            << "the file holds " << stored.size() << " records";
    }

    void expect_clean_exit() {
        const int status = XvfbSession::wait_for(program_, std::chrono::seconds(10));
        program_ = -1;
        EXPECT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }

    XvfbSession session_;
    pid_t program_ = -1;
    fs::path directory_;
};

} // namespace

TEST_F(XvfbEditorTest, add_type_and_save_by_keyboard_stores_entry) {
    const std::string dictionary = (directory_ / "default.edb").string();
    Failure error;
    ASSERT_TRUE(write_dictionary_file(
        dictionary, {{"Zoo", gbk_from_utf8("动物园")}, {"Apple", gbk_from_utf8("苹果")}}, &error))
        << error.message();

    const unsigned long window = start_program();
    ASSERT_NE(window, 0ul);
    const std::string id = std::to_string(window);
    session_.xdotool("windowfocus --sync " + id);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    session_.xdotool("key --clearmodifiers alt+a");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    session_.xdotool("type --delay 30 Banana");
    session_.xdotool("key Tab");
    // xdotool maps each Chinese character to a spare key first; Qt needs a moment to
    // see the new mapping, or the character is lost.
    session_.xdotool("type --delay 200 香蕉");
    session_.xdotool("key Return");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    session_.xdotool("key --clearmodifiers alt+s");
    // Three 英文 with a capital: Return takes the offer to lower-case them.
    ASSERT_NE(session_.wait_for_active_window_other_than(window, std::chrono::seconds(10)), 0ul)
        << "no offer to lower-case the capitals";
    session_.xdotool("key Return");

    const std::vector<DictionaryEntry> expected = {{"apple", gbk_from_utf8("苹果")},
                                                   {"banana", gbk_from_utf8("香蕉")},
                                                   {"zoo", gbk_from_utf8("动物园")}};
    expect_stored_soon(dictionary, expected);

    ASSERT_TRUE(session_.close_window(window));
    expect_clean_exit();
}

TEST_F(XvfbEditorTest, typed_without_enter_alt_f4_asks_alt_s_saves_and_alt_f4_closes) {
    const std::string dictionary = (directory_ / "default.edb").string();
    unsigned long window = 0;
    ASSERT_NO_FATAL_FAILURE(start_on_apple(dictionary, window));

    session_.xdotool("key --clearmodifiers alt+a");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    session_.xdotool("type --delay 30 typed");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Alt+F4 goes to the window manager, which asks the window to close.
    session_.xdotool("key --clearmodifiers alt+F4");
    ASSERT_NE(session_.wait_for_active_window_other_than(window, std::chrono::seconds(10)), 0ul)
        << "closing with an unsaved row asked nothing";
    // Escape answers 取消: the window stays with its rows.
    session_.xdotool("key Escape");
    ASSERT_TRUE(session_.wait_for_active_window(window, std::chrono::seconds(10)));
    EXPECT_EQ(XvfbSession::wait_for(program_, std::chrono::seconds(1)), -1) << "the program ended";

    session_.xdotool("key --clearmodifiers alt+s");
    const std::vector<DictionaryEntry> expected = {{"apple", gbk_from_utf8("苹果")}, {"typed", ""}};
    expect_stored_soon(dictionary, expected);

    // Everything is saved now: the window closes at once.
    session_.xdotool("key --clearmodifiers alt+F4");
    expect_clean_exit();
}

TEST_F(XvfbEditorTest,
       right_click_import_through_the_real_dialog_then_save_stores_the_imported_term) {
    const std::string dictionary = (directory_ / "default.edb").string();
    Failure error;
    ASSERT_TRUE(write_dictionary_file(dictionary, {{"apple", gbk_from_utf8("苹果")}}, &error))
        << error.message();
    const std::string glossary = (directory_ / "glossary.tsv").string();
    {
        std::ofstream out(glossary);
        out << "&Banana\t香蕉(&B)\n";
    }
    const unsigned long window = start_program();
    ASSERT_NE(window, 0ul);
    ASSERT_TRUE(session_.wait_for_active_window(window, std::chrono::seconds(10)));

    // Right-click inside the grid, then the menu's first entry, 导入….
    session_.xdotool("mousemove --window " + std::to_string(window) + " 120 120 click 3");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    session_.xdotool("key Down Return");
    ASSERT_NE(session_.wait_for_active_window_other_than(window, std::chrono::seconds(10)), 0ul)
        << "no file dialog";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    session_.xdotool("type --delay 20 " + glossary);
    session_.xdotool("key Return");
    // The summary box comes next; Return closes it.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    ASSERT_NE(session_.wait_for_active_window_other_than(window, std::chrono::seconds(10)), 0ul)
        << "no summary after the import";
    session_.xdotool("key Return");
    ASSERT_TRUE(session_.wait_for_active_window(window, std::chrono::seconds(10)));

    session_.xdotool("key --clearmodifiers alt+s");
    const std::vector<DictionaryEntry> expected = {{"apple", gbk_from_utf8("苹果")},
                                                   {"banana", gbk_from_utf8("香蕉")}};
    expect_stored_soon(dictionary, expected);

    session_.xdotool("key --clearmodifiers alt+F4");
    expect_clean_exit();
}

TEST_F(XvfbEditorTest, a_term_the_command_line_imported_while_open_survives_the_save) {
    const std::string dictionary = (directory_ / "default.edb").string();
    unsigned long window = 0;
    ASSERT_NO_FATAL_FAILURE(start_on_apple(dictionary, window));

    const std::string glossary = (directory_ / "fruit.tsv").string();
    ASSERT_TRUE(write_file(glossary, "banana\t香蕉\n"));
    const ProcessResult import = run_process(
        LOCHELPER_CLI, {"--dict", dictionary, "import", glossary}, "", directory_.string());
    ASSERT_EQ(import.exit_code, 0) << import.err;

    session_.xdotool("key --clearmodifiers alt+s");
    ASSERT_NE(session_.wait_for_active_window_other_than(window, std::chrono::seconds(10)), 0ul)
        << "saving over the imported term asked nothing";
    // Return takes the default, 合并后保存.
    session_.xdotool("key Return");
    expect_stored_soon(dictionary,
                       {{"apple", gbk_from_utf8("苹果")}, {"banana", gbk_from_utf8("香蕉")}});
    ASSERT_TRUE(session_.close_window(window));
    expect_clean_exit();
}
