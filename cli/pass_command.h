#pragma once
// Runs the line passes of a parsed command line: reads the input, applies each
// pass in order, writes the output. Returns the exit status (0, or 1 with the
// reason on standard error when a file or the dictionary cannot be used).

#include "command_line.h"

int run_pass_command(const CommandLine& command_line);

// Whether the passes will hold large files whole (a dictionary or a previous
// release of 16 MiB or more), which is worth starting on huge pages for.
bool holds_large_files(const CommandLine& command_line);
