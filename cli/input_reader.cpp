/*
 * Reads one input descriptor in blocks and settles its encoding before any non-ASCII byte is
 * decoded. A regular file is read with pread at offsets the reader keeps, so it can be scanned
 * ahead and rewound without moving the descriptor. Any other input is read with read and, when it
 * must be looked at ahead or again, is read to its end into held_ and served from memory. decide
 * and read share decision_, first_block_ and the held bytes: a mark is looked for only while
 * first_block_ is set, and no shown code clears decision_ once it is set.
 */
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

// Enough to tell every byte-order mark, however the input trickles in.
constexpr size_t mark_bytes = 4;

} // namespace

InputReader::InputReader(int fd, std::string name, std::function<void(const Decision&)> on_decided,
                         EncodingChoice choice)
    : fd_(fd), name_(std::move(name)), on_decided_(std::move(on_decided)),
      choice_(std::move(choice)), block_(input_block, '\0') {
    // A regular file is one that fstat reports as regular and whose current offset lseek can give;
    // every read starts from that offset, start_, so rewind can return there. If lseek fails, the
    // file is read as a stream.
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
    // Held input is served in slices of at most input_block from held_at_; at its end the slice is
    // empty, which read takes as the end of the input.
    if (holding_) {
        const size_t size = std::min(input_block, held_.size() - held_at_);
        block = std::string_view(held_).substr(held_at_, size);
        held_at_ += size;
        return true;
    }
    // The first block holds enough to tell a mark, or the whole input.
    size_t got = 0;
    for (;;) {
        const size_t room = block_.size() - got;
        const ssize_t n = regular_ ? ::pread(fd_, block_.data() + got, room, offset_)
                                   : ::read(fd_, block_.data() + got, room);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fail_with_errno(&error, name_, errno);
        offset_ += n;
        got += static_cast<size_t>(n);
        // Only the first block keeps reading until it has mark_bytes or the input ends: a pipe
        // that gives 1 byte and then 3 yields one block of 4. Later blocks return after one read.
        if (n == 0 || !first_block_ || got >= mark_bytes)
            break;
    }
    block = std::string_view(block_.data(), got);
    return true;
}

bool InputReader::hold_the_rest(Failure& error) {
    std::string rest;
    if (!read_all(fd_, rest))
        return fail_with_errno(&error, name_, errno);
    // The held bytes begin the input only if no block was handed on yet; a pipe held after read
    // has handed on blocks holds only what follows them, and hold_whole and rewind rely on this
    // flag.
    held_from_start_ = first_block_ && held_.empty();
    held_.assign(held_, held_at_, std::string::npos);
    held_ += rest;
    held_at_ = 0;
    holding_ = true;
    return true;
}

