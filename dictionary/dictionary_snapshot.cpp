#include "dictionary_snapshot.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

uint64_t record_hash(std::string_view english, std::string_view chinese) {
    const std::hash<std::string_view> hash;
    return hash(english) * 0x9E3779B97F4A7C15ULL ^ hash(chinese);
}

// SQLite counts every transaction that changes the file in the header, bytes 24
// to 27, big-endian; a file rewritten within one clock tick still differs there.
uint32_t change_counter(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return 0;
    unsigned char bytes[4] = {};
    const bool read = ::pread(fd, bytes, sizeof bytes, 24) == static_cast<ssize_t>(sizeof bytes);
    ::close(fd);
    return read ? uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 |
                      bytes[3]
                : 0;
}

DictionarySnapshot::Stamp stamp_of(const std::string& path) {
    DictionarySnapshot::Stamp stamp;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return stamp;
    stamp.exists = true;
    stamp.device = static_cast<uint64_t>(info.st_dev);
    stamp.inode = static_cast<uint64_t>(info.st_ino);
    stamp.size = static_cast<uint64_t>(info.st_size);
    stamp.modified_seconds = static_cast<int64_t>(info.st_mtim.tv_sec);
    stamp.modified_nanoseconds = static_cast<int64_t>(info.st_mtim.tv_nsec);
    stamp.change_counter = S_ISREG(info.st_mode) ? change_counter(path) : 0;
    return stamp;
}

} // namespace

bool DictionarySnapshot::Stamp::operator==(const Stamp& other) const {
    return exists == other.exists && device == other.device && inode == other.inode &&
           size == other.size && modified_seconds == other.modified_seconds &&
           modified_nanoseconds == other.modified_nanoseconds &&
           change_counter == other.change_counter;
}

void DictionarySnapshot::take(const std::string& path, size_t count, const RecordAt& record) {
    stamp_ = stamp_of(path);
    hashes_.clear();
    hashes_.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const DictionaryRecordView view = record(i);
        hashes_.push_back(record_hash(view.english, view.chinese));
    }
    std::sort(hashes_.begin(), hashes_.end());
}

bool DictionarySnapshot::changed_since(const std::string& path) const {
    return !(stamp_of(path) == stamp_);
}

std::vector<DictionaryEntry>
DictionarySnapshot::added_since(const std::vector<DictionaryEntry>& now) const {
    // Each loaded record accounts for one equal record now; the rest are new.
    std::vector<size_t> used(hashes_.size(), 0);
    std::vector<DictionaryEntry> added;
    for (const DictionaryEntry& entry : now) {
        const uint64_t hash = record_hash(entry.english, entry.chinese);
        auto [first, last] = std::equal_range(hashes_.begin(), hashes_.end(), hash);
        const size_t at = static_cast<size_t>(first - hashes_.begin());
        const size_t present = static_cast<size_t>(last - first);
        if (used[at] < present)
            ++used[at];
        else
            added.push_back(entry);
    }
    return added;
}
