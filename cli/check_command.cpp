/*
 * Runs the check command. It reads the checked file and, when given, its source in one call with
 * one encoding choice, then the kept names, the ignore list and a dictionary turned into a
 * glossary. It runs check_translation, drops the kinds that --only or --skip filter out, and
 * writes the report to standard output and the summary to standard error. An unreadable file stops
 * with the usage exit status before anything is checked.
 */
#include "check_command.h"

#include "check_kinds.h"
#include "command_report.h"
#include "dictionary_table.h"
#include "file_arguments.h"
#include "file_operations.h"
#include "translation_check.h"

#include <algorithm>
#include <iostream>
#include <map>

namespace {

// The name a finding is reported under; standard input has none of its own.
std::string shown_name(const std::string& name) {
    return is_standard_stream(name) ? "<stdin>" : name;
}

// Findings of the source file are shown under the source's name, and all others under the checked
// file's.
std::string report(const Findings& findings, const std::string& file, const std::string& source) {
    std::string out;
    for (const Finding& finding : findings) {
        out += finding.file == Finding::File::source ? source : file;
        out += ':' + std::to_string(finding.line) + ": " + finding.kind + ": " + finding.message +
               '\n';
    }
    return out;
}

std::string summary(const Findings& findings, const std::string& file) {
    if (findings.empty())
        return file + ": 没有发现问题\n";
    // A std::map keeps the kinds in sorted order, so the summary lists them the same way whatever
    // order the findings came in, as in "f: 发现 3 个问题（a 2，b 1）".
    std::map<std::string, int> per_kind;
    for (const Finding& finding : findings)
        ++per_kind[finding.kind];
    std::string text = file + ": 发现 " + std::to_string(findings.size()) + " 个问题（";
    const char* separator = "";
    for (const auto& [kind, count] : per_kind) {
        text += separator + kind + ' ' + std::to_string(count);
        separator = "，";
    }
    return text + "）\n";
}

} // namespace

int run_check_command(const CommandLine& command_line) {
    const std::string& file = command_line.operands[0];
    Failure error;
    // files[0] is always the checked file, and files[1] exists only with --source.
    std::vector<LanguageInput> files(1);
    files[0].name = file;
    if (command_line.source) {
        files.emplace_back();
        files[1].name = *command_line.source;
    }
    const EncodingChoice choice = asked_encoding(command_line.input_encoding);
    if (!read_language_inputs(files, choice, error))
        return report_failure(error, exit_usage);
    const std::string& content = files[0].bytes;
    const std::string source = command_line.source ? files[1].bytes : std::string();
    std::string kept;
    // The kept names are read with the same encoding choice as the language files, while the
    // ignore list below is read as raw bytes.
    if (command_line.keep && !read_language_input(*command_line.keep, kept, error, nullptr, choice))
        return report_failure(error, exit_usage);

    std::string ignored;
    if (command_line.ignore && !read_file(*command_line.ignore, ignored, &error))
        return report_failure(error, exit_usage);
    // The dictionary as a glossary, only when named.
    GlossaryTerms glossary;
    if (command_line.dictionary && !read_dictionary(
                                       *command_line.dictionary,
                                       [&](std::string_view english, std::string_view chinese) {
                                           glossary.add(english, chinese);
                                       },
                                       &error))
        return report_failure(error, exit_usage);
    // The target encoding is the one found when reading the checked file; without --source the
    // empty string is never passed, and nullopt goes instead.
    Findings findings = check_translation(
        content, command_line.source ? std::optional<std::string_view>(source) : std::nullopt,
        KeptNames::from_text(kept), files[0].found.encoding, IgnoredFindings::from_text(ignored),
        command_line.dictionary ? &glossary : nullptr);
    // Filtering happens after the check, so the exit status and the summary reflect only the kinds
    // kept; command_error has already rejected --only together with --skip.
    findings.erase(std::remove_if(findings.begin(), findings.end(),
                                  [&](const Finding& finding) {
                                      return command_line.only
                                                 ? !kind_listed(finding.kind, *command_line.only)
                                                 : command_line.skip &&
                                                       kind_listed(finding.kind,
                                                                   *command_line.skip);
                                  }),
                   findings.end());
    const std::string file_name = shown_name(file);
    if (!write_output(std::nullopt,
                      report(findings, file_name, shown_name(command_line.source.value_or(""))),
                      error))
        return report_failure(error, exit_usage);
    std::cerr << summary(findings, file_name);
    return findings.empty() ? exit_success : exit_failure;
}
