#include "pass_command.h"

#include "accelerator.h"
#include "dictionary_location.h"
#include "file_arguments.h"
#include "line_layout.h"
#include "translation_pass.h"

#include <algorithm>
#include <iostream>

namespace {

int fail(const std::string& message) {
    std::cerr << "lochelper-cli: " << message << "\n";
    return exit_failure;
}

std::string apply_pass(const std::string& name, const std::string& content,
                       const DictionaryIndex& dictionary) {
    NoProgress progress;
    if (name == "accel")
        return accelerator_pass(content, progress);
    if (name == "three")
        return three_line_pass(content, progress);
    if (name == "translate")
        return auto_translate(content, dictionary, progress);
    return single_line_pass(content, progress);
}

bool wants_dictionary(const CommandLine& command_line) {
    const auto& passes = command_line.passes;
    return std::find(passes.begin(), passes.end(), "translate") != passes.end();
}

} // namespace

int run_pass_command(const CommandLine& command_line) {
    std::string error;
    // The dictionary is read first, so a missing one stops the run before any output.
    DictionaryIndex dictionary;
    if (wants_dictionary(command_line)) {
        const std::string path = dictionary_path_of(command_line);
        switch (load_dictionary_index(path, dictionary, error)) {
        case DictionaryLoad::loaded:
            break;
        case DictionaryLoad::missing:
            std::cerr << missing_dictionary_text(path);
            return exit_failure;
        case DictionaryLoad::unusable:
            return fail(error);
        }
    }

    std::string content;
    if (!read_input(command_line.input, content, error))
        return fail(error);

    for (const std::string& pass : command_line.passes)
        content = apply_pass(pass, content, dictionary);

    if (!write_output(command_line.output, content, error))
        return fail(error);
    return exit_success;
}
