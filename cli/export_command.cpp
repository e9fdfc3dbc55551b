/*
 * Runs the export command. It first checks that FILE's extension names a format that can write,
 * then resolves the dictionary and asks its store to write every record. The outcome (missing,
 * unusable, or the written count) goes to standard error.
 */
#include "export_command.h"

#include "command_report.h"
#include "dictionary_exchange.h"
#include "dictionary_location.h"
#include "dictionary_store.h"
#include "exchange_format.h"

#include <iostream>

namespace {

// The same line for a file's dictionary and a team's.
void print_summary(const ExportSummary& summary, const ExchangeFormat& format) {
    std::cerr << "lochelper-cli: export: " << summary.written << " written";
    // The left-out count and its reason appear only when at least one record was left out.
    if (summary.left_out > 0)
        std::cerr << ", " << summary.left_out << " left out (" << format.name()
                  << " cannot hold a tab in the term or a line break)";
    std::cerr << "\n";
}

} // namespace

int run_export_command(const CommandLine& command_line) {
    // Relies on the parser's check of the file count for this one operand.
    const std::string& file = command_line.operands.front();
    const ExchangeFormat* format = format_for_path(file);
    // An unknown or import-only extension is a usage error, caught before the dictionary is
    // touched.
    if (!format || !format->can_write())
        return report_usage_error(file + ": cannot export to this format; export writes " +
                                  known_extensions(true));
    // The path is kept, not only the store, so the missing-dictionary text can name it.
    const std::string path = dictionary_path_of(command_line);
    Failure error;
    ExportSummary summary;
    switch (dictionary_store_named(path)->export_to(file, summary, error)) {
    case DictionaryLoad::loaded:
        break;
    case DictionaryLoad::missing:
        std::cerr << missing_dictionary_text(path);
        return exit_failure;
    case DictionaryLoad::unusable:
        return report_failure(error);
    }
    print_summary(summary, *format);
    return 0;
}
