#pragma once
// Runs the line passes of a parsed command line: reads the input, applies each
// pass in order, writes the output. Returns the exit status (0, or 1 with the
// reason on standard error when a file or the dictionary cannot be used).

#include "command_line.h"

int run_pass_command(const CommandLine& command_line);
