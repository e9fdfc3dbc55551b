/*
 * Holds Qt's messages while a DisplayRequired lives and turns a fatal one into one line on
 * standard error and exit code 1. Every other message is copied into the shared Guard as it comes;
 * the destructor puts the earlier handler back and replays the held messages to it in the order
 * they came.
 */
#include "display_required.h"

#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct HeldMessage {
    QtMsgType type;
    std::string file;
    int line;
    std::string function;
    std::string category;
    QString text;
};

// A message handler is a plain function, so what it needs lives here while a
// guard is installed.
struct Guard {
    QtMessageHandler previous = nullptr;
    std::string program_path;
    std::vector<HeldMessage> held;
};

Guard& guard() {
    static Guard instance;
    return instance;
}

std::string copy(const char* text) {
    return text ? std::string(text) : std::string();
}

// The inverse of copy: a field that was null when held, kept as an empty string, is passed on as
// null again.
const char* pointer(const std::string& text) {
    return text.empty() ? nullptr : text.c_str();
}

void hold_or_leave(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg) {
        // The context's strings are copied, so a held message no longer depends on them once the
        // handler returns.
        guard().held.push_back({type, copy(context.file), context.line, copy(context.function),
                                copy(context.category), text});
        return;
    }
    const std::string& path = guard().program_path;
    // With no '/' in the path, find_last_of gives npos and npos + 1 wraps to 0, so the whole path
    // is the name; "/opt/app/editor" gives "editor".
    const std::string name = path.substr(path.find_last_of('/') + 1);
    std::fprintf(stderr,
                 "%s: no display found; run it on a desktop, or on a virtual one: "
                 "xvfb-run -a %s\n",
                 name.c_str(), path.c_str());
    std::fflush(stderr);
    // _Exit ends at once, running no destructors or exit handlers, so nothing else is printed
    // after the line.
    std::_Exit(1);
}

} // namespace

DisplayRequired::DisplayRequired(const char* program_path) {
    guard().program_path = copy(program_path);
    guard().previous = qInstallMessageHandler(hold_or_leave);
}

DisplayRequired::~DisplayRequired() {
    qInstallMessageHandler(guard().previous);
    for (const HeldMessage& message : guard().held) {
        const QMessageLogContext context(pointer(message.file), message.line,
                                         pointer(message.function), pointer(message.category));
        guard().previous(message.type, context, message.text);
    }
    guard().held.clear();
}
