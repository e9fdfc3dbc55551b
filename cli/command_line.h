#pragma once
// The command line of lochelper-cli:
//   lochelper-cli [--dict PATH] [--input FILE] [--output FILE] PASS [PASS ...]
//   lochelper-cli [--dict PATH] import FILE...
//   lochelper-cli [--dict PATH] export FILE
//   lochelper-cli [--dict PATH] harvest SOURCE TRANSLATED
// The first word that is no option decides: a dictionary command, or the passes.

#include <optional>
#include <string>
#include <vector>

struct CommandLine {
    bool help = false;
    std::optional<std::string> dictionary;
    std::optional<std::string> input;
    std::optional<std::string> output;
    // "import", "export" or "harvest" with its files; empty when passes run.
    std::string command;
    std::vector<std::string> operands;
    std::vector<std::string> passes;
};

// The names PASS can take, in the order the window's buttons offer them.
const std::vector<std::string>& pass_names();
std::string usage_text();

// False, with what is wrong in `error`, for an unknown option or pass, a missing
// option value, no pass at all (unless --help is given), the wrong number of files
// for a dictionary command, or --input or --output with one.
bool parse_command_line(const std::vector<std::string>& arguments, CommandLine& command_line,
                        std::string& error);
