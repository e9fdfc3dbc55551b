// The real lochelper on a virtual X server with a window manager, driven with the
// mouse and the keyboard as a user would: the real file dialog and message boxes,
// the frame's close and Alt+F4. Every way out ends with exit code 0.

#include "file_operations.h"
#include "xvfb_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;

// Client-area centres of the buttons.
const char* const open_button = "572 28";
const char* const accel_button = "572 60";
const char* const three_button = "572 92";
const char* const translate_button = "572 124";
const char* const single_button = "572 156";
const char* const save_button = "572 340";
const char* const exit_button = "572 404";

class LochelperWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!XvfbSession::available())
            GTEST_SKIP() << "Xvfb, openbox or xdotool is not installed";
        session.set_screen(screen());
        ASSERT_TRUE(session.start()) << "no virtual X server with a window manager could start";
        directory = fs::temp_directory_path() / ("lochelper-xvfb-" + std::to_string(::getpid()));
        fs::remove_all(directory);
        fs::create_directories(directory);
        program = session.spawn_program(program_arguments());
        ASSERT_GT(program, 0);
        window = session.find_window("Lexiro1.1");
        ASSERT_NE(window, 0ul);
        ASSERT_TRUE(session.wait_for_active_window(window, seconds(10)));
    }
    void TearDown() override {
        if (program > 0)
            XvfbSession::stop(program);
        if (!directory.empty())
            fs::remove_all(directory);
    }

    virtual std::string screen() { return "1024x768x24"; }
    // Arguments other than one file must change nothing.
    virtual std::vector<std::string> program_arguments() {
        return {LOCHELPER_PROGRAM, "--some", "argument.lng"};
    }
    void click(const char* position) {
        session.xdotool("mousemove --window " + std::to_string(window) + " " + position +
                        " click 1");
    }
    // Clicks a button that opens a dialog or message box and waits until it has the focus.
    void click_and_wait_for_dialog(const char* position) {
        click(position);
        ASSERT_NE(session.wait_for_active_window_other_than(window, seconds(10)), 0ul)
            << "no dialog came up";
    }
    void key(const std::string& keys) { session.xdotool("key --clearmodifiers " + keys); }
    // Opens the layout, with an old pair of two entries beside it, File and New Window.
    void open_beside_an_old_pair(const std::string& layout_bytes) {
        const std::string layout = (directory / "work.txt").string();
        ASSERT_TRUE(write_file(layout, layout_bytes));
        ASSERT_TRUE(write_file((directory / "old.lng").string(), "A=&File\r\nB=New &Window\r\n"));
        // 文件(&F) and 新窗口(&W) in GBK.
        ASSERT_TRUE(write_file((directory / "old_chs.lng").string(),
                               "A=\xCE\xC4\xBC\xFE(&F)\r\nB=\xD0\xC2\xB4\xB0\xBF\xDA(&W)\r\n"));
        ASSERT_NO_FATAL_FAILURE(click_and_wait_for_dialog(open_button));
        choose_path(layout);
        expect_main_window_active();
    }
    // The same, then 沿用旧译 (Ctrl+R) from that pair; `review` is the review window.
    void open_and_reuse(const std::string& layout_bytes, unsigned long& review) {
        ASSERT_NO_FATAL_FAILURE(open_beside_an_old_pair(layout_bytes));
        key("ctrl+r");
        ASSERT_NE(session.wait_for_active_window_other_than(window, seconds(10)), 0ul);
        choose_path((directory / "old.lng").string());
        ASSERT_NE(session.wait_for_active_window_other_than(window, seconds(10)), 0ul);
        choose_path((directory / "old_chs.lng").string());
        review = session.find_window("沿用旧译：需核对的行");
        ASSERT_NE(review, 0ul) << "no review window";
    }
    // Types a full path into the focused file dialog's name field and confirms it.
    void choose_path(const std::string& path) {
        session.xdotool("type --delay 20 '" + path + "'");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        key("Return");
    }
    void expect_main_window_active() {
        EXPECT_TRUE(session.wait_for_active_window(window, seconds(10)))
            << "the main window did not get the focus back";
    }
    void expect_clean_exit() {
        const int status = XvfbSession::wait_for(program, seconds(10));
        program = -1;
        ASSERT_NE(status, -1) << "the program did not end";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
    }
    bool still_running() { return XvfbSession::wait_for(program, seconds(1)) == -1; }

    XvfbSession session;
    fs::path directory;
    pid_t program = -1;
    unsigned long window = 0;
};

} // namespace

