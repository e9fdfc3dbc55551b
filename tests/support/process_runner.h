#pragma once
// Runs a program as a child process with its standard input taken from a string,
// and collects its exit code, standard output and standard error. `environment`
// adds or replaces variables ("NAME=VALUE") for the child alone. `feed` says how the
// input arrives: a regular file, a pipe, or a pipe that gets its first eight bytes
// one write at a time, as a slow producer gives them.

#include <string>
#include <vector>

enum class InputFeed { file, pipe, trickle };

struct ProcessResult {
    int exit_code = -1;
    std::string out;
    std::string err;
};

ProcessResult run_process(const std::string& program, const std::vector<std::string>& arguments,
                          const std::string& input, const std::string& scratch_directory,
                          const std::vector<std::string>& environment = {},
                          InputFeed feed = InputFeed::file);
