#pragma once
// Files named on the command line. "-", or no name at all, stands for standard
// input where a file is read and for standard output where one is written, so
// every command fits into a pipe.

#include <optional>
#include <string>

bool is_standard_stream(const std::string& name);

// The whole input. False with "<path>: <reason>" (or "<stdin>: <reason>").
bool read_input(const std::optional<std::string>& name, std::string& bytes, std::string& error);
// A named file is written atomically (file_operations.h); standard output as it
// comes. False with "<path>: <reason>" (or "<stdout>: <reason>").
bool write_output(const std::optional<std::string>& name, const std::string& bytes,
                  std::string& error);
