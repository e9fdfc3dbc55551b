/*
 * Runs the sync command. It reads the optional --take-local file into the sync options, then has
 * the backend reconcile the local dictionary with the server named by the first operand. After
 * that it writes the optional report and prints what happened. Conflicts go to standard output;
 * notes, counts and warnings go to standard error. A failure to read the file or to sync returns
 * at once, but a failed report waits until all output is printed.
 */
#include "sync_command.h"

#include "command_report.h"
#include "dictionary_location.h"
#include "gbk_codec.h"

#include "copy_text.h"
#include "file_operations.h"

#include <iostream>

namespace {

// The 英文 of --take-local: UTF-8, one a line in COPY's escapes, as the conflict file
// writes them; blank lines are skipped.
bool read_chosen_terms(const std::string& path, SyncOptions& options, Failure& error) {
    std::string bytes;
    if (!read_file(path, bytes, &error))
        return false;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        std::string_view line(bytes.data() + start, end - start);
        // Drops a carriage return, so a file with CRLF line ends yields the same terms.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        std::string english;
        // The count in the error excludes blank lines: after two terms and a blank line, a bad
        // next line is reported as term 3.
        if (!line.empty() && !read_copy_text(line, english))
            return fail(&error, path,
                        "第 " + std::to_string(options.take_local.size() + 1) + " 个词条读不出来");
        if (!line.empty())
            options.take_local.push_back(gbk_from_utf8(english));
        // When no newline is left, end equals the size, so this steps past it and the loop stops.
        start = end + 1;
    }
    return true;
}

} // namespace

int run_sync_command(const CommandLine& command_line) {
    Failure error;
    const TeamBackend* backend = server_backend(error);
    const std::string local = dictionary_path_of(command_line);
    SyncOutcome outcome;
    SyncOptions options;
    options.allow_mass_delete = command_line.allow_mass_delete;
    if (command_line.take_local && !read_chosen_terms(*command_line.take_local, options, error))
        return report_failure(error);
    if (!backend || !backend->sync(local, command_line.operands[0], options, outcome, error))
        return report_failure(error);
    // The sync is done either way: a report that cannot be written is said, and fails.
    Failure report_error;
    const bool reported =
        !command_line.report || write_sync_report(*command_line.report, outcome, report_error);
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
    // Checked only after the sync's output, so a failed report still leaves that output shown.
    if (!reported)
        return report_failure(report_error);
    return exit_success;
}
