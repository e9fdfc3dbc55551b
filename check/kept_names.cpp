#include "kept_names.h"

#include "file_operations.h"

#include <sys/stat.h>

#include "byte_classes.h"
#include "gbk_characters.h"

namespace {

std::string lowered(std::string_view word) {
    std::string out(word);
    for (char& c : out)
        c = ascii_lower(c);
    return out;
}

} // namespace

KeptNames KeptNames::from_text(std::string_view text) {
    KeptNames names;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.front() == '#')
            continue;
        for (size_t i = 0; i < line.size();) {
            if (!is_ascii_letter(line[i])) {
                i += character_length(line, i);
                continue;
            }
            const size_t word = i;
            while (i < line.size() && (is_ascii_letter(line[i]) || line[i] == '\''))
                ++i;
            names.words_.insert(lowered(line.substr(word, i - word)));
        }
    }
    return names;
}

bool KeptNames::covers(std::string_view word) const {
    return words_.count(lowered(word)) != 0;
}

bool KeptNamesFile::Stamp::operator==(const Stamp& other) const {
    return exists == other.exists && device == other.device && inode == other.inode &&
           size == other.size && modified_seconds == other.modified_seconds &&
           modified_nanoseconds == other.modified_nanoseconds;
}

KeptNamesFile::Stamp KeptNamesFile::stamp_of(const std::string& path) {
    Stamp stamp;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return stamp;
    stamp.exists = true;
    stamp.device = static_cast<uint64_t>(info.st_dev);
    stamp.inode = static_cast<uint64_t>(info.st_ino);
    stamp.size = static_cast<uint64_t>(info.st_size);
    stamp.modified_seconds = static_cast<int64_t>(info.st_mtim.tv_sec);
    stamp.modified_nanoseconds = static_cast<int64_t>(info.st_mtim.tv_nsec);
    return stamp;
}

const KeptNames& KeptNamesFile::names(const std::string& path) {
    // Stamped before reading: a change during the reading is read next time.
    const Stamp now = stamp_of(path);
    if (read_ && path == path_ && now == stamp_)
        return names_;
    names_ = KeptNames::from_text(read_text_file(path));
    path_ = path;
    stamp_ = now;
    read_ = true;
    return names_;
}
