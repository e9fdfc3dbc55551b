#include "write_target.h"

#include "file_operations.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <unistd.h>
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
int write_refusal(const std::string& path, const struct stat& info) {
    if ((info.st_mode & 0222) == 0)
        return EACCES;
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0 ? 0 : errno;
}

// The kernel's rule for links in a shared directory (fs.protected_symlinks): in a
// sticky directory that everyone may write, such as /tmp, a link is followed only
// by its owner or when the directory's owner made it. Our own resolution of links
// follows the same rule, so another user cannot plant a link there for us to
// write through.
bool may_follow_link(const std::string& link, const struct stat& link_info) {
    struct stat directory {};
    if (::stat(directory_part(link).c_str(), &directory) != 0)
        return false;
    const bool shared = (directory.st_mode & S_ISVTX) && (directory.st_mode & S_IWOTH);
    return !shared || link_info.st_uid == ::geteuid() || link_info.st_uid == directory.st_uid;
}

// Walks the chain of links that starts at path, each one allowed by the rule above,
// to the name it ends at (one that is no link, or where nothing stands yet).
bool follow_links(const std::string& path, std::string& final_path, Failure* failure) {
    final_path = path;
    for (int followed = 0; followed <= most_links_followed; ++followed) {
        struct stat info {};
        if (::lstat(final_path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return true;
        if (!may_follow_link(final_path, info))
            return fail(failure, path, "这是另一个用户在共享目录中放的符号链接，不会通过它写入");
        std::vector<char> buffer(static_cast<size_t>(info.st_size > 0 ? info.st_size : 255) + 1);
        const ssize_t n = ::readlink(final_path.c_str(), buffer.data(), buffer.size());
        if (n < 0)
            return fail_with_errno(failure, path, errno);
        const std::string link(buffer.data(), static_cast<size_t>(n));
        final_path = link.front() == '/' ? link : directory_part(final_path) + "/" + link;
    }
    return fail_with_errno(failure, path, ELOOP);
}

// The path of the regular file itself, or empty when it cannot be named (a file
// reached through /proc whose name is gone, say).
std::string real_path_of(const std::string& path, const struct stat& info) {
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr),
                                                           &std::free);
    struct stat again {};
    if (!real || ::stat(real.get(), &again) != 0 || again.st_dev != info.st_dev ||
        again.st_ino != info.st_ino)
        return {};
    return real.get();
}

bool resolve_regular(const std::string& path, WriteTarget& target, Failure* failure) {
    const int refusal = write_refusal(path, target.info);
    if (refusal == EACCES || refusal == EPERM)
        return fail(failure, path, "文件是只读的，不能覆盖");
    if (refusal != 0)
        return fail_with_errno(failure, path, refusal);
    target.path = real_path_of(path, target.info);
    if (target.path.empty()) {
        target.path = path;
        target.method = WriteMethod::in_place;
        return true;
    }
    const bool keeps_identity = target.info.st_nlink == 1 && can_give_back_owner(target.info);
    target.method = keeps_identity ? WriteMethod::replace : WriteMethod::in_place;
    return true;
}

} // namespace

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
    std::string final_path;
    if (!follow_links(path, final_path, failure))
        return false;
    if (::stat(path.c_str(), &target.info) != 0) {
        if (errno != ENOENT)
            return fail_with_errno(failure, path, errno);
        target.method = WriteMethod::create;
        target.path = final_path;
        return true;
    }
    const mode_t type = target.info.st_mode & S_IFMT;
    if (type == S_IFREG)
        return resolve_regular(path, target, failure);
    if (type == S_IFIFO || type == S_IFCHR) {
        target.path = path;
        target.method = WriteMethod::in_place;
        return true;
    }
    if (type == S_IFDIR) {
        // Nothing can replace a directory; the rename says so, after the bytes are safe.
        target.path = path;
        target.method = WriteMethod::replace;
        return true;
    }
    return fail(failure, path, "这不是普通文件，不能写入");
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
