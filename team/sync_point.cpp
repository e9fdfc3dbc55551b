/*
 * Reads and writes the sync point file. It holds a fixed first line, then a header with the team,
 * an optional dictionary path, an optional local file stamp and the revision. After that comes one
 * escaped English–tab–Chinese line per term. Reading checks the header with read_header and then
 * streams lines a megabyte at a time to a visitor; the vector reader and, as a fallback, the
 * header reader are built on that. Each write overload funnels into the visitor-based one, which
 * buffers term lines and flushes them every megabyte through write_file_from. Two more functions
 * give the path a point names, and whether the file's type and owner are in order.
 */
#include "sync_point.h"

#include "copy_text.h"
#include "file_operations.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The writer starts every file with this line, and read_header rejects any file that does not
// begin with it byte for byte.
constexpr std::string_view first_line = "lexiro-sync 1\n";

// Far more than a term's two fields, escaped, take.
constexpr size_t longest_line = size_t{64} << 20;

// The next line without its break; false at the end.
bool next_line(std::string_view& rest, std::string_view& line) {
    // A last line with no break is not returned and stays in rest. The streaming reader carries it
    // into the next read, or rejects it at end of file.
    if (rest.empty())
        return false;
    const size_t end = rest.find('\n');
    if (end == std::string_view::npos)
        return false; // a sync point always ends in a line break
    line = rest.substr(0, end);
    rest.remove_prefix(end + 1);
    return true;
}

bool read_header(std::string_view& rest, SyncPoint& point) {
    std::string_view line;
    // The header order is fixed: this line, then team, an optional dictionary line, an optional
    // local line, and revision last.
    if (rest.substr(0, first_line.size()) != first_line)
        return false;
    rest.remove_prefix(first_line.size());
    if (!next_line(rest, line) || line.substr(0, 5) != "team ")
        return false;
    point.team = std::string(line.substr(5));
    if (!next_line(rest, line))
        return false;
    // The dictionary line is optional. When it is absent, the same line goes on to be checked as
    // local and then as revision.
    if (line.substr(0, 11) == "dictionary ") {
        std::string_view name = line.substr(11);
        if (!read_copy_text(name, point.dictionary) || !next_line(rest, line))
            return false;
    }
    if (line.substr(0, 6) == "local ") {
        const std::string numbers(line.substr(6));
        unsigned long long device = 0, inode = 0, size = 0;
        long long seconds = 0, nanoseconds = 0;
        int used = 0;
        // %n is not counted in sscanf's return value. Comparing it with the length rejects
        // trailing text such as "1 2 3 4 5 x".
        if (std::sscanf(numbers.c_str(), "%llu %llu %llu %lld %lld%n", &device, &inode, &size,
                        &seconds, &nanoseconds, &used) != 5 ||
            static_cast<size_t>(used) != numbers.size() || !next_line(rest, line))
            return false;
        point.local = {true, device, inode, size, seconds, nanoseconds};
    }
    if (line.substr(0, 9) != "revision ")
        return false;
    const std::string number(line.substr(9));
    char* end = nullptr;
    errno = 0;
    // The revision must be a non-empty decimal that is read to its end, in range and not negative;
    // "12a" and "-1" both fail.
    point.revision = std::strtoll(number.c_str(), &end, 10);
    return !number.empty() && *end == '\0' && errno == 0 && point.revision >= 0;
}

} // namespace

std::string sync_point_dictionary(const std::string& dictionary_path) {
    // The path is split at the last slash: "x" gives directory "." and "/x" gives "/". Only the
    // directory goes through realpath, so the file need not exist yet. If the directory cannot be
    // resolved, the path is returned as given.
    const size_t slash = dictionary_path.rfind('/');
    const std::string directory = slash == std::string::npos ? "."
                                  : slash == 0               ? "/"
                                                             : dictionary_path.substr(0, slash);
    const std::string name =
        slash == std::string::npos ? dictionary_path : dictionary_path.substr(slash + 1);
    char* real = ::realpath(directory.c_str(), nullptr);
    if (!real)
        return dictionary_path;
    std::string path(real);
    std::free(real);
    // A real path of "/" already ends in a slash, so none is added and "//x" is avoided.
    return (path == "/" ? path : path + "/") + name;
}

std::string sync_point_path(const std::string& dictionary_path) {
    return dictionary_path + ".sync";
}

bool read_sync_point(const std::string& path, SyncPoint& point, Failure& failure) {
    // Terms are gathered apart and moved in only on success, so a failed read leaves point.terms
    // empty.
    std::vector<DictionaryEntry> terms;
    if (!read_sync_point(
            path, point,
            [&](std::string_view english, std::string_view chinese) {
                terms.push_back({std::string(english), std::string(chinese)});
            },
            failure))
        return false;
    point.terms = std::move(terms);
    return true;
}

