#pragma once
// What a member of the team may do (team-grant): read; also add and change terms;
// also delete them.

#include <optional>
#include <string>

enum class TeamRole { reader, translator, maintainer };

// The role a word names ("reader", "translator", "maintainer"), or nothing.
std::optional<TeamRole> team_role_named(const std::string& word);
