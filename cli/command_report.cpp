/*
 * Prints the dictionary commands' failures and usage errors on standard error and builds their
 * merge summary. Each print function returns the exit status it was given, so a command can end
 * with return report_failure(...).
 */
#include "command_report.h"

#include <iostream>

int report_failure(const Failure& failure, int status) {
    std::cerr << "lochelper-cli: " << failure.message() << "\n";
    return status;
}

// No line break is added here, so usage_error_line must end its own line.
int report_usage_error(const std::string& message) {
    std::cerr << usage_error_line(message);
    return exit_usage;
}

std::string merge_summary_text(const MergeSummary& summary) {
    std::string text = std::to_string(summary.added) + " added, " +
                       std::to_string(summary.already) + " already in the dictionary";
    if (summary.repeated > 0)
        text += ", " + std::to_string(summary.repeated) + " repeated";
    if (summary.conflicting > 0)
        text += ", " + std::to_string(summary.conflicting) +
                " conflicting (the first translation kept)";
    // The skipped total always appears, even when it is 0. The reasons follow only for counts
    // above zero, in SkipReason order: a single reason counted twice gives ", 2 skipped (REASON:
    // 2)".
    text += ", " + std::to_string(summary.skipped_total()) + " skipped";
    std::string reasons;
    for (int i = 0; i < skip_reason_count; ++i) {
        const long count = summary.skipped[static_cast<size_t>(i)];
        if (count > 0)
            reasons += std::string(reasons.empty() ? "" : ", ") +
                       skip_reason_english(static_cast<SkipReason>(i)) + ": " +
                       std::to_string(count);
    }
    if (!reasons.empty())
        text += " (" + reasons + ")";
    // Then comes one clause for each file whose encoding was reported and one for each line whose
    // bytes were not UTF-8.
    for (const auto& [file, encoding] : summary.encodings)
        text += "; " + file + " read as " + encoding;
    for (const auto& [file, line] : summary.invalid_lines)
        text += "; " + file + ":" + std::to_string(line) + ": bytes that are not UTF-8, skipped";
    return text;
}
