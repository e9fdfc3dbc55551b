#include "write_target.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// As many links as the kernel itself follows before it gives up.
constexpr int most_links_followed = 40;

bool in_my_groups(gid_t group) {
    if (group == ::getegid())
        return true;
    const int count = ::getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<size_t>(count));
    const int got = ::getgroups(count, groups.data());
    for (int i = 0; i < got; ++i)
        if (groups[static_cast<size_t>(i)] == group)
            return true;
    return false;
}

// A new file is ours; only root can hand it to another owner, and only a member
// to another group.
bool can_give_back_owner(const struct stat& info) {
    return ::geteuid() == 0 || (info.st_uid == ::geteuid() && in_my_groups(info.st_gid));
}

// 0 when the file may be written, else why not. As an editor does, a file without
// any write permission counts as read-only even for root.
int write_refusal(const WriteTarget& target) {
    if ((target.info.st_mode & 0222) == 0)
        return EACCES;
    return ::faccessat(target.directory, target.name.c_str(), W_OK, AT_EACCESS) == 0 ? 0 : errno;
}

// The kernel's rule for links in a shared directory (fs.protected_symlinks): in a
// sticky directory that everyone may write, such as /tmp, a link is followed only
// by its owner or when the directory's owner made it. Our own resolution of links
// follows the same rule, so another user cannot plant a link there for us to
// write through.
bool may_follow_link(int directory, const struct stat& link_info) {
    struct stat holder {};
    if (::fstat(directory, &holder) != 0)
        return false;
    const bool shared = (holder.st_mode & S_ISVTX) && (holder.st_mode & S_IWOTH);
    return !shared || link_info.st_uid == ::geteuid() || link_info.st_uid == holder.st_uid;
}

// The path of the held directory without links, so the file's path holds none.
std::string directory_path(const WriteTarget& target) {
    const std::string held = descriptors_have_paths()
                                 ? "/proc/self/fd/" + std::to_string(target.directory)
                                 : directory_part(target.path);
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(held.c_str(), nullptr),
                                                           &std::free);
    return real ? std::string(real.get()) : directory_part(target.path);
}

