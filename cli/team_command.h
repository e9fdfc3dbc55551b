#pragma once
// team-init: makes a team's dictionary in an empty PostgreSQL database.

#include "command_line.h"

int run_team_init_command(const CommandLine& command_line);
