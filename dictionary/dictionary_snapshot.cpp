#include "dictionary_snapshot.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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

} // namespace

uint64_t record_hash(std::string_view english, std::string_view chinese) {
    const std::hash<std::string_view> hash;
    return hash(english) * 0x9E3779B97F4A7C15ULL ^ hash(chinese);
}

uint64_t english_hash(std::string_view english) {
    return std::hash<std::string_view>()(english);
}

DictionarySnapshot::Stamp DictionarySnapshot::stamp_of(const std::string& path) {
    Stamp stamp;
    stamp.file = file_stamp(path);
    // A file rewritten within one clock tick differs still in SQLite's counter.
    stamp.change_counter = stamp.file.exists ? change_counter(path) : 0;
    return stamp;
}

void DictionarySnapshot::take(const Stamp& before, size_t count, const RecordAt& record) {
    stamp_ = before;
    loaded_.clear();
    loaded_.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const DictionaryRecordView view = record(i);
        loaded_.push_back({record_hash(view.english, view.chinese), english_hash(view.english)});
    }
    std::sort(loaded_.begin(), loaded_.end());
}

bool DictionarySnapshot::changed_since(const std::string& path) const {
    return !(stamp_of(path) == stamp_);
}
