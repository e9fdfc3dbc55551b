#include "file_operations.h"

#include "write_target.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <new>
#include <random>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A short hidden name beside the target that nothing else uses; short, so a
// target name of the longest length still leaves room for it.
std::string unused_temporary_name() {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    static std::random_device random;
    std::string name = ".lexiro-";
    for (int i = 0; i < 8; ++i)
        name += letters[random() % (sizeof letters - 1)];
    return name;
}

// Gives an anonymous file (O_TMPFILE) the target's name: at once when nothing stands
// there, else under a temporary name that is then renamed over the target.
bool link_into_place(int fd, const WriteTarget& target, int& reason) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    const int directory = target.directory;
    if (target.method == WriteMethod::create &&
        ::linkat(AT_FDCWD, self.c_str(), directory, target.name.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return true;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string temporary = unused_temporary_name();
        if (::linkat(AT_FDCWD, self.c_str(), directory, temporary.c_str(), AT_SYMLINK_FOLLOW) !=
            0) {
            if (errno == EEXIST)
                continue;
            reason = errno;
            return false;
        }
        if (::renameat(directory, temporary.c_str(), directory, target.name.c_str()) == 0)
            return true;
        reason = errno;
        ::unlinkat(directory, temporary.c_str(), 0);
        return false;
    }
    reason = EEXIST;
    return false;
}

// A file of its own beside the target for the new content: anonymous where the file
// system allows (and /proc can give it a name later), so a write that is killed
// leaves nothing behind; else a named hidden one, whose name `temporary` then holds.
int open_temporary(const WriteTarget& target, std::string& temporary) {
    temporary.clear();
    if (descriptors_have_paths()) {
        const int fd = ::openat(target.directory, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
        if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL))
            return fd;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = unused_temporary_name();
        const int fd = ::openat(target.directory, temporary.c_str(),
                                O_CREAT | O_EXCL | O_NOFOLLOW | O_RDWR | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Opens the existing target itself, and only if the name still names the file it was
// resolved to: a link put in its place since, or another file, is not written.
int open_resolved(const WriteTarget& target, int flags, int& reason) {
    const int fd = ::openat(target.directory, target.name.c_str(), flags | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        reason = errno == ELOOP ? ESTALE : errno;
        return -1;
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || opened.st_dev != target.info.st_dev ||
        opened.st_ino != target.info.st_ino) {
        reason = ESTALE;
        ::close(fd);
        return -1;
    }
    return fd;
}

// Copies the finished temporary file into the existing target itself, so its hard
// links stay one file and its owner stays. The space is reserved first, so a full
// disk refuses before any byte of the old content is overwritten.
bool copy_into_place(int from, const WriteTarget& target, int& reason) {
    const int to = open_resolved(target, O_WRONLY | O_NOFOLLOW, reason);
    if (to < 0)
        return false;
    struct stat info {};
    if (::fstat(from, &info) != 0) {
        reason = errno;
        ::close(to);
        return false;
    }
    const off_t size = info.st_size;
    bool copied = !(size > 0 && ::fallocate(to, FALLOC_FL_KEEP_SIZE, 0, size) != 0 &&
                    errno != EOPNOTSUPP && errno != ENOSYS && errno != EINVAL);
    off_t offset = 0;
    while (copied && offset < size) {
        const ssize_t n =
            ::copy_file_range(from, &offset, to, nullptr, static_cast<size_t>(size - offset), 0);
        copied = n > 0;
    }
    copied = copied && ::ftruncate(to, size) == 0 && ::fsync(to) == 0;
    if (!copied)
        reason = errno;
    ::close(to);
    return copied;
}

// The new content complete and on disk before it takes the target's place: by one
// rename, or for a file that must stay the same file, copied into it.
bool write_through_temporary(const std::string& path, const WriteTarget& target,
                             const std::function<bool(int fd)>& produce, Failure* failure) {
    std::string temporary;
    const int fd = open_temporary(target, temporary);
    if (fd < 0)
        return fail_with_errno(failure, path, errno);
    const auto discard = [&] {
        ::close(fd);
        if (!temporary.empty())
            ::unlinkat(target.directory, temporary.c_str(), 0);
    };
    if (!produce(fd)) {
        discard();
        return false;
    }
    int reason = 0;
    bool placed = false;
    if (target.method == WriteMethod::in_place) {
        placed = copy_into_place(fd, target, reason);
    } else if (!adopt_identity(fd, target) || ::fsync(fd) != 0) {
        reason = errno;
    } else if (!temporary.empty()) {
        placed = ::renameat(target.directory, temporary.c_str(), target.directory,
                            target.name.c_str()) == 0;
        reason = placed ? 0 : errno;
    } else {
        placed = link_into_place(fd, target, reason);
    }
    // A renamed temporary file has become the target; only a copied one goes.
    if (placed && target.method != WriteMethod::in_place)
        temporary.clear();
    discard();
    if (!placed)
        return fail_with_errno(failure, path, reason);
    ::fsync(target.directory);
    return true;
}

// A FIFO or a device takes the bytes as they come.
bool write_into_stream(const std::string& path, const WriteTarget& target,
                       const std::function<bool(int fd)>& produce, Failure* failure) {
    int reason = 0;
    const int fd = open_resolved(target, O_WRONLY, reason);
    if (fd < 0)
        return fail_with_errno(failure, path, reason);
    const bool produced = produce(fd);
    ::close(fd);
    return produced;
}

} // namespace

bool write_all(int fd, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

bool read_all(int fd, std::string& bytes) {
    char chunk[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n == 0)
            return true;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.append(chunk, static_cast<size_t>(n));
    }
}

std::string program_directory() {
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n > 0)
        return directory_part(std::string(buffer, static_cast<size_t>(n)));
    // Without /proc: the name the program was started by, as the kernel passed it.
    const auto* started_as = reinterpret_cast<const char*>(::getauxval(AT_EXECFN));
    if (started_as && ::realpath(started_as, buffer))
        return directory_part(buffer);
    return started_as ? directory_part(started_as) : "/";
}

