// lochelper-cli: the helper's line passes on files, for batch work and scripts, the
// dictionary commands import, export and harvest, and the check of a translation.
// Exit status: 0 success, 1 a file or the dictionary could not be used, 2 wrong usage;
// check has its own (check_command.h).

#include "command_line.h"
#include "help_text.h"
#include "large_pages.h"
#include "pass_command.h"

#include <iostream>

int main(int argc, char** argv) {
    CommandLine command_line;
    std::string error;
    if (!parse_command_line(std::vector<std::string>(argv + 1, argv + argc), command_line, error)) {
        std::cerr << usage_error_line(error);
        return exit_usage;
    }
    if (command_line.help) {
        std::cout << help_text();
        return exit_success;
    }
    if (command_line.version) {
        std::cout << version_text();
        return exit_success;
    }
    for (const CommandWord& command : command_words())
        if (command_line.command == command.name)
            return command.run(command_line);
    if (holds_large_files(command_line))
        restart_with_large_pages(argv);
    return run_pass_command(command_line);
}
