/*
 * Gives one writer at a time by holding an exclusive flock on the directory of the resolved
 * dictionary path. acquire retries every 20 ms until wait_ms has passed, and the held descriptor
 * in fd_ keeps the lock until release or destruction closes it.
 */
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

bool DictionaryWriteLock::acquire(const std::string& dictionary_path, Failure* failure,
                                  int wait_ms) {
    release();
    WriteTarget target;
    if (!resolve_write_target(dictionary_path, target, failure))
        return false;
    // Locking the directory of the resolved target means links to the same file contend for one
    // lock.
    const int fd = ::open(directory_part(target.path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return fail_with_errno(failure, dictionary_path, errno);
    }
    for (int waited = 0;; waited += poll_interval_ms) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            fd_ = fd;
            return true;
        }
        // Retries happen only while another holder blocks or a signal interrupts. With wait_ms
        // 3000 there are at most 151 attempts, at waited 0, 20, and so on up to 3000.
        if ((errno != EWOULDBLOCK && errno != EINTR) || waited >= wait_ms)
            break;
        ::usleep(poll_interval_ms * 1000);
    }
    // errno is saved first because close may change it.
    const int reason = errno;
    ::close(fd);
    if (reason == EWOULDBLOCK)
        return fail(failure, dictionary_path, "另一个程序正在保存这个词典，请稍后再试");
    return fail_with_errno(failure, dictionary_path, reason);
}

void DictionaryWriteLock::release() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}