int open_for_reading(const std::string& path, Failure* failure) {
    // Non-blocking, so that opening a FIFO nobody writes to returns at once.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        fail_with_errno(failure, path, errno);
        return -1;
    }
    struct stat info {};
    const bool examined = ::fstat(fd, &info) == 0;
    const int reason = !examined ? errno : S_ISDIR(info.st_mode) ? EISDIR : 0;
    if (reason == 0 && S_ISREG(info.st_mode) && ::fcntl(fd, F_SETFL, 0) == 0)
        return fd;
    ::close(fd);
    if (reason != 0)
        fail_with_errno(failure, path, reason);
    else
        // A FIFO or a device could block forever or never end.
        fail(failure, path, "这不是普通文件，不能打开");
    return -1;
}

int open_stream_for_reading(const std::string& path, Failure* failure) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode)) {
        // Blocking, as a reader of a pipe waits for what its writer sends.
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
        struct stat opened {};
        if (fd >= 0 && ::fstat(fd, &opened) == 0 && S_ISFIFO(opened.st_mode))
            return fd;
        const int reason = fd < 0 ? errno : 0;
        if (fd >= 0)
            ::close(fd);
        if (reason != 0) {
            fail_with_errno(failure, path, reason);
            return -1;
        }
    }
    return open_for_reading(path, failure);
}

bool read_file_start(const std::string& path, size_t limit, std::string& bytes, Failure* failure) {
    bytes.assign(limit, '\0');
    const int fd = open_for_reading(path, failure);
    if (fd < 0)
        return false;
    size_t got = 0;
    while (got < limit) {
        const ssize_t n = ::read(fd, bytes.data() + got, limit - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int reason = errno;
            ::close(fd);
            bytes.clear();
            return fail_with_errno(failure, path, reason);
        }
        if (n == 0)
            break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    bytes.resize(got);
    return true;
}

bool read_file(const std::string& path, std::string& bytes, Failure* failure) {
    bytes.clear();
    const int fd = open_for_reading(path, failure);
    if (fd < 0)
        return false;
    struct stat info {};
    ::fstat(fd, &info);
    const auto refuse = [&](const char* reason) {
        ::close(fd);
        bytes = std::string();
        return fail(failure, path, reason);
    };
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long page_size = ::sysconf(_SC_PAGESIZE);
    if (pages > 0 && page_size > 0 && info.st_size / page_size >= pages)
        return refuse("文件太大，内存放不下");
    try {
        bytes.reserve(static_cast<size_t>(info.st_size));
        if (!read_all(fd, bytes)) {
            const int reason = errno;
            ::close(fd);
            bytes.clear();
            return fail_with_errno(failure, path, reason);
        }
    } catch (const std::bad_alloc&) {
        return refuse("内存不足，无法读入整个文件");
    }
    ::close(fd);
    return true;
}

std::string read_text_file(const std::string& path) {
    std::string bytes;
    read_file(path, bytes);
    return bytes;
}

bool write_file(const std::string& path, const std::string& bytes, Failure* failure) {
    int reason = 0;
    const bool written = write_file_from(
        path,
        [&](int fd) {
            if (write_all(fd, bytes))
                return true;
            reason = errno;
            return false;
        },
        failure);
    if (!written && reason != 0)
        fail_with_errno(failure, path, reason);
    return written;
}

bool write_file_from(const std::string& path, const std::function<bool(int fd)>& produce,
                     Failure* failure) {
    WriteTarget target;
    if (!resolve_write_target(path, target, failure))
        return false;
    if (target.method == WriteMethod::in_place && !S_ISREG(target.info.st_mode))
        return write_into_stream(path, target, produce, failure);
    return write_through_temporary(path, target, produce, failure);
}

void sync_directory_of(const std::string& path) {
    const int fd = ::open(directory_part(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool file_exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool is_directory(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool same_file(const std::string& a, const std::string& b) {
    if (a == b)
        return true;
    struct stat first {};
    struct stat second {};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool delete_file(const std::string& path) {
    return ::unlink(path.c_str()) == 0;
}

bool rename_file(const std::string& old_path, const std::string& new_path) {
    return ::rename(old_path.c_str(), new_path.c_str()) == 0;
}
