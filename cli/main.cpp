// lochelper-cli: the helper's line passes on files, for batch work and scripts, the
// dictionary commands import, export and harvest, and the check of a translation.
// Exit status: 0 success, 1 a file or the dictionary could not be used, 2 wrong usage;
// check has its own (check_command.h). lochelper-team is the same program with a way
// to a team's dictionary on a server (team_backend.h).

#include "command_line.h"
#include "command_report.h"
#include "failure.h"
#include "file_operations.h"
#include "help_text.h"
#include "large_pages.h"
#include "pass_command.h"
#include "team_backend.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <new>
#include <unistd.h>

namespace {

// Where lochelper-team is: beside this program in a build or a portable copy, in
// the helpers' directory of an installed one.
std::string team_program_path() {
    const std::string beside = program_directory() + "/" + team_program;
    if (::access(beside.c_str(), X_OK) == 0)
        return beside;
    return program_directory() + "/" LEXIRO_HELPERS_FROM_BIN "/" + team_program;
}

// Runs the same command in lochelper-team; returns only when it cannot be started,
// after saying why.
int hand_over_to_team_program(char** argv) {
    const std::string program = team_program_path();
    std::string name = team_program;
    argv[0] = name.data();
    ::execv(program.c_str(), argv);
    std::cerr << "lochelper-cli: " << program << ": " << system_reason(errno)
              << " (a team's dictionary on a server is used through it)\n";
    return exit_failure;
}

// libpq takes a password in the URI, but there every user's process list shows it.
void warn_of_a_password(const CommandLine& command_line) {
    const std::string& uri =
        command_line.command == "sync" ? command_line.operands[0] : *command_line.dictionary;
    if (address_holds_password(uri))
        std::cerr << "lochelper-cli: 警告: 地址里写了密码，别的用户能在进程列表中看到；"
                     "请把密码写进 ~/.pgpass 或环境变量 PGPASSWORD\n";
}

bool uses_a_server(const CommandLine& command_line) {
    return (command_line.dictionary && names_a_server(*command_line.dictionary)) ||
           command_line.command == "sync";
}

} // namespace

namespace {

int run(int argc, char** argv) {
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
    if (uses_a_server(command_line) && !team_backend()) {
        warn_of_a_password(command_line);
        return hand_over_to_team_program(argv);
    }
    for (const CommandWord& command : command_words())
        if (command_line.command == command.name)
            return command.run(command_line);
    if (holds_large_files(command_line))
        restart_with_large_pages(argv);
    return run_pass_command(command_line);
}

} // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        // Files are written whole or not at all: what stopped half-way left nothing.
        std::cerr << "lochelper-cli: 内存不足，命令没有做完；请关掉别的程序后再试，"
                     "或把文件分成几份\n";
        return exit_failure;
    }
}
