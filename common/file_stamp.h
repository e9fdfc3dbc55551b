#pragma once
// What tells one state of a file from another without reading it: the file it is
// (device and inode), its size and its modification time. Readers that keep what
// they read (the dictionary snapshot, the kept names) take it before reading, so a
// change during the reading shows as a change next time.

#include <cstdint>
#include <string>

struct FileStamp {
    bool exists = false;
    uint64_t device = 0, inode = 0, size = 0;
    int64_t modified_seconds = 0, modified_nanoseconds = 0;
    bool operator==(const FileStamp& other) const;
    bool operator!=(const FileStamp& other) const { return !(*this == other); }
};

// The stamp of what stands at path now (links followed); one that does not exist
// when nothing does.
FileStamp file_stamp(const std::string& path);
