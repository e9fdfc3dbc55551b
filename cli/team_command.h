#pragma once
// team-init: makes a team's dictionary in an empty PostgreSQL database.

#include "command_line.h"

int run_team_init_command(const CommandLine& command_line);
// team-grant reader|translator|maintainer ROLE: gives an existing role its rights.
int run_team_grant_command(const CommandLine& command_line);
// team-purge --older-than DAYS: removes old tombstones (a maintainer's right).
int run_team_purge_command(const CommandLine& command_line);