TEST_F(LochelperWindow, closing_from_the_frame_ends_with_code_0) {
    ASSERT_TRUE(session.close_window(window));
    expect_clean_exit();
}

TEST_F(LochelperWindow, exit_button_asks_and_ok_ends_with_code_0) {
    // The window is 619 x 484 with the frame openbox draws around it.
    EXPECT_EQ(session.framed_size(window), "619x484");
    ASSERT_NO_FATAL_FAILURE(click_and_wait_for_dialog(exit_button));
    // Return answers the question with OK, its default.
    key("Return");
    expect_clean_exit();
}

// Opened at its designed size, the window grows when the window manager resizes it,
// the buttons' column moving with its right edge; it never shrinks below the design.
TEST_F(LochelperWindow, the_window_can_be_resized_and_keeps_its_buttons_beside_the_editor) {
    session.xdotool("windowsize --sync " + std::to_string(window) + " 817 563");
    const std::string framed = session.framed_size(window);
    EXPECT_EQ(framed.substr(0, 4), "819x") << framed;
    ASSERT_NO_FATAL_FAILURE(click_and_wait_for_dialog("772 404"));
    key("Return");
    expect_clean_exit();
}

TEST_F(LochelperWindow, cancelled_open_dialog_then_exit_button_ends_with_code_0) {
    ASSERT_NO_FATAL_FAILURE(click_and_wait_for_dialog(open_button));
    key("Escape");
    expect_main_window_active();
    ASSERT_NO_FATAL_FAILURE(click_and_wait_for_dialog(exit_button));
    key("Return");
    expect_clean_exit();
}

TEST_F(LochelperWindow, open_save_and_frame_close_end_with_code_0) {
    const std::string source = (directory / "menu.lng").string();
    ASSERT_TRUE(write_file(source, "a=&Open\r\n"));
    ASSERT_NO_FATAL_FAILURE(click_and_wait_for_dialog(open_button));
    choose_path(source);
    expect_main_window_active();
    ASSERT_NO_FATAL_FAILURE(click_and_wait_for_dialog(save_button));
    choose_path((directory / "menu").string());
    // "已保存.位置为:" follows the save; Return closes it.
    ASSERT_NE(session.wait_for_active_window_other_than(window, seconds(10)), 0ul);
    key("Return");
    expect_main_window_active();
    EXPECT_EQ(read_text_file((directory / "menu.txt").string()), "a=&Open\r\n");
    ASSERT_TRUE(session.close_window(window));
    expect_clean_exit();
}

TEST_F(LochelperWindow, completion_popup_goes_with_the_dialog_and_the_next_click_counts) {
    const std::string source = (directory / "menu.lng").string();
    ASSERT_TRUE(write_file(source, "a=1\r\n"));
    ASSERT_NO_FATAL_FAILURE(click_and_wait_for_dialog(open_button));
    choose_path(source);
    expect_main_window_active();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(session.mapped_popup_count(), 0);
    // One click on 保存文件 brings up the save dialog.
    ASSERT_NO_FATAL_FAILURE(click_and_wait_for_dialog(save_button));
    key("Escape");
    expect_main_window_active();
}

TEST_F(LochelperWindow, alt_f4_with_typed_text_asks_and_ok_ends_with_code_0) {
    click("200 200");
    session.xdotool("type --delay 30 typed");
    // Alt+F4 goes to the window manager, which asks the window to close.
    key("alt+F4");
    ASSERT_NE(session.wait_for_active_window_other_than(window, seconds(10)), 0ul)
        << "closing with typed text asked nothing";
    // Escape answers Cancel: the window stays.
    key("Escape");
    expect_main_window_active();
    EXPECT_TRUE(still_running());
    key("alt+F4");
    ASSERT_NE(session.wait_for_active_window_other_than(window, seconds(10)), 0ul);
    // Cancel is the default; Tab moves to OK and Space presses it.
    key("Tab");
    key("space");
    expect_clean_exit();
}

