/*
 * Parses the tool's arguments in two stages. split_arguments sorts them into flags, options with
 * values and operands. parse_command_line then sets the flags, returns at once for help or
 * version, and validates each value option through take_value_option. The first operand decides
 * what follows: a command word from command_words leads to command_error's checks for that
 * command, and anything else makes all operands pass names, checked by take_passes and
 * pass_options_error. Errors come back as one message string, which usage_error_line wraps for
 * printing.
 */
#include "command_line.h"

#include "check_command.h"
#include "check_kinds.h"
#include "export_command.h"
#include "file_arguments.h"
#include "file_encoding.h"
#include "harvest_command.h"
#include "import_command.h"
#include "pass_registry.h"
#include "sync_command.h"
#include "team_backend.h"
#include "team_command.h"
#include "team_role.h"

#include <algorithm>

namespace {

bool contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// A lone "-" is not an option, so it reaches the operands.
bool is_option(const std::string& argument) {
    return argument.size() > 1 && argument[0] == '-';
}

// Sets an option that may be given once.
bool set_once(std::optional<std::string>& option, const std::string& name, const std::string& value,
              std::string& error) {
    // Every value option stored through here rejects a second occurrence rather than keeping the
    // last one.
    if (option) {
        error = "option " + name + " given twice";
        return false;
    }
    option = value;
    return true;
}

bool take_value_option(const std::string& name, const std::string& value, CommandLine& command_line,
                       std::string& error) {
    if (name == "--dict") {
        // SQLite reads a dictionary from a file it can seek in, never from a pipe.
        if (is_standard_stream(value)) {
            error = "--dict needs a file; a dictionary cannot come from standard input";
            return false;
        }
        return set_once(command_line.dictionary, name, value, error);
    }
    if (name == "--input")
        return set_once(command_line.input, name, value, error);
    if (name == "--source")
        return set_once(command_line.source, name, value, error);
    if (name == "--ignore")
        return set_once(command_line.ignore, name, value, error);
    if (name == "--only" || name == "--skip") {
        std::string unknown;
        // The value is checked against the known kind names now, and the unknown name and the full
        // list go into the message.
        if (!check_kinds_named(value, unknown)) {
            error = "unknown kind " + unknown + " for " + name + " (" + check_kind_names() + ")";
            return false;
        }
        // The option keeps the list text as given, and kind_listed matches finding kinds against
        // it in the check command.
        return set_once(name == "--only" ? command_line.only : command_line.skip, name, value,
                        error);
    }
    if (name == "--keep") {
        if (is_standard_stream(value)) {
            error = "--keep needs a file; the names cannot come from standard input";
            return false;
        }
        return set_once(command_line.keep, name, value, error);
    }
    if (name == "--encoding" || name == "--input-encoding") {
        FileEncoding encoding;
        // The name is only validated here; the option keeps the text as given.
        if (!encoding_from_name(value, encoding)) {
            error = "unknown encoding " + value + " (gbk, utf-8, utf-8-bom, utf-16le, utf-16be)";
            return false;
        }
        return set_once(name == "--encoding" ? command_line.encoding : command_line.input_encoding,
                        name, value, error);
    }
    if (name == "--older-than") {
        // Digits only, and at most five of them, so std::stoi below cannot overflow: 99999 is the
        // largest value accepted. This is an int option, which set_once cannot take, so it has its
        // own repeat check.
        if (value.empty() || value.size() > 5 ||
            value.find_first_not_of("0123456789") != std::string::npos) {
            error = "--older-than needs a number of days";
            return false;
        }
        if (command_line.older_than) {
            error = "option --older-than given twice";
            return false;
        }
        command_line.older_than = std::stoi(value);
        return true;
    }
    if (name == "--report" || name == "--take-local") {
        // Both options must name real files, never a standard stream.
        if (is_standard_stream(value)) {
            error = name + " needs a file";
            return false;
        }
        return set_once(name == "--report" ? command_line.report : command_line.take_local, name,
                        value, error);
    }
    if (name == "--old-source")
        return set_once(command_line.old_source, name, value, error);
    if (name == "--old-translation")
        return set_once(command_line.old_translation, name, value, error);
    // Every other name in parse_command_line's value list is handled above, so only --output
    // reaches this line.
    return set_once(command_line.output, name, value, error);
}

// A word counts as a command only if it appears in the command_words table, and that decides
// between a command and passes.
bool is_command_word(const std::string& word) {
    for (const CommandWord& command : command_words())
        if (word == command.name)
            return true;
    return false;
}

// An absent option does not count as standard input.
bool reads_standard_input(const std::optional<std::string>& name) {
    return name && is_standard_stream(*name);
}

// What is wrong with a dictionary command's files and options, or nothing.
std::string command_error(const CommandLine& command_line) {
    // The tests run in order and the first match is the one reported, so an option that does not
    // apply is reported before a wrong operand count.
    const size_t files = command_line.operands.size();
    const std::string& command = command_line.command;
    if (command_line.input || command_line.output)
        return "--input and --output do not apply to " + command;
    if (command_line.source && command != "check")
        return "--source applies to check only";
    if (command_line.keep && command != "check")
        return "--keep applies to check only";
    if ((command_line.only || command_line.skip) && command != "check")
        return "--only and --skip apply to check only";
    if (command_line.ignore && command != "check")
        return "--ignore applies to check only";
    // check reads the dictionary as a file, so a server address in --dict is refused here.
    if (command == "check" && command_line.dictionary && names_a_server(*command_line.dictionary))
        return "check takes the dictionary as a file (--dict PATH)";
    if (command_line.only && command_line.skip)
        return "--only and --skip exclude each other";
    if (command_line.old_source || command_line.old_translation)
        return "--old-source and --old-translation apply to the reuse pass only";
    if (command_line.crlf || command_line.lf || command_line.cr)
        return "--crlf, --lf and --cr apply to the passes only";
    if (command_line.encoding)
        return "--encoding applies to the passes only";
    // Of the commands, only harvest and check accept --input-encoding.
    if (command_line.input_encoding && command != "harvest" && command != "check")
        return "--input-encoding applies to the passes, harvest and check only";
    if ((command_line.allow_mass_delete || command_line.report || command_line.take_local) &&
        command != "sync")
        return "--allow-mass-delete, --report and --take-local apply to sync only";
    if (command == "import" && files == 0)
        return "import needs at least one FILE";
    if (command == "export" && files != 1)
        return "export needs exactly one FILE";
    if (command == "harvest" && files != 2)
        return "harvest needs SOURCE and TRANSLATED";
    // Only one of the two operands may be a standard stream.
    if (command == "harvest" && is_standard_stream(command_line.operands[0]) &&
        is_standard_stream(command_line.operands[1]))
        return "harvest reads only one of SOURCE and TRANSLATED from standard input";
    if (command == "team-init" && files != 0)
        return "team-init takes no FILE";
    if (command == "team-init" &&
        (!command_line.dictionary || !names_a_server(*command_line.dictionary)))
        return "team-init needs --dict postgresql://...";
    if (command_line.older_than && command != "team-purge")
        return "--older-than applies to team-purge only";
    if (command == "team-purge" && (files != 0 || !command_line.older_than))
        return "team-purge needs --older-than DAYS and no FILE";
    if (command == "team-purge" &&
        (!command_line.dictionary || !names_a_server(*command_line.dictionary)))
        return "team-purge needs --dict postgresql://...";
    if (command == "team-grant" && (files != 2 || !team_role_named(command_line.operands[0])))
        return "team-grant needs reader, translator or maintainer, then ROLE";
    if (command == "team-grant" &&
        (!command_line.dictionary || !names_a_server(*command_line.dictionary)))
        return "team-grant needs --dict postgresql://...";
    // sync's single operand must be a server address, and --dict, if given, must then be local.
    if (command == "sync" && (files != 1 || !names_a_server(command_line.operands[0])))
        return "sync needs the team's dictionary as postgresql://...";
    if (command == "sync" && command_line.dictionary && names_a_server(*command_line.dictionary))
        return "sync takes a local dictionary as --dict";
    if (command == "check" && files != 1)
        return "check needs exactly one FILE";
    // FILE and SOURCE are read together, so at most one of them may be standard input.
    if (command == "check" && is_standard_stream(command_line.operands[0]) && command_line.source &&
        is_standard_stream(*command_line.source))
        return "check reads only one of FILE and SOURCE from standard input";
    // An empty string means no problem.
    return {};
}

// What is wrong with the options of the passes to run, or nothing.
std::string pass_options_error(const CommandLine& command_line) {
    // A pass that needs the previous release (reuse) needs both old files.
    const bool reuse = std::any_of(
        command_line.passes.begin(), command_line.passes.end(), [](const std::string& name) {
            // take_passes checks every name with find_line_pass before it calls this function, so
            // the pointer is not null here.
            return find_line_pass(name)->needs == PassInfo::Needs::previous_release;
        });
    const bool old_files = command_line.old_source || command_line.old_translation;
    if (command_line.allow_mass_delete || command_line.report || command_line.take_local)
        return "--allow-mass-delete, --report and --take-local apply to sync only";
    if (command_line.older_than)
        return "--older-than applies to team-purge only";
    if (command_line.only || command_line.skip)
        return "--only and --skip apply to check only";
    if (command_line.ignore)
        return "--ignore applies to check only";
    if (reuse && !(command_line.old_source && command_line.old_translation))
        return "reuse needs --old-source and --old-translation";
    if (!reuse && old_files)
        return "--old-source and --old-translation apply to the reuse pass only";
    // Each bool adds 0 or 1, and a missing --input counts as standard input. With no --input and
    // --old-source naming standard input, the sum is 2, which the reuse test below refuses.
    const int from_standard_input =
        (!command_line.input || is_standard_stream(*command_line.input)) +
        reads_standard_input(command_line.old_source) +
        reads_standard_input(command_line.old_translation);
    // Adding the flags counts how many line-ending choices were given; more than one is an error.
    if (command_line.crlf + command_line.lf + command_line.cr > 1)
        return "--crlf, --lf and --cr exclude each other";
    if (reuse && from_standard_input > 1)
        return "only one of the input, --old-source and --old-translation can be standard input";
    // The previous release is kept, never replaced by the new one.
    if (names_same_file(command_line.output, command_line.old_source) ||
        names_same_file(command_line.output, command_line.old_translation))
        return "--output must not name --old-source or --old-translation";
    return {};
}

// The operands are the passes to run, in order.
bool take_passes(const std::vector<std::string>& operands, CommandLine& command_line,
                 std::string& error) {
    for (const std::string& operand : operands) {
        // The first unknown name stops the parse and is named in the error.
        if (!find_line_pass(operand)) {
            error = "unknown pass " + operand;
            return false;
        }
        command_line.passes.push_back(operand);
    }
    if (command_line.passes.empty()) {
        error = "no pass given";
        return false;
    }
    // Option errors are checked only after every pass name is known, because pass_options_error
    // looks each one up.
    error = pass_options_error(command_line);
    return error.empty();
}

} // namespace

