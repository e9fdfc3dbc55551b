#include "origins_record.h"

#include "file_locations.h"
#include "file_operations.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const record_header = "lexiro-origins 1\n";
// Five bytes a translation line: a record beyond this is no record of ours.
constexpr size_t largest_record = size_t{256} << 20;

std::string full_path(const std::string& path) {
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

std::string record_directory() {
    return user_state_directory() + "/origins";
}

std::string record_path(const std::string& full) {
    uint64_t hash = 0xCBF29CE484222325ULL;
    for (const char byte : full)
        hash = (hash ^ static_cast<unsigned char>(byte)) * 0x100000001B3ULL;
    static const char digits[] = "0123456789abcdef";
    std::string name(16, '0');
    for (int i = 15; i >= 0; --i, hash >>= 4)
        name[static_cast<size_t>(i)] = digits[hash & 0xF];
    return record_directory() + "/" + name;
}

// The user's own directory, made for the user alone.
bool make_record_directory() {
    const std::string state = user_state_directory();
    const std::string parent = state.substr(0, state.rfind('/'));
    for (const std::string& directory : {parent, state, record_directory()})
        if (::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    return true;
}

} // namespace

void keep_origins_record(const std::string& path, const WrittenLines& lines) {
    const std::string full = full_path(path);
    if (full.empty())
        return;
    const std::string record = record_path(full);
    if (!lines.any_carried()) {
        delete_file(record);
        return;
    }
    if (!make_record_directory())
        return;
    // A record is a help, not the work: failing to keep one is no failure to save.
    write_file(record, record_header + full + "\n" + lines.to_bytes());
}

bool read_origins_record(const std::string& path, WrittenLines& lines) {
    const std::string full = full_path(path);
    if (full.empty())
        return false;
    const std::string record = record_path(full);
    struct stat info {};
    // Only a plain file of the user's own, of a size a record may have.
    if (::lstat(record.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_uid != ::getuid() || static_cast<size_t>(info.st_size) > largest_record)
        return false;
    std::string bytes;
    if (!read_file(record, bytes))
        return false;
    const std::string head = record_header + full + "\n";
    return bytes.compare(0, head.size(), head) == 0 &&
           lines.from_bytes(std::string_view(bytes).substr(head.size()));
}
