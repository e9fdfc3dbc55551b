#include "input_reader.h"

#include "file_operations.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Large enough that a read costs little per byte, small enough to stay in the cache
// on its way through the passes.
constexpr size_t input_block = 1 << 17;

// Whether `bytes` may still be UTF-8: valid, but for a sequence the end cuts off,
// whose bytes are left in `bytes`.
bool may_be_utf8(std::string& bytes) {
    const size_t valid = valid_utf8_prefix(bytes);
    if (bytes.size() - valid > 3)
        return false;
    bytes.erase(0, valid);
    return true;
}

} // namespace

InputReader::InputReader(int fd, std::string name, std::function<void(const Decision&)> on_decided)
    : fd_(fd), name_(std::move(name)), on_decided_(std::move(on_decided)),
      block_(input_block, '\0') {
    struct stat info {};
    regular_ = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (regular_) {
        start_ = ::lseek(fd, 0, SEEK_CUR);
        regular_ = start_ >= 0;
        offset_ = start_;
    }
}

void InputReader::set_decision(const Decision& decision) {
    decision_ = decision;
    if (on_decided_)
        on_decided_(decision);
}

bool InputReader::next_block(std::string_view& block, Failure& error) {
    if (holding_) {
        const size_t size = std::min(input_block, held_.size() - held_at_);
        block = std::string_view(held_).substr(held_at_, size);
        held_at_ += size;
        return true;
    }
    for (;;) {
        const ssize_t n = regular_ ? ::pread(fd_, block_.data(), block_.size(), offset_)
                                   : ::read(fd_, block_.data(), block_.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fail_with_errno(&error, name_, errno);
        offset_ += n;
        block = std::string_view(block_.data(), static_cast<size_t>(n));
        return true;
    }
}

bool InputReader::hold_the_rest(Failure& error) {
    std::string rest;
    if (!read_all(fd_, rest))
        return fail_with_errno(&error, name_, errno);
    held_from_start_ = first_block_ && held_.empty();
    held_.assign(held_, held_at_, std::string::npos);
    held_ += rest;
    held_at_ = 0;
    holding_ = true;
    return true;
}

bool InputReader::decide_with(std::string_view unread_start, Failure& error) {
    const FileEncoding bom = detect_file_encoding(unread_start.substr(0, 3));
    if (first_block_ && !unread_start.empty() && bom != FileEncoding::gbk &&
        bom != FileEncoding::utf8) {
        set_decision({bom, false});
        return true;
    }
    std::string carried(unread_start);
    bool any_non_ascii = !is_plain_ascii(carried);
    if (!may_be_utf8(carried)) {
        set_decision({FileEncoding::gbk, false});
        return true;
    }
    if (!regular_) {
        // Read once: the rest is read ahead and held, and comes from memory.
        if (!holding_ && !hold_the_rest(error))
            return false;
        carried += std::string_view(held_).substr(held_at_);
        any_non_ascii = any_non_ascii || !is_plain_ascii(carried);
        const bool utf8 = may_be_utf8(carried) && carried.empty();
        set_decision(
            {any_non_ascii && utf8 ? FileEncoding::utf8 : FileEncoding::gbk, !any_non_ascii});
        return true;
    }
    std::string scan(input_block, '\0');
    for (off_t at = offset_;;) {
        const ssize_t n = ::pread(fd_, scan.data(), scan.size(), at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fail_with_errno(&error, name_, errno);
        if (n == 0)
            break;
        at += n;
        const std::string_view read(scan.data(), static_cast<size_t>(n));
        if (carried.empty() && is_plain_ascii(read))
            continue;
        any_non_ascii = true;
        carried.append(read);
        if (!may_be_utf8(carried)) {
            set_decision({FileEncoding::gbk, false});
            return true;
        }
    }
    set_decision({any_non_ascii && carried.empty() ? FileEncoding::utf8 : FileEncoding::gbk,
                  !any_non_ascii});
    return true;
}

bool InputReader::decide(Failure& error) {
    if (decision_)
        return true;
    if (!regular_ && !holding_ && !hold_the_rest(error))
        return false;
    char start[3] = {};
    ssize_t n = 0;
    if (holding_) {
        n = static_cast<ssize_t>(std::min<size_t>(3, held_.size() - held_at_));
        held_.copy(start, static_cast<size_t>(n), held_at_);
    } else {
        do
            n = ::pread(fd_, start, sizeof start, offset_);
        while (n < 0 && errno == EINTR);
        if (n < 0)
            return fail_with_errno(&error, name_, errno);
    }
    const FileEncoding bom = detect_file_encoding(std::string_view(start, static_cast<size_t>(n)));
    if (bom != FileEncoding::gbk && bom != FileEncoding::utf8) {
        set_decision({bom, false});
        return true;
    }
    return decide_with({}, error);
}

bool InputReader::read(const std::function<bool(std::string_view)>& take, Failure& error) {
    std::optional<ProgramBytesDecoder> decoder;
    if (decision_)
        decoder.emplace(decision_->encoding);
    for (;;) {
        std::string_view block;
        if (!next_block(block, error))
            return false;
        if (block.empty())
            break;
        // ASCII reads alike in GBK and UTF-8: the decision waits for another byte.
        if (!decision_ && !is_plain_ascii(block) && !decide_with(block, error))
            return false;
        first_block_ = false;
        if (decision_ && !decoder)
            decoder.emplace(decision_->encoding);
        std::string_view bytes = block;
        std::string reason;
        if (decoder && !decoder->decode(block, bytes, reason))
            return fail(&error, name_, reason);
        if (!take(bytes))
            return true;
    }
    if (!decision_)
        set_decision({FileEncoding::gbk, true});
    std::string reason;
    if (decoder && !decoder->finish(reason))
        return fail(&error, name_, reason);
    return true;
}

bool InputReader::hold_whole(Failure& error) {
    if (regular_ || held_from_start_)
        return true;
    if (holding_ || !first_block_)
        return fail(&error, name_, "输入已经读过一部分，不能再读一遍");
    return hold_the_rest(error);
}

bool InputReader::rewind() {
    if (holding_ && held_from_start_) {
        held_at_ = 0;
        first_block_ = true;
        return true;
    }
    if (!regular_)
        return false;
    offset_ = start_;
    first_block_ = true;
    if (!first_reading_) {
        struct stat info {};
        if (::fstat(fd_, &info) == 0)
            first_reading_ = info;
    }
    return true;
}

bool InputReader::read_as_before() const {
    struct stat now {};
    if (!first_reading_ || ::fstat(fd_, &now) != 0)
        return !first_reading_;
    const struct stat& then = *first_reading_;
    return now.st_ino == then.st_ino && now.st_size == then.st_size &&
           now.st_mtim.tv_sec == then.st_mtim.tv_sec &&
           now.st_mtim.tv_nsec == then.st_mtim.tv_nsec &&
           now.st_ctim.tv_sec == then.st_ctim.tv_sec && now.st_ctim.tv_nsec == then.st_ctim.tv_nsec;
}
