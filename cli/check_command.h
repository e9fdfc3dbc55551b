#pragma once
// lochelper-cli check [--source SOURCE] FILE
// Lists the problems of a translated language file, one "FILE:LINE: kind: message"
// line each on standard output, and a summary on standard error. Returns the exit
// status: 0 nothing found, 1 problems found, 2 a file that cannot be read (the
// reason on standard error), as compilers and linters do: 1 must mean problems.

#include "command_line.h"

int run_check_command(const CommandLine& command_line);