bool split_arguments(const std::vector<std::string>& arguments,
                     const std::vector<std::string>& value_options,
                     const std::vector<std::string>& flag_options, SplitArguments& split,
                     std::string& error) {
    // split keeps whatever an earlier call put in it; only error is reset.
    error.clear();
    bool options_ended = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Once "--" has been seen, every later argument is an operand, even one starting with '-'.
        if (options_ended || !is_option(argument)) {
            split.operands.push_back(argument);
            continue;
        }
        if (argument == "--") {
            options_ended = true;
            continue;
        }
        // The name ends at the first '=': "--dict=a=b" gives the name --dict and the value "a=b".
        const size_t equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        if (contains(flag_options, name)) {
            if (equals != std::string::npos) {
                error = "option " + name + " takes no value";
                return false;
            }
            split.flags.push_back(name);
        } else if (contains(value_options, name)) {
            if (equals != std::string::npos) {
                split.options.emplace_back(name, argument.substr(equals + 1));
            } else if (i + 1 < arguments.size()) {
                split.options.emplace_back(name, arguments[++i]);
            } else {
                error = "option " + name + " needs a value";
                return false;
            }
        } else {
            // Anything starting with '-' that is not a listed name fails, including single-dash
            // forms other than -h.
            error = "unknown option " + name;
            return false;
        }
    }
    return true;
}

