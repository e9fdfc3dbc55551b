#pragma once
// sync: brings the local dictionary and a team's dictionary to the same terms
// (team_sync.h); the conflicts go to standard output, one a line, the summary to
// standard error.

#include "command_line.h"

int run_sync_command(const CommandLine& command_line);
