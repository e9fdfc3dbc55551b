#pragma once
// Which dictionary a command uses, and what the user reads when it is missing.

#include "command_line.h"
#include "dictionary_lookup.h"
#include "dictionary_update.h"
#include "team_backend.h"

#include <string>

// --dict when given, else default.edb where the windows find it (file_locations.h).
// An installed copy makes the user's dictionary from the starter on first use; when
// that fails, the reason goes to standard error and the path is still returned.
std::string dictionary_path_of(const CommandLine& command_line);

// The window's missing-dictionary message with the path, then where the dictionary
// is expected and how to make one; each line starts with "lochelper-cli: " or is
// indented, and ends in a line break.
std::string missing_dictionary_text(const std::string& path);

// This program's way to a team's dictionary; null, with the reason, without one.
const TeamBackend* server_backend(Failure& failure);
