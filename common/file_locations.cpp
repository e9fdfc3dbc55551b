/*
 * Works out where the programs' files live from the program's directory and the XDG environment
 * variables, and makes the user's dictionary from the starter when it is missing. locate_files
 * chooses one of three layouts, and prepare_dictionary then works from the FileLocations it
 * returns.
 */
#include "file_locations.h"

#include "file_operations.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// HOME is used when set and non-empty, else the password entry; with neither the result is empty,
// so callers' paths start at "/".
std::string home_directory() {
    const char* home = std::getenv("HOME");
    if (home && *home)
        return home;
    const passwd* entry = getpwuid(getuid());
    return entry && entry->pw_dir ? entry->pw_dir : "";
}

// Creates the directory and those above it, private to the user as the XDG rules
// ask for directories they create.
bool make_directories(const std::string& path, Failure& failure) {
    // The search starts at index 1 so a leading slash gives no empty part: "/a/b" tries "/a", then
    // "/a/b" (npos takes the whole path), and an existing level passes via EEXIST.
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            return fail_with_errno(&failure, part, errno);
        }
        if (slash == std::string::npos)
            return true;
    }
}

} // namespace

// Members are set in declaration order, so `directory` is copied twice before the last initializer
// moves it.
FileLocations::FileLocations(std::string directory)
    : dictionary_directory(directory), data_directory(directory),
      starter_dictionary(std::move(directory) + "/default.edb") {}

FileLocations::FileLocations(std::string dictionary_directory, std::string data_directory,
                             std::string starter_dictionary)
    : dictionary_directory(std::move(dictionary_directory)),
      data_directory(std::move(data_directory)), starter_dictionary(std::move(starter_dictionary)) {
}

std::string user_data_directory() {
    const char* xdg_data_home = std::getenv("XDG_DATA_HOME");
    if (xdg_data_home && xdg_data_home[0] == '/')
        return std::string(xdg_data_home) + "/lexiro";
    return home_directory() + "/.local/share/lexiro";
}

std::string user_state_directory() {
    const char* xdg_state_home = std::getenv("XDG_STATE_HOME");
    if (xdg_state_home && xdg_state_home[0] == '/')
        return std::string(xdg_state_home) + "/lexiro";
    return home_directory() + "/.local/state/lexiro";
}

FileLocations locate_files(const std::string& program_directory) {
    // LEXIRO_DATA_FROM_BIN is where the install puts the data, seen from bin/
    // ("../share/lexiro"), so an installed tree can move as a whole.
    const std::string installed_data = program_directory + "/" LEXIRO_DATA_FROM_BIN;
    // The installed layout is tested first, then a writable portable directory; a read-only one
    // falls through to the last case.
    if (is_directory(installed_data))
        return {user_data_directory(), installed_data, installed_data + "/starter.edb"};
    if (access(program_directory.c_str(), W_OK) == 0)
        return {program_directory};
    return {user_data_directory(), program_directory, program_directory + "/default.edb"};
}

bool prepare_dictionary(const FileLocations& locations, Failure& failure) {
    const std::string& starter = locations.starter_dictionary;
    // Nothing to do when the starter is the dictionary itself, the dictionary exists, or there is
    // no starter.
    if (starter == locations.dictionary_path() || file_exists(locations.dictionary_path()) ||
        !file_exists(starter))
        return true;
    std::string bytes;
    // The && chain stops at the first step that fails, leaving that step's reason in `failure`.
    return make_directories(locations.dictionary_directory, failure) &&
           read_file(starter, bytes, &failure) &&
           write_file(locations.dictionary_path(), bytes, &failure);
}
