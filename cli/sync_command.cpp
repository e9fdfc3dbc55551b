#include "sync_command.h"

#include "command_report.h"
#include "dictionary_location.h"
#include "gbk_codec.h"

#include <iostream>

int run_sync_command(const CommandLine& command_line) {
    Failure error;
    const TeamBackend* backend = server_backend(error);
    const std::string local = dictionary_path_of(command_line);
    SyncOutcome outcome;
    SyncOptions options;
    options.allow_mass_delete = command_line.allow_mass_delete;
    if (!backend || !backend->sync(local, command_line.operands[0], options, outcome, error))
        return report_failure(error);
    for (const std::string& note : outcome.notes)
        std::cerr << "lochelper-cli: sync: " << note << "\n";
    for (const SyncConflict& conflict : outcome.conflicts)
        std::cout << "conflict: " << utf8_from_gbk(conflict.english) << ": team \""
                  << conflict_side_text(conflict.team) << "\", local \""
                  << conflict_side_text(conflict.local) << "\"\n";
    std::cerr << "lochelper-cli: sync: " << sync_counts_text(outcome) << "; "
              << outcome.conflicts.size()
              << (outcome.conflicts.size() == 1 ? " conflict" : " conflicts");
    if (!outcome.conflict_file.empty())
        std::cerr << " (the team's version kept, yours in " << outcome.conflict_file << ")";
    std::cerr << "\n";
    if (outcome.not_pushed > 0)
        std::cerr << "lochelper-cli: sync: 团队词典 " << outcome.server << ": 没有写入权限，本地的 "
                  << outcome.not_pushed << " 处改动没有上传，留待有权限时同步\n";
    return exit_success;
}
