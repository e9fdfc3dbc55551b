/*
 * Compares stamps field by field, and fills one from stat(), returning a stamp that does not
 * exist, with every field zero, when stat() fails.
 */
#include "file_stamp.h"

#include <sys/stat.h>

bool FileStamp::operator==(const FileStamp& other) const {
    return exists == other.exists && device == other.device && inode == other.inode &&
           size == other.size && modified_seconds == other.modified_seconds &&
           modified_nanoseconds == other.modified_nanoseconds;
}

FileStamp file_stamp(const std::string& path) {
    FileStamp stamp;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return stamp;
    stamp.exists = true;
    stamp.device = static_cast<uint64_t>(info.st_dev);
    stamp.inode = static_cast<uint64_t>(info.st_ino);
    stamp.size = static_cast<uint64_t>(info.st_size);
    // Nanoseconds are kept so that two changes within one second that leave the size alone can
    // still differ, where the file system records them.
    stamp.modified_seconds = static_cast<int64_t>(info.st_mtim.tv_sec);
    stamp.modified_nanoseconds = static_cast<int64_t>(info.st_mtim.tv_nsec);
    return stamp;
}
