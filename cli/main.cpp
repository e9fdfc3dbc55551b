// lochelper-cli: the helper's line passes on files, for batch work and scripts.
// Exit status: 0 success, 1 a file or the dictionary could not be used, 2 wrong usage.

#include "command_line.h"
#include "pass_command.h"

#include <iostream>

int main(int argc, char** argv) {
    CommandLine command_line;
    std::string error;
    if (!parse_command_line(std::vector<std::string>(argv + 1, argv + argc), command_line, error)) {
        std::cerr << "lochelper-cli: " << error << "\n\n" << usage_text();
        return 2;
    }
    if (command_line.help) {
        std::cout << usage_text();
        return 0;
    }
    return run_pass_command(command_line);
}
