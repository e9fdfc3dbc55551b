/*
 * Names a private /tmp/runtime-<euid> directory in XDG_RUNTIME_DIR, only when that variable is
 * unset.
 */
#include "runtime_directory.h"

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

void provide_runtime_directory() {
    if (std::getenv("XDG_RUNTIME_DIR"))
        return;
    const std::string directory = "/tmp/runtime-" + std::to_string(::geteuid());
    ::mkdir(directory.c_str(), 0700);
    struct stat info {};
    // mkdir's failure on an existing path is ignored; lstat, which does not follow links, must
    // still find a directory that is ours and exactly 0700.
    if (::lstat(directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::geteuid() || (info.st_mode & 0777) != 0700)
        return;
    ::setenv("XDG_RUNTIME_DIR", directory.c_str(), 0);
}
