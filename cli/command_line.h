#pragma once
// The command line of lochelper-cli:
//   lochelper-cli [--dict PATH] [--old-source FILE --old-translation FILE]
//                 [--input FILE] [--output FILE] PASS [PASS ...]
//   lochelper-cli [--dict PATH] import FILE...
//   lochelper-cli [--dict PATH] export FILE
//   lochelper-cli [--dict PATH] harvest SOURCE TRANSLATED
//   lochelper-cli --dict postgresql://... team-init
//   lochelper-cli --dict postgresql://... team-purge --older-than DAYS
//   lochelper-cli [--dict PATH] sync [--report FILE] [--take-local FILE] postgresql://...
//   lochelper-cli check [--source SOURCE] [--keep NAMES] FILE
// The first operand decides: a dictionary command, check, or the passes. Every command
// is read by the same rules:
// - options stand before or after the other arguments, as "--name VALUE" or
//   "--name=VALUE";
// - "--" ends the options: every later argument is an operand, even one that
//   starts with "-";
// - "-" alone is an operand; where a file is read or written it names standard
//   input or standard output (file_arguments.h);
// - "--help" (or "-h") and "--version" answer at once, whatever operands and
//   option values stand beside them;
// - anything wrong is a usage error: one line naming the problem, exit 2.

#include <optional>
#include <string>
#include <vector>

enum ExitStatus { exit_success = 0, exit_failure = 1, exit_usage = 2 };

// The arguments split into options and operands, in the order given.
struct SplitArguments {
    std::vector<std::pair<std::string, std::string>> options; // name with its dashes, value
    std::vector<std::string> flags;                           // options without a value
    std::vector<std::string> operands;
};

// Splits by the shared rules. value_options and flag_options name every option
// the tool knows, with their dashes. False, with the problem in `error`, for an
// unknown option, a value missing, or a value given to a flag.
bool split_arguments(const std::vector<std::string>& arguments,
                     const std::vector<std::string>& value_options,
                     const std::vector<std::string>& flag_options, SplitArguments& split,
                     std::string& error);

struct CommandLine {
    bool help = false;
    bool version = false;
    bool crlf = false; // --crlf: bare LF line ends become CR LF before the passes
    bool lf = false;   // --lf: the input's lines end in LF, and so do the output's
    bool cr = false;   // --cr: the input's lines end in a bare CR, and so do the output's
    bool allow_mass_delete = false;      // --allow-mass-delete: for sync
    std::optional<std::string> encoding; // --encoding: the output's encoding by name
    // --input-encoding: the encoding every language file read is in, by name
    std::optional<std::string> input_encoding;
    std::optional<std::string> dictionary;
    std::optional<std::string> input;
    std::optional<std::string> output;
    std::optional<std::string> source;          // check's English file
    std::optional<std::string> keep;            // check's names kept in English
    std::optional<std::string> only;            // check --only KINDS, comma-separated
    std::optional<std::string> skip;            // check --skip KINDS, comma-separated
    std::optional<std::string> ignore;          // check --ignore FILE: findings left out
    std::optional<int> older_than;              // team-purge --older-than DAYS
    std::optional<std::string> report;          // sync --report FILE: the sync's report
    std::optional<std::string> take_local;      // sync --take-local FILE: 英文 to take mine of
    std::optional<std::string> old_source;      // reuse: the previous release's English
    std::optional<std::string> old_translation; // reuse: its translation
    // A command word (command_words) with its operands; empty when passes run.
    std::string command;
    std::vector<std::string> operands;
    std::vector<std::string> passes;
};

// The command words that stand first instead of a pass, in the order the help lists
// them; each runs with the parsed command line and returns the exit status.
struct CommandWord {
    const char* name;
    int (*run)(const CommandLine& command_line);
};
const std::vector<CommandWord>& command_words();

// False, with what is wrong in `error`, for an unknown option or pass, a missing
// option value, an option given twice, a dictionary on standard input, no pass at
// all, the wrong number of files for a command, --input or --output with one, or
// --source without check, reuse without --old-source and --old-translation or
// those without reuse (unless --help or --version is given).
bool parse_command_line(const std::vector<std::string>& arguments, CommandLine& command_line,
                        std::string& error);

// The one line a usage error prints on standard error.
std::string usage_error_line(const std::string& problem);
