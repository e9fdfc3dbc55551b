/*
 * Reads and writes the files named on the command line, where "-" or no name means the standard
 * streams. Language files are read in two phases. First all raw bytes are read. Then each file's
 * encoding is guessed on its own and, where the evidence is weak, decoded with another file's
 * encoding as its neighbour, with a note on standard error.
 */
#include "file_arguments.h"

#include "file_operations.h"
#include "language_text.h"

#include <cerrno>
#include <iostream>
#include <unistd.h>

bool is_standard_stream(const std::string& name) {
    return name == "-";
}

bool names_same_file(const std::optional<std::string>& a, const std::optional<std::string>& b) {
    // Two standard streams never count as one file, even when both are "-".
    return a && b && !is_standard_stream(*a) && !is_standard_stream(*b) && same_file(*a, *b);
}

bool read_input(const std::optional<std::string>& name, std::string& bytes, Failure& failure) {
    if (name && !is_standard_stream(*name))
        return read_file(*name, bytes, &failure);
    // The failure is taken from errno right after read_all and named "<stdin>".
    return read_all(STDIN_FILENO, bytes) || fail_with_errno(&failure, "<stdin>", errno);
}

std::string shown_name(const std::optional<std::string>& name) {
    return name && !is_standard_stream(*name) ? *name : "<stdin>";
}

EncodingChoice asked_encoding(const std::optional<std::string>& input_encoding) {
    EncodingChoice choice;
    FileEncoding encoding = FileEncoding::gbk;
    // An absent or unrecognised name leaves asked empty, so the bytes decide; the gbk value only
    // fills the out parameter.
    if (input_encoding && encoding_from_name(*input_encoding, encoding))
        choice.asked = encoding;
    return choice;
}

void note_weak_evidence(const std::string& name, const EncodingGuess& guess) {
    const std::string note = weak_evidence_note(guess);
    if (!note.empty())
        std::cerr << "lochelper-cli: " << name << ": " << note << "（--input-encoding）\n";
}

bool read_language_input(const std::optional<std::string>& name, std::string& bytes,
                         Failure& failure, EncodingGuess* found, const EncodingChoice& choice) {
    // A single input has no other file to lend it an encoding, so only the caller's own neighbour
    // can apply.
    std::vector<LanguageInput> inputs(1);
    inputs[0].name = name;
    if (!read_language_inputs(inputs, choice, failure))
        return false;
    bytes = std::move(inputs[0].bytes);
    if (found)
        *found = inputs[0].found;
    return true;
}

bool read_language_inputs(std::vector<LanguageInput>& inputs, const EncodingChoice& choice,
                          Failure& failure) {
    std::vector<std::string> files(inputs.size());
    // Stops at the first file that cannot be read, before any encoding is guessed.
    for (size_t i = 0; i < inputs.size(); ++i)
        if (!read_input(inputs[i].name, files[i], failure))
            return false;
    std::vector<EncodingGuess> guesses;
    // First guesses use only the asked encoding, so no neighbour sways them; each guess can then
    // lend its encoding to the other files.
    for (const std::string& file : files)
        guesses.push_back(decide_file_encoding(file, {choice.asked, std::nullopt}));
    for (size_t i = 0; i < inputs.size(); ++i) {
        EncodingChoice own = choice;
        // For a weak guess, the first other file offering a neighbour encoding wins. With a weak
        // source and a translation that offers one, the source is decoded with the translation's
        // encoding. A strong guess keeps the caller's choice unchanged.
        for (size_t j = 0; j < inputs.size() && guesses[i].evidence == Evidence::weak; ++j) {
            if (j != i && neighbour_encoding(guesses[j])) {
                own.neighbour = neighbour_encoding(guesses[j]);
                break;
            }
        }
        std::string reason;
        if (!language_text_for_reading(std::move(files[i]), inputs[i].bytes, reason,
                                       &inputs[i].found, own))
            return fail(&failure, shown_name(inputs[i].name), reason);
        // Notes are printed file by file, so files decoded before a later failure have already
        // printed theirs.
        note_weak_evidence(shown_name(inputs[i].name), inputs[i].found);
    }
    return true;
}

bool write_output(const std::optional<std::string>& name, const std::string& bytes,
                  Failure& failure) {
    if (name && !is_standard_stream(*name))
        return write_file(*name, bytes, &failure);
    return write_all(STDOUT_FILENO, bytes) || fail_with_errno(&failure, "<stdout>", errno);
}
