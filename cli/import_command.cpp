/*
 * Checks every operand's format before the dictionary is opened, then imports all files inside one
 * update callback. The callback stops at the first file import_file rejects, and update's failure
 * goes to report_failure; otherwise the merge summary goes to standard error and the status is 0.
 */
#include "import_command.h"

#include "command_report.h"
#include "dictionary_exchange.h"
#include "dictionary_store.h"
#include "dictionary_update.h"
#include "exchange_format.h"

#include <iostream>

int run_import_command(const CommandLine& command_line) {
    // One operand of unknown format is a usage error, before any file is read.
    for (const std::string& file : command_line.operands)
        if (!format_for_path(file))
            return report_usage_error(file + ": unknown format; import takes " +
                                      known_extensions());
    MergeSummary summary;
    Failure error;
    const bool updated = dictionary_store_of(command_line)
                             ->update(
                                 [&](RecordMerge& merge, Failure& reason) {
                                     for (const std::string& file : command_line.operands)
                                         if (!import_file(file, merge, reason))
                                             return false;
                                     return true;
                                 },
                                 summary, error);
    if (!updated)
        return report_failure(error);
    std::cerr << "lochelper-cli: import: " << merge_summary_text(summary) << "\n";
    return 0;
}
