#pragma once
// How both programs run: one window, shown at once, until it is destroyed; then
// exit code 0. Qt sees the program name alone, so no argument can change how Qt
// runs; a program may hand its arguments to its window once it is shown. Qt's own dialogs speak
// Chinese like the windows. Without a display the program says so and ends with code 1. The files
// are found by the rule of file_locations.h, which the command-line tool follows too. Large blocks
// go on huge pages (large_pages.h).

#include "display_required.h"
#include "file_locations.h"
#include "file_operations.h"
#include "large_pages.h"
#include "prompts.h"
#include "runtime_directory.h"
#include "standard_dialog_language.h"

#include <QApplication>

#include <iostream>
#include <optional>

template <typename Window, typename Shown = void (*)(Window&)>
int run_window_program(
    int argc, char** argv, Shown shown = [](Window&) {}) {
    restart_with_large_pages(argv);
    provide_runtime_directory();
    int qt_argc = argc > 0 ? 1 : 0;
    std::optional<DisplayRequired> display_required(std::in_place, argc > 0 ? argv[0] : "");
    QApplication application(qt_argc, argv);
    display_required.reset();
    use_chinese_standard_dialogs(application);
    WidgetPrompts prompts;
    const FileLocations locations = locate_files(program_directory());
    Failure failure;
    // The window still runs: without a dictionary it says so when one is needed.
    if (!prepare_dictionary(locations, failure))
        std::cerr << failure.message() << '\n';
    Window window(prompts, locations);
    window.show();
    shown(window);
    application.exec();
    return 0;
}