bool InputReader::look_at_the_rest(const std::function<bool(std::string_view)>& take,
                                   Failure& error) {
    // Both branches start right after the last block handed on, since offset_ and held_at_ already
    // lie past it; that block reaches the caller separately as unread_start.
    if (!regular_) {
        // Read once: the rest is read ahead and held, and comes from memory.
        if (!holding_ && !hold_the_rest(error))
            return false;
        take(std::string_view(held_).substr(held_at_));
        return true;
    }
    std::string scan(input_block, '\0');
    // The scan keeps its own offset, so the blocks read() hands on next still start where they
    // did; it stops at the end of the file or when take returns false.
    for (off_t at = offset_;;) {
        const ssize_t n = ::pread(fd_, scan.data(), scan.size(), at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fail_with_errno(&error, name_, errno);
        if (n == 0 || !take(std::string_view(scan.data(), static_cast<size_t>(n))))
            return true;
        at += n;
    }
}

bool InputReader::check_utf16(FileEncoding encoding, std::string_view unread_start, size_t mark,
                              Failure& error) {
    const bool little_endian = encoding == FileEncoding::utf16le;
    std::string carried;
    // checked starts at the skipped mark's length so fault positions count from the input's first
    // byte; to_skip drops the mark even when it spans two chunks.
    size_t checked = mark;
    size_t to_skip = mark;
    std::string fault;
    const auto check = [&](std::string_view more) {
        const size_t skipped = std::min(to_skip, more.size());
        to_skip -= skipped;
        more.remove_prefix(skipped);
        // Blocks come whole from a file; only a pipe may cut a unit, and only that
        // is copied.
        if (!carried.empty()) {
            carried.append(more);
            more = carried;
        }
        // Only the whole prefix is checked and the tail is carried into the next chunk. Example:
        // with checked = 2 and nothing carried, a fault at index 4 is reported as byte 2 + 4 + 1 =
        // 7.
        const size_t whole = utf16_whole_prefix(more, little_endian);
        const size_t at = first_utf16_fault(more.substr(0, whole), little_endian);
        if (at != std::string_view::npos) {
            fault = "不是有效的 UTF-16：第 " + std::to_string(checked + at + 1) +
                    " 个字节是单独的代理项";
            return false;
        }
        checked += whole;
        carried = std::string(more.substr(whole));
        return true;
    };
    // An empty fault here means a read failed and error is already set.
    if (!check(unread_start) || !look_at_the_rest(check, error))
        return fault.empty() ? false : fail(&error, name_, fault + "，没有写出结果");
    // look_at_the_rest returns true after take stops it, so a fault found in the rest is caught
    // here.
    if (!fault.empty())
        return fail(&error, name_, fault + "，没有写出结果");
    // Bytes still carried at the end are either an odd stray byte or, when even, a character the
    // input cut off.
    if (!carried.empty())
        return fail(&error, name_,
                    carried.size() % 2 != 0
                        ? "不是有效的 UTF-16：字节数是奇数，没有写出结果"
                        : "不是有效的 UTF-16：文件在一个字符中间结束，没有写出结果");
    return true;
}

bool InputReader::decide_as(FileEncoding encoding, Evidence evidence, std::string_view unread_start,
                            size_t mark, Failure& error) {
    // The decision is recorded only after the whole input passed the check, so on_decided_ never
    // hears of an input that is then refused.
    if (is_utf16(encoding) && !check_utf16(encoding, unread_start, mark, error))
        return false;
    Decision decision;
    decision.encoding = encoding;
    decision.guess.encoding = encoding;
    decision.guess.evidence = evidence;
    set_decision(decision);
    return true;
}

bool InputReader::decide_with(std::string_view unread_start, Failure& error) {
    // A mark counts only in the input's first block; the same bytes later are content.
    const ByteOrderMark mark = first_block_ ? byte_order_mark(unread_start) : ByteOrderMark::none;
    if (choice_.asked || mark != ByteOrderMark::none)
        return decide_by_word_or_mark(mark, unread_start, error);
    if (const std::optional<FileEncoding> utf16 =
            first_block_ ? utf16_by_its_zeros(unread_start) : std::nullopt)
        return decide_as(*utf16, Evidence::strong, unread_start, 0, error);
    EncodingEvidence evidence;
    evidence.feed(unread_start);
    // The rest is weighed only until the evidence settles, which ends a regular file's pread scan
    // early.
    if (!evidence.settled() && !look_at_the_rest(
                                   [&](std::string_view more) {
                                       evidence.feed(more);
                                       return !evidence.settled();
                                   },
                                   error))
        return false;
    Decision decision;
    decision.plain_ascii = !evidence.any_non_ascii();
    decision.guess = evidence.finish(choice_.neighbour);
    decision.encoding = decision.guess.encoding;
    set_decision(decision);
    return true;
}

bool InputReader::decide_by_word_or_mark(ByteOrderMark mark, std::string_view unread_start,
                                         Failure& error) {
    const FileEncoding encoding = choice_.asked ? *choice_.asked : encoding_of_mark(mark);
    // The decoder drops the encoding's own mark, so the check skips it too.
    const size_t skipped = encoding_of_mark(mark) == encoding ? mark_length(mark) : 0;
    return decide_as(encoding, choice_.asked ? Evidence::asked : Evidence::mark, unread_start,
                     skipped, error);
}

bool InputReader::decide(Failure& error) {
    if (decision_)
        return true;
    // A once-only input is held whole first, so the peek and the weighing can look ahead and
    // read() still hands on every byte from memory.
    if (!regular_ && !holding_ && !hold_the_rest(error))
        return false;
    // The start is looked at where it lies; nothing is handed on yet.
    // Enough for a mark, and for UTF-16's zeros.
    char start[1024] = {};
    ssize_t n = 0;
    // The head is copied or pread without moving held_at_ or offset_, so it stays unread; that is
    // why the calls below pass an empty unread_start.
    if (holding_) {
        n = static_cast<ssize_t>(std::min(sizeof start, held_.size() - held_at_));
        held_.copy(start, static_cast<size_t>(n), held_at_);
    } else {
        do
            n = ::pread(fd_, start, sizeof start, offset_);
        while (n < 0 && errno == EINTR);
        if (n < 0)
            return fail_with_errno(&error, name_, errno);
    }
    const std::string_view head(start, static_cast<size_t>(n));
    const ByteOrderMark mark = first_block_ ? byte_order_mark(head) : ByteOrderMark::none;
    if (choice_.asked || mark != ByteOrderMark::none)
        return decide_by_word_or_mark(mark, {}, error);
    if (const std::optional<FileEncoding> utf16 =
            first_block_ ? utf16_by_its_zeros(head) : std::nullopt)
        return decide_as(*utf16, Evidence::strong, {}, 0, error);
    return decide_with({}, error);
}

bool InputReader::read(const std::function<bool(std::string_view)>& take, Failure& error) {
    std::optional<ProgramBytesDecoder> decoder;
    // A decision made by decide() beforehand gives a decoder from the first block; otherwise
    // blocks pass through undecoded until a decision.
    if (decision_)
        decoder.emplace(decision_->encoding);
    for (;;) {
        std::string_view block;
        if (!next_block(block, error))
            return false;
        if (block.empty())
            break;
        // ASCII reads alike in GBK and UTF-8: the decision waits for another byte,
        // unless the user named the encoding (UTF-16 without a mark may look like ASCII).
        if (!decision_ && (choice_.asked || !is_plain_ascii(block)) && !decide_with(block, error))
            return false;
        // Cleared only after the block was decided on, so a mark in it is still seen; later blocks
        // no longer wait for mark_bytes.
        first_block_ = false;
        if (decision_ && !decoder)
            decoder.emplace(decision_->encoding);
        std::string_view bytes = block;
        std::string reason;
        if (decoder && !decoder->decode(block, bytes, reason))
            return fail(&error, name_, reason);
        // take stopping the read counts as success, and the decoder's finish is skipped.
        if (!take(bytes))
            return true;
    }
    // An empty or all-ASCII input ends with a GBK decision marked plain ASCII; no decoder exists
    // then, as every byte went out unchanged.
    if (!decision_)
        set_decision({FileEncoding::gbk, true, EncodingGuess{}});
    std::string reason;
    std::string_view rest;
    // Whatever finish leaves in rest goes to take as a last piece.
    if (decoder && !decoder->finish(rest, reason))
        return fail(&error, name_, reason);
    if (!rest.empty())
        take(rest);
    return true;
}

bool InputReader::hold_whole(Failure& error) {
    // A once-only input can be held whole only while nothing of it has been handed on or held.
    if (regular_ || held_from_start_)
        return true;
    if (holding_ || !first_block_)
        return fail(&error, name_, "输入已经读过一部分，不能再读一遍");
    return hold_the_rest(error);
}

bool InputReader::rewind() {
    // Held input starts over at held_at_ 0; first_block_ is set again so a mark is looked for
    // again.
    if (holding_ && held_from_start_) {
        held_at_ = 0;
        first_block_ = true;
        return true;
    }
    if (!regular_)
        return false;
    offset_ = start_;
    first_block_ = true;
    // The stat snapshot is taken at the first rewind only; if fstat fails it stays unset and the
    // next rewind tries again.
    if (!first_reading_) {
        struct stat info {};
        if (::fstat(fd_, &info) == 0)
            first_reading_ = info;
    }
    return true;
}

bool InputReader::read_as_before() const {
    struct stat now {};
    // Without a snapshot there is nothing to compare and the answer is true; with one, a failing
    // fstat answers false.
    if (!first_reading_ || ::fstat(fd_, &now) != 0)
        return !first_reading_;
    const struct stat& then = *first_reading_;
    return now.st_ino == then.st_ino && now.st_size == then.st_size &&
           now.st_mtim.tv_sec == then.st_mtim.tv_sec &&
           now.st_mtim.tv_nsec == then.st_mtim.tv_nsec &&
           now.st_ctim.tv_sec == then.st_ctim.tv_sec && now.st_ctim.tv_nsec == then.st_ctim.tv_nsec;
}