const std::vector<CommandWord>& command_words() {
    // A function-local static, built on the first call and shared by every later one.
    static const std::vector<CommandWord> words = {
        {"import", run_import_command},         {"export", run_export_command},
        {"harvest", run_harvest_command},       {"check", run_check_command},
        {"team-init", run_team_init_command},   {"team-grant", run_team_grant_command},
        {"team-purge", run_team_purge_command}, {"sync", run_sync_command},
    };
    return words;
}

bool parse_command_line(const std::vector<std::string>& arguments, CommandLine& command_line,
                        std::string& error) {
    SplitArguments split;
    // The two lists decide which names take a value and which stand alone; a name in neither list
    // is an unknown option.
    if (!split_arguments(
            arguments,
            {"--dict", "--input", "--output", "--source", "--keep", "--only", "--skip", "--ignore",
             "--report", "--take-local", "--older-than", "--old-source", "--old-translation",
             "--encoding", "--input-encoding"},
            {"--help", "-h", "--version", "--crlf", "--lf", "--cr", "--allow-mass-delete"}, split,
            error))
        return false;
    // Any flag not matched above is --help or -h, the only ones left in the flag list.
    for (const std::string& flag : split.flags) {
        if (flag == "--version")
            command_line.version = true;
        else if (flag == "--crlf")
            command_line.crlf = true;
        else if (flag == "--lf")
            command_line.lf = true;
        else if (flag == "--cr")
            command_line.cr = true;
        else if (flag == "--allow-mass-delete")
            command_line.allow_mass_delete = true;
        else
            command_line.help = true;
    }
    // Help and version return before the value options are applied, so a bad value or a missing
    // command is not reported with them.
    if (command_line.help || command_line.version)
        return true;
    for (const auto& [name, value] : split.options)
        if (!take_value_option(name, value, command_line, error))
            return false;
    const std::vector<std::string>& operands = split.operands;
    // Without a command word, every operand, the first included, is taken as a pass name.
    if (operands.empty() || !is_command_word(operands.front())) {
        // pass_options_error does not look at --source or --keep, so they are refused here for the
        // passes.
        if (command_line.source || command_line.keep) {
            error = command_line.source ? "--source applies to check only"
                                        : "--keep applies to check only";
            return false;
        }
        return take_passes(operands, command_line, error);
    }
    command_line.command = operands.front();
    // The command word itself is dropped; operands hold only what follows it.
    command_line.operands.assign(operands.begin() + 1, operands.end());
    error = command_error(command_line);
    return error.empty();
}

std::string usage_error_line(const std::string& problem) {
    // The problem is wrapped as one line ending in a newline, pointing to --help.
    return "lochelper-cli: " + problem + "; see lochelper-cli --help\n";
}
