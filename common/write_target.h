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
//
// The name is resolved once, component by component from a directory held open, and
// everything written afterwards goes relative to that directory: a name swapped for
// a link after it was looked at is replaced, never written through.

#include "failure.h"

#include <string>
#include <sys/stat.h>

enum class WriteMethod {
    create,   // nothing there yet: a new file appears in one step
    replace,  // a new file renamed over the old one
    in_place, // the bytes go into the existing file
};

class WriteTarget {
public:
    WriteTarget() = default;
    ~WriteTarget();
    WriteTarget(const WriteTarget&) = delete;
    WriteTarget& operator=(const WriteTarget&) = delete;
    WriteTarget(WriteTarget&& other) noexcept;
    WriteTarget& operator=(WriteTarget&& other) noexcept;

    // The directory that holds the file, open, and the file's name in it.
    int directory = -1;
    std::string name;
    // The file's path, links followed, for what can only name it by path (SQLite).
    std::string path;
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
// Whether /proc/self/fd names this process's descriptors here.
bool descriptors_have_paths();
// Whether the name in the target's directory still names the file it was resolved to.
bool still_resolved(const WriteTarget& target);