namespace {

// "Position: X,Y" and "Geometry: WxH" of xdotool's getwindowgeometry, as a rectangle.
struct Rectangle {
    long left = 0, top = 0, width = 0, height = 0;
    bool overlaps(const Rectangle& o) const {
        return left < o.left + o.width && o.left < left + width && top < o.top + o.height &&
               o.top < top + height;
    }
};

Rectangle rectangle_of(XvfbSession& session, unsigned long window) {
    const std::string text = session.xdotool("getwindowgeometry " + std::to_string(window));
    Rectangle r;
    std::sscanf(text.c_str() + text.find("Position: "), "Position: %ld,%ld", &r.left, &r.top);
    std::sscanf(text.c_str() + text.find("Geometry: "), "Geometry: %ldx%ld", &r.width, &r.height);
    return r;
}

} // namespace

TEST_F(LochelperWindow, reuse_from_the_context_menu_carries_the_old_translation_over) {
    ASSERT_NO_FATAL_FAILURE(
        open_beside_an_old_pair("A=&File\r\nA=&File\r\n\r\nB=&New\r\nB=&New\r\n\r\n"));

    // The context menu's last entries: 检查…, 沿用旧译…, 同文填充, 整理快捷键,
    // 下一个未翻译的行, 统计….
    session.xdotool("mousemove --window " + std::to_string(window) + " 200 200 click 3");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    key("Up Up Up Up Up Return");
    ASSERT_NE(session.wait_for_active_window_other_than(window, seconds(10)), 0ul)
        << "沿用旧译… asked for no file";
    choose_path((directory / "old.lng").string());
    ASSERT_NE(session.wait_for_active_window_other_than(window, seconds(10)), 0ul);
    choose_path((directory / "old_chs.lng").string());

    const unsigned long review = session.find_window("沿用旧译：需核对的行");
    ASSERT_NE(review, 0ul) << "no review window";
    EXPECT_FALSE(rectangle_of(session, review).overlaps(rectangle_of(session, window)))
        << "the review window covers the editor";

    // 词典提示 goes beside the main window too, below the review window, not over it.
    session.xdotool("windowactivate --sync " + std::to_string(window));
    key("ctrl+g");
    const unsigned long hints = session.find_window("词典提示");
    ASSERT_NE(hints, 0ul) << "no hints window";
    EXPECT_FALSE(rectangle_of(session, hints).overlaps(rectangle_of(session, review)))
        << "the hints window covers the review window";
    EXPECT_FALSE(rectangle_of(session, hints).overlaps(rectangle_of(session, window)));

    session.xdotool("windowactivate --sync " + std::to_string(window));
    key("ctrl+s");
    ASSERT_NE(session.wait_for_active_window_other_than(window, seconds(10)), 0ul);
    choose_path((directory / "done").string());
    ASSERT_NE(session.wait_for_active_window_other_than(window, seconds(10)), 0ul);
    key("Return");
    EXPECT_EQ(read_text_file((directory / "done.txt").string()),
              "A=&File\r\nA=\xCE\xC4\xBC\xFE(&F)\r\n\r\nB=&New\r\nB=&New\r\n\r\n\r\n");
}

// 采用建议 after 转成单行: the entry is gone from the content, so nothing is written
// (the remembered line 2 is now another key's line) and a message says why.
TEST_F(LochelperWindow, a_suggestion_after_single_lines_is_refused_and_writes_nothing) {
    unsigned long review = 0;
    ASSERT_NO_FATAL_FAILURE(
        open_and_reuse("B=&New\r\nB=&New\r\n\r\nA=&File\r\nA=&File\r\n\r\n", review));

    session.xdotool("windowactivate --sync " + std::to_string(window));
    click(single_button);
    const auto save_as = [&](const char* name) {
        session.xdotool("windowactivate --sync " + std::to_string(window));
        key("ctrl+s");
        ASSERT_NE(session.wait_for_active_window_other_than(window, seconds(10)), 0ul);
        choose_path((directory / name).string());
        ASSERT_NE(session.wait_for_active_window_other_than(window, seconds(10)), 0ul);
        key("Return");
        expect_main_window_active();
    };
    save_as("before");
    // In the review window: Tab from the list past the translation box to 采用建议,
    // Space presses it.
    session.xdotool("windowactivate --sync " + std::to_string(review));
    key("Tab Tab space");
    ASSERT_NE(session.wait_for_active_window_other_than(review, seconds(10)), 0ul)
        << "no message came up";
    key("Return");
    save_as("after");
    const std::string before = read_text_file((directory / "before.txt").string());
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(read_text_file((directory / "after.txt").string()), before);
}

