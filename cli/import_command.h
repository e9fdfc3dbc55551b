#pragma once
// lochelper-cli import FILE...: adds the records of each file to the dictionary, in
// one step after every file has been read, so a file that cannot be used leaves the
// dictionary unchanged. Returns the exit status.

#include "command_line.h"

int run_import_command(const CommandLine& command_line);
