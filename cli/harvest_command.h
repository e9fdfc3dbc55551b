#pragma once
// lochelper-cli harvest SOURCE TRANSLATED: adds the terms that a language file and
// its translation teach (harvest.h) to the dictionary. Returns the exit status.

#include "command_line.h"

int run_harvest_command(const CommandLine& command_line);