int open_directory(int at, const std::string& path) {
    return ::openat(at, path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// Moves the target to the directory and name a link at it points to.
bool step_through_link(WriteTarget& target, const std::string& link, int& reason) {
    const int next = open_directory(target.directory, directory_part(link));
    if (next < 0) {
        reason = errno;
        return false;
    }
    ::close(target.directory);
    target.directory = next;
    target.path = link.front() == '/' ? link : directory_part(target.path) + "/" + link;
    target.name = file_part(link);
    return true;
}

bool resolve_regular(const std::string& path, WriteTarget& target, Failure* failure) {
    const int refusal = write_refusal(target);
    if (refusal == EACCES || refusal == EPERM)
        return fail(failure, path, "文件是只读的，不能覆盖");
    if (refusal != 0)
        return fail_with_errno(failure, path, refusal);
    const bool keeps_identity = target.info.st_nlink == 1 && can_give_back_owner(target.info);
    target.method = keeps_identity ? WriteMethod::replace : WriteMethod::in_place;
    return true;
}

// What the name stands for once it is no link: nothing yet, a file, a stream.
bool resolve_final(const std::string& path, WriteTarget& target, Failure* failure) {
    target.path = directory_path(target) + "/" + target.name;
    const mode_t type = target.info.st_mode & S_IFMT;
    if (type == S_IFREG)
        return resolve_regular(path, target, failure);
    if (type == S_IFIFO || type == S_IFCHR) {
        target.method = WriteMethod::in_place;
        return true;
    }
    if (type == S_IFDIR) {
        // Nothing can replace a directory; the rename says so, after the bytes are safe.
        target.method = WriteMethod::replace;
        return true;
    }
    return fail(failure, path, "这不是普通文件，不能写入");
}

} // namespace

WriteTarget::~WriteTarget() {
    if (directory >= 0)
        ::close(directory);
}

WriteTarget::WriteTarget(WriteTarget&& other) noexcept
    : directory(std::exchange(other.directory, -1)), name(std::move(other.name)),
      path(std::move(other.path)), method(other.method), info(other.info) {}

WriteTarget& WriteTarget::operator=(WriteTarget&& other) noexcept {
    if (this != &other) {
        if (directory >= 0)
            ::close(directory);
        directory = std::exchange(other.directory, -1);
        name = std::move(other.name);
        path = std::move(other.path);
        method = other.method;
        info = other.info;
    }
    return *this;
}

bool descriptors_have_paths() {
    static const bool have = ::access("/proc/self/fd", X_OK) == 0;
    return have;
}

std::string directory_part(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string file_part(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool resolve_write_target(const std::string& path, WriteTarget& target, Failure* failure) {
    target = WriteTarget{};
    target.path = path;
    target.name = file_part(path);
    if (target.name.empty() || target.name == "." || target.name == "..")
        return fail_with_errno(failure, path, EISDIR);
    target.directory = open_directory(AT_FDCWD, directory_part(path));
    if (target.directory < 0)
        return fail_with_errno(failure, path, errno);
    for (int followed = 0; followed <= most_links_followed; ++followed) {
        if (::fstatat(target.directory, target.name.c_str(), &target.info, AT_SYMLINK_NOFOLLOW) !=
            0) {
            if (errno != ENOENT)
                return fail_with_errno(failure, path, errno);
            target.method = WriteMethod::create;
            target.path = directory_path(target) + "/" + target.name;
            return true;
        }
        if (!S_ISLNK(target.info.st_mode))
            return resolve_final(path, target, failure);
        if (!may_follow_link(target.directory, target.info))
            return fail(failure, path, "这是另一个用户在共享目录中放的符号链接，不会通过它写入");
        // A link to a stream (/dev/stdout, a descriptor in /proc) is opened through
        // the link itself: what it names has no path of its own.
        struct stat followed_info {};
        if (::fstatat(target.directory, target.name.c_str(), &followed_info, 0) == 0 &&
            (S_ISFIFO(followed_info.st_mode) || S_ISCHR(followed_info.st_mode))) {
            target.info = followed_info;
            target.method = WriteMethod::in_place;
            return true;
        }
        std::vector<char> buffer(
            static_cast<size_t>(target.info.st_size > 0 ? target.info.st_size : 255) + 1);
        const ssize_t n =
            ::readlinkat(target.directory, target.name.c_str(), buffer.data(), buffer.size());
        if (n <= 0)
            return fail_with_errno(failure, path, n < 0 ? errno : ENOENT);
        int reason = 0;
        if (!step_through_link(target, std::string(buffer.data(), static_cast<size_t>(n)), reason))
            return fail_with_errno(failure, path, reason);
        if (target.name.empty() || target.name == "." || target.name == "..")
            return fail_with_errno(failure, path, EISDIR);
    }
    return fail_with_errno(failure, path, ELOOP);
}

bool adopt_identity(int fd, const WriteTarget& target) {
    if (target.method == WriteMethod::create || !S_ISREG(target.info.st_mode)) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return ::fchmod(fd, 0666 & ~mask) == 0;
    }
    struct stat mine {};
    if (::fstat(fd, &mine) != 0)
        return false;
    if ((mine.st_uid != target.info.st_uid || mine.st_gid != target.info.st_gid) &&
        ::fchown(fd, target.info.st_uid, target.info.st_gid) != 0)
        return false;
    return ::fchmod(fd, target.info.st_mode & 07777) == 0;
}

bool still_resolved(const WriteTarget& target) {
    struct stat now {};
    return ::fstatat(target.directory, target.name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
           now.st_dev == target.info.st_dev && now.st_ino == target.info.st_ino;
}
