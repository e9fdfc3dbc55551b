#pragma once
// The address of a team's dictionary: a libpq connection URI.

#include <string_view>

// Whether a dictionary name is a server's URI rather than a file.
bool names_a_server(std::string_view name);
// Whether the URI carries a password ("user:secret@" or "password="), which would
// show in the process list and in the file that remembers the address.
bool address_holds_password(std::string_view uri);
