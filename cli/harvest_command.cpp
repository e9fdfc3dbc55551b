/*
 * Runs the harvest command. It reads SOURCE and TRANSLATED together, has the dictionary's store
 * merge the pairs harvest_pair finds, then prints the key counts and the merge summary on standard
 * error.
 */
#include "harvest_command.h"

#include "command_report.h"
#include "dictionary_store.h"
#include "dictionary_update.h"
#include "file_arguments.h"
#include "harvest.h"

#include <iostream>

int run_harvest_command(const CommandLine& command_line) {
    // Relies on the parser's check of the file count for these two operands.
    const std::string& source_path = command_line.operands[0];
    const std::string& translated_path = command_line.operands[1];
    Failure error;
    // Read together: a file whose encoding its own bytes leave open takes the other's.
    std::vector<LanguageInput> files(2);
    files[0].name = source_path;
    files[1].name = translated_path;
    if (!read_language_inputs(files, asked_encoding(command_line.input_encoding), error))
        return report_failure(error);
    // These references stay valid through the update, because files lives until the function
    // returns.
    const std::string& source = files[0].bytes;
    const std::string& translated = files[1].bytes;

    MergeSummary summary;
    HarvestSummary pairs;
    // The store calls the gatherer with its merge. Harvesting cannot fail here, so it returns
    // true. pairs fills as a side effect and is read only after update returns.
    const bool updated = dictionary_store_of(command_line)
                             ->update(
                                 [&](RecordMerge& merge, Failure&) {
                                     harvest_pair(source, translated, merge, pairs);
                                     return true;
                                 },
                                 summary, error);
    if (!updated)
        return report_failure(error);
    // The key counts frame the merge summary: keys in both files first, then keys found in only
    // one file.
    std::cerr << "lochelper-cli: harvest: " << pairs.pairs << " keys in both files, "
              << merge_summary_text(summary) << "; keys only in " << source_path << ": "
              << pairs.source_only << ", only in " << translated_path << ": "
              << pairs.translated_only << "\n";
    return 0;
}
