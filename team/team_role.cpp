/*
 * Turns a word into the team role it names, comparing it against each of the three role words in
 * turn.
 */
#include "team_role.h"

std::optional<TeamRole> team_role_named(const std::string& word) {
    if (word == "reader")
        return TeamRole::reader;
    if (word == "translator")
        return TeamRole::translator;
    if (word == "maintainer")
        return TeamRole::maintainer;
    // Any other word names no role, including an empty one or one that differs only in case.
    return std::nullopt;
}
