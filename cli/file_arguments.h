#pragma once
// Files named on the command line. "-", or no name at all, stands for standard
// input where a file is read and for standard output where one is written, so
// every command fits into a pipe.

#include "failure.h"

#include <optional>
#include <string>

bool is_standard_stream(const std::string& name);

// The whole input. False with the reason, standard input named "<stdin>".
bool read_input(const std::optional<std::string>& name, std::string& bytes, Failure& failure);
// A named file is written atomically (file_operations.h); standard output as it
// comes. False with the reason, standard output named "<stdout>".
bool write_output(const std::optional<std::string>& name, const std::string& bytes,
                  Failure& failure);