TEST_F(LochelperWindow, typed_work_then_help_then_alt_f4_asks) {
    click("200 200");
    session.xdotool("type --delay 30 typed");
    key("F1");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    key("alt+F4");
    ASSERT_NE(session.wait_for_active_window_other_than(window, seconds(10)), 0ul)
        << "the typed work behind the help was dropped without a question";
    key("Escape");
    expect_main_window_active();
    EXPECT_TRUE(still_running());
}

TEST_F(LochelperWindow, ctrl_z_right_after_clicking_a_button_undoes_its_command) {
    const std::string source = (directory / "menu.lng").string();
    ASSERT_TRUE(write_file(source, "a=&Open\r\n"));
    ASSERT_NO_FATAL_FAILURE(click_and_wait_for_dialog(open_button));
    choose_path(source);
    expect_main_window_active();
    click("572 60"); // 快捷键处理: the button keeps the focus
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    key("ctrl+z");
    key("ctrl+y");
    key("ctrl+z");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    key("ctrl+s");
    ASSERT_NE(session.wait_for_active_window_other_than(window, seconds(10)), 0ul);
    choose_path((directory / "undone").string());
    ASSERT_NE(session.wait_for_active_window_other_than(window, seconds(10)), 0ul);
    key("Return");
    EXPECT_EQ(read_text_file((directory / "undone.txt").string()), "a=&Open\r\n");
}

namespace {

class LochelperWithFile : public LochelperWindow {
protected:
    std::vector<std::string> program_arguments() override {
        const std::string file = (directory / "menu.lng").string();
        EXPECT_TRUE(write_file(file, "a=&Open\r\n"));
        return {LOCHELPER_PROGRAM, file};
    }
};

} // namespace

TEST_F(LochelperWithFile, a_file_named_on_the_command_line_is_open_at_start) {
    key("ctrl+s");
    ASSERT_NE(session.wait_for_active_window_other_than(window, seconds(10)), 0ul);
    choose_path((directory / "copy").string());
    ASSERT_NE(session.wait_for_active_window_other_than(window, seconds(10)), 0ul);
    key("Return");
    expect_main_window_active();
    EXPECT_EQ(read_text_file((directory / "copy.txt").string()), "a=&Open\r\n");
}

TEST_F(LochelperWindow, save_over_an_existing_txt_asks_and_no_goes_back_to_the_dialog) {
    const std::string source = (directory / "menu.lng").string();
    ASSERT_TRUE(write_file(source, "a=1\r\n"));
    ASSERT_TRUE(write_file((directory / "menu.lng.txt").string(), "yesterday"));
    ASSERT_NO_FATAL_FAILURE(click_and_wait_for_dialog(open_button));
    choose_path(source);
    expect_main_window_active();
    key("ctrl+s");
    ASSERT_NE(session.wait_for_active_window_other_than(window, seconds(10)), 0ul);
    choose_path(source);
    // The question about menu.lng.txt: Escape answers 否 and the dialog comes back.
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    key("Escape");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    key("Escape");
    expect_main_window_active();
    EXPECT_EQ(read_text_file((directory / "menu.lng.txt").string()), "yesterday");
}

TEST_F(LochelperWindow, a_file_with_lf_line_ends_is_converted_on_return_and_saved_with_lf) {
    const std::string source = (directory / "unix.lng").string();
    ASSERT_TRUE(write_file(source, "a=&Open\nb=&Save\n"));
    ASSERT_NO_FATAL_FAILURE(click_and_wait_for_dialog(open_button));
    choose_path(source);
    ASSERT_NE(session.wait_for_active_window_other_than(window, seconds(10)), 0ul)
        << "no question about the LF line ends";
    key("Return");
    expect_main_window_active();
    key("ctrl+s");
    ASSERT_NE(session.wait_for_active_window_other_than(window, seconds(10)), 0ul);
    choose_path((directory / "crlf").string());
    ASSERT_NE(session.wait_for_active_window_other_than(window, seconds(10)), 0ul);
    key("Return");
    EXPECT_EQ(read_text_file((directory / "crlf.txt").string()), "a=&Open\nb=&Save\n");
}

