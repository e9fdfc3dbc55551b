#include "team_command.h"

#include "command_report.h"
#include "dictionary_location.h"

#include <iostream>

int run_team_init_command(const CommandLine& command_line) {
    Failure error;
    const TeamBackend* backend = server_backend(error);
    bool created = false;
    if (!backend || !backend->init(*command_line.dictionary, created, error))
        return report_failure(error);
    std::cerr << "lochelper-cli: team-init: "
              << (created ? "the team's dictionary is made" : "the team's dictionary was there")
              << "\n";
    return 0;
}
