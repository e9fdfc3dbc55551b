#include "dictionary_write_lock.h"

#include "file_operations.h"
#include "write_target.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

constexpr int poll_interval_ms = 20;

} // namespace

DictionaryWriteLock::~DictionaryWriteLock() {
    release();
}

bool DictionaryWriteLock::acquire(const std::string& dictionary_path, std::string* error,
                                  int wait_ms) {
    release();
    WriteTarget target;
    if (!resolve_write_target(dictionary_path, target, error))
        return false;
    const int fd = ::open(directory_part(target.path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        if (error)
            *error = system_error_text(dictionary_path, errno);
        return false;
    }
    for (int waited = 0;; waited += poll_interval_ms) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            fd_ = fd;
            return true;
        }
        if ((errno != EWOULDBLOCK && errno != EINTR) || waited >= wait_ms)
            break;
        ::usleep(poll_interval_ms * 1000);
    }
    const int reason = errno;
    ::close(fd);
    if (error)
        *error = reason == EWOULDBLOCK
                     ? dictionary_path + ": 另一个程序正在保存这个词典，请稍后再试"
                     : system_error_text(dictionary_path, reason);
    return false;
}

void DictionaryWriteLock::release() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}
