#pragma once
// Runs one window command to its end. Running out of memory ends the command, not
// the program: the user is told, unsaved work stays in the window, and what the
// command had not yet put in place stays as it was, since each command changes the
// editor or the grid in one step at its end.

#include "prompts.h"

#include <QString>

#include <new>

template <typename Command> void run_command(QWidget* window, Prompts& prompts, Command&& command) {
    try {
        command();
    } catch (const std::bad_alloc&) {
        prompts.warn(window, QStringLiteral("内存不足，这个命令没有完成。"
                                            "请关闭其他程序，或换一个小一些的文件再试。"));
    }
}
