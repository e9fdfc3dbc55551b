/*
 * Runs the team-init, team-grant and team-purge commands. Each one asks server_backend for a
 * backend and calls one of its members with the command line's dictionary. On success it prints a
 * Chinese confirmation to standard error and returns 0. A null backend or a failed call goes to
 * report_failure with `error` as it was filled.
 */
#include "team_command.h"

#include "command_report.h"
#include "dictionary_location.h"
#include "team_role.h"

#include <iostream>

namespace {

// Any level other than "reader" or "translator" is printed as maintainer.
std::string team_role_chinese(const std::string& level) {
    return level == "reader" ? "读者" : level == "translator" ? "译者" : "维护者";
}

} // namespace

int run_team_init_command(const CommandLine& command_line) {
    Failure error;
    const TeamBackend* backend = server_backend(error);
    bool created = false;
    if (!backend || !backend->init(*command_line.dictionary, created, error))
        return report_failure(error);
    std::cerr << "lochelper-cli: team-init: "
              << (created ? "团队词典已建立" : "团队词典已经存在，没有改动") << "\n";
    return 0;
}

int run_team_grant_command(const CommandLine& command_line) {
    Failure error;
    const TeamBackend* backend = server_backend(error);
    // The command line must already carry two operands, the level and then the member, and `level`
    // must be a name team_role_named knows, since its result is dereferenced.
    const std::string& level = command_line.operands[0];
    const std::string& member = command_line.operands[1];
    if (!backend ||
        !backend->grant(*command_line.dictionary, *team_role_named(level), member, error))
        return report_failure(error);
    std::cerr << "lochelper-cli: team-grant: 已给 " << member << " " << team_role_chinese(level)
              << "的权限\n";
    return 0;
}

int run_team_purge_command(const CommandLine& command_line) {
    Failure error;
    const TeamBackend* backend = server_backend(error);
    // Stays 0 unless purge sets it; older_than supplies the day count.
    long purged = 0;
    if (!backend ||
        !backend->purge(*command_line.dictionary, *command_line.older_than, purged, error))
        return report_failure(error);
    std::cerr << "lochelper-cli: team-purge: 清理了 " << purged << " 条删除记录\n";
    return 0;
}
