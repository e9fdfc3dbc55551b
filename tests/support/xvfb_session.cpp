#include "xvfb_session.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <cstdio>
#include <cstdlib>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

bool on_path(const char* program) {
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

} // namespace

XvfbSession::~XvfbSession() {
    if (window_manager_ > 0)
        stop(window_manager_);
    if (server_ > 0)
        stop(server_);
}

bool XvfbSession::available() {
    return on_path("Xvfb") && on_path("openbox") && on_path("xdotool");
}

bool XvfbSession::start() {
    return start_server() && start_window_manager();
}

bool XvfbSession::start_server() {
    // Xvfb picks a free display itself and tells its number through -displayfd, so
    // tests running side by side never race for the same one. -noreset: a server
    // that resets when its last client leaves would drop a client that is connecting.
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0)
        return false;
    server_ = spawn({"Xvfb", "-displayfd", std::to_string(pipe_ends[1]), "-screen", "0", screen_,
                     "-nolisten", "tcp", "-noreset"},
                    {});
    ::close(pipe_ends[1]);
    std::string number;
    char c = 0;
    while (::read(pipe_ends[0], &c, 1) == 1 && c != '\n')
        number += c;
    ::close(pipe_ends[0]);
    if (server_ <= 0 || number.empty()) {
        if (server_ > 0)
            stop(server_);
        server_ = -1;
        return false;
    }
    display_ = ":" + number;
    return true;
}

bool XvfbSession::start_window_manager() {
    window_manager_ = spawn({"openbox", "--sm-disable"}, {"DISPLAY=" + display_});
    if (window_manager_ <= 0)
        return false;
    // Windows mapped before openbox manages the screen would get no frame.
    const Clock::time_point end = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < end) {
        if (window_manager_running())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

bool XvfbSession::window_manager_running() {
    Display* connection = XOpenDisplay(display_.c_str());
    if (!connection)
        return false;
    // An EWMH window manager names its check window on the root window.
    const Atom check = XInternAtom(connection, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long remaining = 0;
    unsigned char* value = nullptr;
    const bool found =
        XGetWindowProperty(connection, DefaultRootWindow(connection), check, 0, 1, False, XA_WINDOW,
                           &type, &format, &items, &remaining, &value) == Success &&
        type == XA_WINDOW && items == 1;
    if (value)
        XFree(value);
    XCloseDisplay(connection);
    return found;
}

pid_t XvfbSession::spawn(const std::vector<std::string>& arguments,
                         const std::vector<std::string>& extra_environment) {
    std::vector<std::string> environment;
    for (char** variable = environ; *variable; ++variable) {
        const std::string entry = *variable;
        if (entry.rfind("DISPLAY=", 0) != 0 && entry.rfind("QT_QPA_PLATFORM=", 0) != 0)
            environment.push_back(entry);
    }
    environment.insert(environment.end(), extra_environment.begin(), extra_environment.end());
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& entry : environment)
        envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0)
        return -1;
    return pid;
}

pid_t XvfbSession::spawn_program(const std::vector<std::string>& arguments) {
    return spawn(arguments, {"DISPLAY=" + display_, "QT_QPA_PLATFORM=xcb"});
}

std::string XvfbSession::xdotool(const std::string& arguments) {
    const std::string command = "DISPLAY=" + display_ + " xdotool " + arguments;
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe))
            output += buffer;
        ::pclose(pipe);
    }
    return output;
}

unsigned long XvfbSession::find_window(const std::string& name) {
    const std::string found = xdotool("search --sync --onlyvisible --name '" + name + "'");
    return std::strtoul(found.c_str(), nullptr, 10);
}

bool XvfbSession::close_window(unsigned long window) {
    Display* connection = XOpenDisplay(display_.c_str());
    if (!connection)
        return false;
    // _NET_CLOSE_WINDOW asks the window manager, which closes the window as its
    // frame's close box does: with WM_DELETE_WINDOW.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(connection, "_NET_CLOSE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = CurrentTime;
    event.xclient.data.l[1] = 2; // from a pager: the user's own request
    XSendEvent(connection, DefaultRootWindow(connection), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(connection);
    XCloseDisplay(connection);
    return true;
}

unsigned long XvfbSession::wait_for_active_window_other_than(unsigned long other,
                                                             std::chrono::seconds limit) {
    const Clock::time_point end = Clock::now() + limit;
    while (Clock::now() < end) {
        const unsigned long active = std::strtoul(xdotool("getactivewindow").c_str(), nullptr, 10);
        if (active != 0 && active != other)
            return active;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return 0;
}

bool XvfbSession::wait_for_active_window(unsigned long window, std::chrono::seconds limit) {
    const Clock::time_point end = Clock::now() + limit;
    while (Clock::now() < end) {
        if (std::strtoul(xdotool("getactivewindow").c_str(), nullptr, 10) == window)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

int XvfbSession::mapped_popup_count() {
    Display* connection = XOpenDisplay(display_.c_str());
    if (!connection)
        return -1;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    int popups = 0;
    if (XQueryTree(connection, DefaultRootWindow(connection), &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes attributes{};
            if (XGetWindowAttributes(connection, children[i], &attributes) &&
                attributes.override_redirect && attributes.map_state == IsViewable &&
                attributes.width > 1 && attributes.height > 1)
                ++popups;
        }
    }
    if (children)
        XFree(children);
    XCloseDisplay(connection);
    return popups;
}

std::string XvfbSession::framed_size(unsigned long window) {
    Display* connection = XOpenDisplay(display_.c_str());
    if (!connection)
        return {};
    std::string size;
    XWindowAttributes attributes{};
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long remaining = 0;
    unsigned char* value = nullptr;
    // Left, right, top and bottom widths of the frame.
    const Atom extents = XInternAtom(connection, "_NET_FRAME_EXTENTS", False);
    if (XGetWindowAttributes(connection, window, &attributes) &&
        XGetWindowProperty(connection, window, extents, 0, 4, False, XA_CARDINAL, &type, &format,
                           &items, &remaining, &value) == Success &&
        type == XA_CARDINAL && items == 4) {
        const long* frame = reinterpret_cast<const long*>(value);
        size = std::to_string(attributes.width + frame[0] + frame[1]) + "x" +
               std::to_string(attributes.height + frame[2] + frame[3]);
    }
    if (value)
        XFree(value);
    XCloseDisplay(connection);
    return size;
}

int XvfbSession::wait_for(pid_t pid, std::chrono::seconds limit) {
    const Clock::time_point end = Clock::now() + limit;
    while (Clock::now() < end) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
}

void XvfbSession::stop(pid_t pid) {
    ::kill(pid, SIGTERM);
    if (wait_for(pid, std::chrono::seconds(5)) == -1) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
}
