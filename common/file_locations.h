#pragma once
// Where the programs find their files; one rule for both windows and the
// command-line tool:
// - A portable copy (the build's bin/, or the programs copied anywhere the user
//   may write) keeps everything in the program's directory: readme.txt,
//   default.edb and 临时.edb.
// - An installed copy has its read-only data in ../share/lexiro beside bin/
//   (readme.txt and the starter dictionary, starter.edb). The user's dictionary,
//   default.edb and 临时.edb, then lives in the user's data directory
//   ($XDG_DATA_HOME/lexiro, usually ~/.local/share/lexiro), made from the starter
//   on first use. The starter has a name of its own, so an install whose data
//   directory is that same directory (a prefix of ~/.local) never overwrites the
//   user's dictionary. A program directory the user may not write keeps its files
//   but the dictionary goes to the user's data directory, made from its default.edb.
// The rule is plain C++ rather than QStandardPaths because common/ and
// lochelper-cli link no Qt; a test holds it to what QStandardPaths says.

#include "failure.h"

#include <string>

struct FileLocations {
    // Everything in one directory: the portable layout, and tests. Implicit, so a
    // directory stands wherever locations are asked for.
    FileLocations(std::string directory);
    FileLocations(std::string dictionary_directory, std::string data_directory,
                  std::string starter_dictionary);

    std::string dictionary_directory; // default.edb and 临时.edb
    std::string data_directory;       // readme.txt
    std::string starter_dictionary;   // what a missing default.edb is made from

    std::string dictionary_path() const { return dictionary_directory + "/default.edb"; }
    // The names a translation keeps in English (保留词), one a line, beside the
    // dictionary; the window's check and its untranslated lines leave them alone.
    std::string kept_names_path() const { return dictionary_directory + "/保留词.txt"; }
    // The check's findings the translator decided are intended (忽略这条), beside it.
    std::string ignored_findings_path() const { return dictionary_directory + "/忽略的问题.txt"; }
    std::string help_path() const { return data_directory + "/readme.txt"; }
    // The team dictionary's address dictedit last synced with, beside the dictionary.
    std::string team_address_path() const { return dictionary_directory + "/团队词典地址.txt"; }
};

// $XDG_DATA_HOME/lexiro when XDG_DATA_HOME is an absolute path, else
// $HOME/.local/share/lexiro, as the XDG base directory rules say.
std::string user_data_directory();

// $XDG_STATE_HOME/lexiro when XDG_STATE_HOME is an absolute path, else
// $HOME/.local/state/lexiro: what the programs keep about the user's files.
std::string user_state_directory();

// The locations for programs that lie in program_directory.
FileLocations locate_files(const std::string& program_directory);

// When the dictionary lives apart from the starter and is missing, creates its
// directory and copies the starter there. False, with the reason, when
// that fails; nothing to do is success.
bool prepare_dictionary(const FileLocations& locations, Failure& failure);