bool read_sync_point(const std::string& path, SyncPoint& point, const DictionaryVisitor& take,
                     Failure& failure) {
    // The point is reset first, so a missing file yields the empty point with revision 0, and
    // true.
    point = SyncPoint{};
    if (!file_exists(path))
        return true;
    const int fd = open_for_reading(path, &failure);
    if (fd < 0)
        return false;
    // Every malformed case closes the file and fails with the same message for a damaged sync
    // point.
    const auto corrupt = [&] {
        ::close(fd);
        return fail(&failure, path,
                    "不是完整的同步点文件；删除它后再同步，两边的词条会当作从未同步过来合并");
    };
    // A megabyte at a time, whole lines taken from it: ten million terms are never
    // held as text.
    constexpr size_t piece = size_t{1} << 20;
    std::string bytes;
    size_t used = 0; // of bytes, taken already
    bool header = false;
    std::string english;
    std::string chinese;
    for (bool end = false; !end;) {
        // Consumed bytes are dropped and an unfinished line is kept at the front. The next
        // megabyte is then read in after it.
        bytes.erase(0, used);
        used = 0;
        const size_t had = bytes.size();
        bytes.resize(had + piece);
        ssize_t n;
        // A read cut short by a signal is retried, not taken as a failure.
        do
            n = ::read(fd, bytes.data() + had, piece);
        while (n < 0 && errno == EINTR);
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            return fail_with_errno(&failure, path, error);
        }
        bytes.resize(had + static_cast<size_t>(n));
        // A zero read marks the end, but this round still parses whatever is left in the buffer.
        end = n == 0;
        std::string_view rest = bytes;
        // The header is a few short lines and a path, all in the first megabyte.
        if (!header) {
            if (!read_header(rest, point))
                return corrupt();
            header = true;
        }
        std::string_view line;
        while (next_line(rest, line)) {
            // The line is split at its first tab. Everything after it goes to read_copy_text as
            // the Chinese, which decides whether it reads.
            const size_t tab = line.find('\t');
            if (tab == std::string_view::npos || !read_copy_text(line.substr(0, tab), english) ||
                !read_copy_text(line.substr(tab + 1), chinese))
                return corrupt();
            // Each term is handed over before later lines are checked, so a visitor can receive
            // terms from a file that then fails.
            take(english, chinese);
        }
        // used counts the bytes of whole lines consumed, so the tail of a partial line survives
        // into the next round.
        used = bytes.size() - rest.size();
        // A line longer than any term's is no sync point's: it is not held on.
        if ((end && !rest.empty()) || rest.size() > longest_line)
            return corrupt();
    }
    ::close(fd);
    return true;
}

bool read_sync_point_header(const std::string& path, SyncPoint& point, Failure& failure) {
    point = SyncPoint{};
    if (!file_exists(path))
        return true;
    // The header is a few short lines and a path: what a path can take, and more.
    constexpr size_t header_room = 3 * PATH_MAX;
    std::string bytes;
    if (!read_file_start(path, header_room, bytes, &failure))
        return false;
    std::string_view rest = bytes;
    // If the header fails to read in a short file, the file is corrupt. If the read filled the
    // whole room, the header may simply be longer, so the full reader decides; that also fills
    // point.terms.
    if (!read_header(rest, point))
        return bytes.size() < header_room
                   ? fail(&failure, path,
                          "不是完整的同步点文件；删除它后再同步，两边的词条会当作从未同步过来合并")
                   : read_sync_point(path, point, failure);
    return true;
}

bool write_sync_point(const std::string& path, const SyncPoint& point, Failure& failure) {
    return write_sync_point(path, point, records_of(point.terms), failure);
}

bool write_sync_point(const std::string& path, const SyncPoint& point,
                      const DictionaryRecords& terms, Failure& failure) {
    return write_sync_point(
        path, point,
        [&](const DictionaryVisitor& take) {
            for (size_t i = 0; i < terms.count; ++i) {
                const DictionaryRecordView term = terms.record(i);
                take(term.english, term.chinese);
            }
        },
        failure);
}

bool write_sync_point(const std::string& path, const SyncPoint& point,
                      const std::function<void(const DictionaryVisitor&)>& each_term,
                      Failure& failure) {
    // Header lines are written in the order read_header expects. The dictionary line appears only
    // when non-empty, and the local line only when the stamp exists.
    std::string bytes(first_line);
    bytes += "team " + point.team + "\n";
    if (!point.dictionary.empty()) {
        bytes += "dictionary ";
        append_copy_text(bytes, point.dictionary);
        bytes += '\n';
    }
    if (point.local.exists)
        bytes += "local " + std::to_string(point.local.device) + ' ' +
                 std::to_string(point.local.inode) + ' ' + std::to_string(point.local.size) + ' ' +
                 std::to_string(point.local.modified_seconds) + ' ' +
                 std::to_string(point.local.modified_nanoseconds) + '\n';
    bytes += "revision " + std::to_string(point.revision) + "\n";
    // A megabyte at a time: ten million terms are never held as text at once.
    constexpr size_t piece = size_t{1} << 20;
    const auto produce = [&](int fd) {
        // After a write error, later terms are ignored, but each_term still runs to its end. errno
        // is saved at once, before anything can change it.
        int error = 0;
        each_term([&](std::string_view english, std::string_view chinese) {
            if (error != 0)
                return;
            append_copy_text(bytes, english);
            bytes += '\t';
            append_copy_text(bytes, chinese);
            bytes += '\n';
            // The buffer is written out once it reaches 1 MiB and then cleared, so memory stays
            // near one piece whatever the number of terms.
            if (bytes.size() >= piece) {
                if (!write_all(fd, bytes))
                    error = errno;
                bytes.clear();
            }
        });
        if (error == 0 && !write_all(fd, bytes))
            error = errno;
        return error == 0 || fail_with_errno(&failure, path, error);
    };
    // Once the file is written through write_file_from, it is limited to owner read and write. A
    // failed chmod fails the whole write.
    return write_file_from(path, produce, &failure) &&
           (::chmod(path.c_str(), S_IRUSR | S_IWUSR) == 0 ||
            fail_with_errno(&failure, path, errno));
}

std::string sync_point_distrust(const std::string& path) {
    struct stat info {};
    // lstat reports a link as a link instead of following it. A path lstat cannot read gives the
    // same empty answer as a plain file owned by this user.
    if (::lstat(path.c_str(), &info) != 0)
        return {};
    if (S_ISLNK(info.st_mode))
        return "同步点是一个链接";
    if (!S_ISREG(info.st_mode))
        return "同步点不是普通文件";
    if (info.st_uid != ::getuid())
        return "同步点不是你自己的文件";
    return {};
}