TEST_F(LochelperWindow, a_utf16_file_goes_the_road_and_is_saved_in_utf16_with_its_bom) {
    const std::string source = (directory / "utf16.lng").string();
    // "[菜单]\r\nOpen=&Open\r\n" in UTF-16 LE with its BOM.
    ASSERT_TRUE(write_file(source, std::string("\xFF\xFE[\0\xDC\x83\x55\x53]\0\r\0\n\0"
                                               "O\0p\0e\0n\0=\0&\0O\0p\0e\0n\0\r\0\n\0",
                                               38)));
    ASSERT_NO_FATAL_FAILURE(click_and_wait_for_dialog(open_button));
    choose_path(source);
    expect_main_window_active();
    // The clicks wait in the window's queue while a pass runs, as a user's do.
    for (const char* button : {accel_button, three_button, translate_button})
        click(button);
    key("ctrl+s");
    ASSERT_NE(session.wait_for_active_window_other_than(window, seconds(10)), 0ul);
    choose_path((directory / "done").string());
    ASSERT_NE(session.wait_for_active_window_other_than(window, seconds(10)), 0ul);
    key("Return");
    expect_main_window_active();
    const std::string saved = read_text_file((directory / "done.txt").string());
    ASSERT_EQ(saved.substr(0, 2), "\xFF\xFE") << "no UTF-16 LE BOM";
    // "Open=打开(&O)\r\n", the translation line, in UTF-16 LE.
    const std::string translated("O\0p\0e\0n\0=\0\x53\x62\x00\x5F(\0&\0O\0)\0\r\0\n\0", 26);
    EXPECT_NE(saved.find(translated), std::string::npos);
    EXPECT_EQ(saved.size() % 2, 0u);
}

// Large blocks on huge pages: the program started itself again with glibc asked for
// them, and the window it shows is that program's.
TEST_F(LochelperWindow, runs_with_large_blocks_on_huge_pages) {
    std::string environment =
        "\n" + read_text_file("/proc/" + std::to_string(program) + "/environ");
    std::replace(environment.begin(), environment.end(), '\0', '\n');
    EXPECT_NE(environment.find("\nGLIBC_TUNABLES=glibc.malloc.hugetlb=1\n"), std::string::npos)
        << environment;
}

namespace {

// A file with no line break at all, as a binary file or a one-line export is: every
// byte but NUL, CR and LF, so no question comes before it shows.
class LochelperWithOneLongLine : public LochelperWindow {
protected:
    std::vector<std::string> program_arguments() override {
        std::string bytes(2 << 20, ' ');
        unsigned state = 7;
        for (char& byte : bytes) {
            do {
                state = state * 1103515245 + 12345;
                byte = static_cast<char>(state >> 16);
            } while (byte == '\0' || byte == '\r' || byte == '\n');
        }
        const std::string file = (directory / "binary.dat").string();
        EXPECT_TRUE(write_file(file, bytes));
        return {LOCHELPER_PROGRAM, file};
    }
};

// Processor time the process has used, in clock ticks.
long cpu_ticks(pid_t pid) {
    const std::string stat = read_text_file("/proc/" + std::to_string(pid) + "/stat");
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    long user = 0;
    long system = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14)
            user = std::stol(field);
        if (i == 15)
            system = std::stol(field);
    }
    return user + system;
}

} // namespace

// Every blink of the cursor laid the long line out again, and the window kept a core
// busy while nobody touched it.
TEST_F(LochelperWithOneLongLine, an_idle_window_on_a_file_without_line_breaks_uses_no_processor) {
    // Showing the line first (thousands of glyphs to load) takes seconds, many more on
    // a busy machine; the window has shown it once a second passes in which it used
    // almost no processor. A window that keeps laying the line out never gets there.
    // Processor time is the program's own, which a busy machine does not inflate.
    const auto deadline = std::chrono::steady_clock::now() + seconds(240);
    for (long last = cpu_ticks(program);;) {
        std::this_thread::sleep_for(seconds(1));
        const long now = cpu_ticks(program);
        if (now - last <= ::sysconf(_SC_CLK_TCK) / 20)
            break;
        ASSERT_LT(std::chrono::steady_clock::now(), deadline)
            << "still busy after 240 s: " << now - last << " ticks in the last second";
        last = now;
    }
    const long before = cpu_ticks(program);
    std::this_thread::sleep_for(seconds(3));
    const long used = cpu_ticks(program) - before;
    EXPECT_LT(used, ::sysconf(_SC_CLK_TCK) / 2) << "ticks in 3 s idle: " << used;
}

