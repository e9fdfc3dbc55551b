#pragma once
// lochelper-cli export FILE: writes every record of the dictionary, in table order,
// to FILE in the format of its extension. Returns the exit status.

#include "command_line.h"

int run_export_command(const CommandLine& command_line);
