#pragma once
// Files named on the command line. "-", or no name at all, stands for standard
// input where a file is read and for standard output where one is written, so
// every command fits into a pipe.

#include "failure.h"
#include "file_encoding.h"

#include <optional>
#include <string>

bool is_standard_stream(const std::string& name);
// Whether two named files are one: the same name, or the same file on disk.
bool names_same_file(const std::optional<std::string>& a, const std::optional<std::string>& b);

// The whole input. False with the reason, standard input named "<stdin>".
bool read_input(const std::optional<std::string>& name, std::string& bytes, Failure& failure);
// A language file that is only read: whole, in its own encoding, LF and CR LF line
// ends alike (language_text_for_reading). `encoding`, when given, is what was found.
bool read_language_input(const std::optional<std::string>& name, std::string& bytes,
                         Failure& failure, FileEncoding* encoding = nullptr);
// A named file is written atomically (file_operations.h); standard output as it
// comes. False with the reason, standard output named "<stdout>".
bool write_output(const std::optional<std::string>& name, const std::string& bytes,
                  Failure& failure);
