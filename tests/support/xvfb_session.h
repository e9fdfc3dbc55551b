#pragma once
// A virtual X server of a test's own with the openbox window manager on it, and the
// means to drive real program windows there: start a program, send keys and find
// windows through xdotool, ask a window to close as its frame's close button would.
// Windows get frames, focus and the window manager's keys (Alt+F4) as on a desktop.

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

class XvfbSession {
public:
    XvfbSession() = default;
    ~XvfbSession();
    XvfbSession(const XvfbSession&) = delete;
    XvfbSession& operator=(const XvfbSession&) = delete;

    // Whether Xvfb, openbox and xdotool are installed.
    static bool available();
    // The screen the next start() makes, as Xvfb spells it; 1024x768x24 unless set.
    void set_screen(std::string screen) { screen_ = std::move(screen); }
    // Starts Xvfb on a free display number and openbox on it, and waits until the
    // window manager runs; false when either could not start.
    bool start();
    const std::string& display() const { return display_; }

    // Starts a program on this display with the xcb platform; its pid, or -1.
    pid_t spawn_program(const std::vector<std::string>& arguments);
    // Runs xdotool on this display; its standard output.
    std::string xdotool(const std::string& arguments);
    // The id of the first visible window whose name matches, waiting for it; 0 if none.
    unsigned long find_window(const std::string& name);
    // Asks the window manager to close the window, as the close box of its frame does.
    bool close_window(unsigned long window);
    // The window that has the keyboard focus now, waiting up to `limit` for one
    // other than `other`; 0 if none.
    unsigned long wait_for_active_window_other_than(unsigned long other,
                                                    std::chrono::seconds limit);
    // Waits until `window` has the keyboard focus; false if it does not within `limit`.
    bool wait_for_active_window(unsigned long window, std::chrono::seconds limit);
    // Top-level override-redirect windows that are on screen: menus, tooltips and
    // completion popups. The window manager's 1 x 1 helper windows do not count.
    int mapped_popup_count();
    // The window's size with the frame the window manager drew around it, as
    // "WIDTHxHEIGHT"; empty when the window or its frame extents are unknown.
    std::string framed_size(unsigned long window);

    // The wait status when the process ends within the limit, or -1.
    static int wait_for(pid_t pid, std::chrono::seconds limit);
    static void stop(pid_t pid);

private:
    static pid_t spawn(const std::vector<std::string>& arguments,
                       const std::vector<std::string>& extra_environment);
    bool start_server();
    bool start_window_manager();
    bool window_manager_running();
    std::string display_;
    std::string screen_ = "1024x768x24";
    pid_t server_ = -1;
    pid_t window_manager_ = -1;
};
