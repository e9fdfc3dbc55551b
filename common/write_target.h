#pragma once
// What stands at a path that is about to be written, and how to write it without
// harming it. Every writer of whole files (write_file, the dictionary) asks here
// first, so they all treat links, devices and read-only files alike:
// - a symbolic link is followed: the file it points to gets the bytes, the link stays;
// - a regular file is replaced by a complete new file in one rename, which takes on
//   its owner, group and permissions; one with several hard links, or whose owner we
//   could not give back, is written in place instead, so the links stay one file;
// - a FIFO or a character device (/dev/stdout, a terminal) is written in place;
// - a read-only file, a block device or a socket is refused with the reason.

#include "failure.h"

#include <string>
#include <sys/stat.h>

enum class WriteMethod {
    create,   // nothing there yet: a new file appears in one step
    replace,  // a new file renamed over the old one
    in_place, // the bytes go into the existing file
};

struct WriteTarget {
    std::string path; // the file that receives the bytes, links followed
    WriteMethod method = WriteMethod::create;
    struct stat info {}; // the existing file's, unless method is create
};

// False, with the reason, when the path may not or cannot be written.
bool resolve_write_target(const std::string& path, WriteTarget& target, Failure* failure);
// Gives a replacement file the owner, group and permissions of the file it
// replaces, or the usual 0666 less the umask when there was none.
bool adopt_identity(int fd, const WriteTarget& target);
// The directory that holds path ("." for a bare name) and the name within it.
std::string directory_part(const std::string& path);
std::string file_part(const std::string& path);
