#pragma once
// What the dictionary commands share: how a failure and a summary reach standard
// error.

#include "command_line.h"
#include "failure.h"
#include "record_merge.h"

#include <string>

// Prints "lochelper-cli: " and the failure's message to standard error; returns
// the exit status.
int report_failure(const Failure& failure, int status = exit_failure);
// Prints the one-line usage error (command_line.h); returns the exit status 2.
int report_usage_error(const std::string& message);
// "3 added, 1 already in the dictionary, 2 skipped (no translation: 1, fuzzy: 1)";
// repeated and conflicting records are named only when there are any.
std::string merge_summary_text(const MergeSummary& summary);
