#pragma once
// Files named on the command line. "-", or no name at all, stands for standard
// input where a file is read and for standard output where one is written, so
// every command fits into a pipe.

#include "encoding_evidence.h"
#include "failure.h"

#include <optional>
#include <string>
#include <vector>

bool is_standard_stream(const std::string& name);
// A file argument as messages name it: its path, or <stdin>.
std::string shown_name(const std::optional<std::string>& name);
// Whether two named files are one: the same name, or the same file on disk.
bool names_same_file(const std::optional<std::string>& a, const std::optional<std::string>& b);

// The whole input. False with the reason, standard input named "<stdin>".
bool read_input(const std::optional<std::string>& name, std::string& bytes, Failure& failure);
// A language file that is only read: whole, in its own encoding, LF and CR LF line
// ends alike (language_text_for_reading). `found`, when given, is what was found.
// A decision made on weak evidence is told on standard error.
bool read_language_input(const std::optional<std::string>& name, std::string& bytes,
                         Failure& failure, EncodingGuess* found = nullptr,
                         const EncodingChoice& choice = {});

// Language files read together (a pair, a file and its source), each in its own
// encoding: one whose evidence is weak takes the encoding of the first of the others
// (or of `beside`) decided on strong evidence. False with the first reason.
struct LanguageInput {
    std::optional<std::string> name;
    std::string bytes;
    EncodingGuess found;
};
bool read_language_inputs(std::vector<LanguageInput>& inputs, const EncodingChoice& choice,
                          Failure& failure);

// The user's --input-encoding, as the choice every reading starts from.
EncodingChoice asked_encoding(const std::optional<std::string>& input_encoding);
// Tells on standard error how a file's encoding was decided when the evidence was weak.
void note_weak_evidence(const std::string& name, const EncodingGuess& guess);
// A named file is written atomically (file_operations.h); standard output as it
// comes. False with the reason, standard output named "<stdout>".
bool write_output(const std::optional<std::string>& name, const std::string& bytes,
                  Failure& failure);