namespace {

class SmallScreenWindow : public LochelperWindow {
protected:
    std::string screen() override { return "1024x700x24"; }

public:
    // The review, check and hints windows all stay on the screen, clear of the main
    // window and of each other.
    void expect_the_small_windows_on_the_screen_and_clear(long width, long height);
};

class LargeScreenWindow : public SmallScreenWindow {
protected:
    std::string screen() override { return "1920x1080x24"; }
};

} // namespace

TEST_F(SmallScreenWindow, the_small_windows_stay_on_the_screen_and_clear_of_each_other) {
    expect_the_small_windows_on_the_screen_and_clear(1024, 700);
}

TEST_F(LargeScreenWindow, the_small_windows_stay_on_the_screen_and_clear_of_each_other) {
    expect_the_small_windows_on_the_screen_and_clear(1920, 1080);
}

void SmallScreenWindow::expect_the_small_windows_on_the_screen_and_clear(long width, long height) {
    unsigned long review = 0;
    ASSERT_NO_FATAL_FAILURE(
        open_and_reuse("A=&File\r\nA=&File\r\n\r\nB=&New\r\nB=&New\r\n\r\n", review));
    session.xdotool("windowactivate --sync " + std::to_string(window));
    key("F7"); // a three-line layout: checked against its own English, nothing asked
    const unsigned long check = session.find_window("检查结果");
    ASSERT_NE(check, 0ul) << "no check window";
    session.xdotool("windowactivate --sync " + std::to_string(window));
    key("ctrl+g");
    const unsigned long hints = session.find_window("词典提示");
    ASSERT_NE(hints, 0ul) << "no hints window";
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    const Rectangle screen{0, 0, width, height};
    const std::vector<std::pair<const char*, unsigned long>> windows = {
        {"main", window}, {"review", review}, {"check", check}, {"hints", hints}};
    for (size_t i = 0; i < windows.size(); ++i) {
        const Rectangle r = rectangle_of(session, windows[i].second);
        EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.left + r.width <= screen.width &&
                    r.top + r.height <= screen.height)
            << windows[i].first << " at " << r.left << "," << r.top << " " << r.width << "x"
            << r.height;
        for (size_t j = 0; j < i; ++j)
            EXPECT_FALSE(r.overlaps(rectangle_of(session, windows[j].second)))
                << windows[i].first << " covers " << windows[j].first;
    }
}

// Docked by Ctrl+Shift+D on a 1024x700 screen, the review list stands in the main
// window, which stays on the screen; the review goes on by keys alone: Ctrl+1 takes
// the suggestion, F6 goes to the editor, where Ctrl+S saves it.
TEST_F(SmallScreenWindow, the_review_list_docked_by_key_is_worked_by_keys_alone) {
    unsigned long review = 0;
    ASSERT_NO_FATAL_FAILURE(
        open_and_reuse("B=&New\r\nB=&New\r\n\r\nA=&File\r\nA=&File\r\n\r\n", review));
    session.xdotool("windowactivate --sync " + std::to_string(review));
    key("ctrl+shift+d");
    expect_main_window_active();
    // Docked once the main window has widened to hold the list.
    Rectangle main = rectangle_of(session, window);
    for (int tries = 0; tries < 100 && main.width <= 617; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        main = rectangle_of(session, window);
    }
    EXPECT_GT(main.width, 617) << "widened to hold the list";
    EXPECT_TRUE(main.left >= 0 && main.top >= 0 && main.left + main.width <= 1024 &&
                main.top + main.height <= 700)
        << main.left << "," << main.top << " " << main.width << "x" << main.height;

    key("ctrl+1 F6 ctrl+s");
    ASSERT_NE(session.wait_for_active_window_other_than(window, seconds(10)), 0ul)
        << "no save dialog";
    choose_path((directory / "done").string());
    ASSERT_NE(session.wait_for_active_window_other_than(window, seconds(10)), 0ul);
    key("Return");
    expect_main_window_active();
    // 新窗口(&W), the old translation of "New &Window", for "&New".
    EXPECT_EQ(read_text_file((directory / "done.txt").string()),
              "B=&New\r\nB=\xD0\xC2\xB4\xB0\xBF\xDA(&N)\r\n\r\nA=&File\r\nA=\xCE\xC4\xBC\xFE(&F)"
              "\r\n\r\n\r\n");
}
