/*
 * Decides which dictionary path a command uses, builds the text shown when that dictionary is
 * missing, and fetches the team backend.
 */
#include "dictionary_location.h"

#include "command_report.h"
#include "dictionary_lookup.h"
#include "file_locations.h"
#include "file_operations.h"

std::string dictionary_path_of(const CommandLine& command_line) {
    if (command_line.dictionary)
        return *command_line.dictionary;
    const FileLocations locations = locate_files(program_directory());
    // A failed preparation is printed but does not stop the command. The path is still returned,
    // so the later load reports the file as missing or unusable.
    Failure failure;
    if (!prepare_dictionary(locations, failure))
        report_failure(failure);
    return locations.dictionary_path();
}

std::string missing_dictionary_text(const std::string& path) {
    return "lochelper-cli: " + path + ": " + missing_dictionary_message + "\n" +
           "lochelper-cli: the dictionary is expected at " + path +
           " (or name one with --dict PATH); make one\n"
           "  from a glossary (TSV, CSV, PO, MO, TBX): lochelper-cli import FILE...\n"
           "  from a translated language file:        lochelper-cli harvest SOURCE TRANSLATED\n";
}

const TeamBackend* server_backend(Failure& failure) {
    const TeamBackend* backend = team_backend();
    // Without a backend the failure is filled and null is returned, so callers must test the
    // pointer before using it.
    if (!backend)
        fail(&failure, "团队词典", std::string("只有 ") + team_program + " 能用团队词典");
    return backend;
}
