#include "dictionary_location.h"

#include "dictionary_lookup.h"
#include "file_operations.h"

std::string dictionary_path_of(const CommandLine& command_line) {
    return command_line.dictionary.value_or(default_dictionary_path(program_directory()));
}

std::string missing_dictionary_text(const std::string& path) {
    return "lochelper-cli: " + path + ": " + missing_dictionary_message + "\n" +
           "lochelper-cli: the dictionary is expected at " + path +
           " (or name one with --dict PATH); make one\n"
           "  from a glossary (TSV, CSV, PO, MO, TBX): lochelper-cli import FILE...\n"
           "  from a translated language file:        lochelper-cli harvest SOURCE TRANSLATED\n";
}
