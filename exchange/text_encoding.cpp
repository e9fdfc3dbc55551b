/*
 * Opens a glossary file, settles its encoding and then hands it out as UTF-8 in blocks. open()
 * takes a byte-order mark when present. Without one, it scans the whole file with Utf8LineScan and
 * EncodingEvidence to choose between UTF-8 and GB18030, and for UTF-16 it scans with
 * Utf16LineScan, recording which lines hold undecodable text. It then seeks back to just past the
 * mark, so next() must follow open(). Each next() joins the bytes carried from the last block,
 * cuts at the last whole character, converts, and blanks the recorded bad lines.
 */
#include "text_encoding.h"

#include "byte_classes.h"
#include "encoding_evidence.h"
#include "file_operations.h"
#include "gbk_codec.h"
#include "unicode_codec.h"

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The most one read takes, 1 MiB, whatever the file size.
constexpr size_t largest_block = 1 << 20;

// Follows a file's lines block by block: which hold bytes above 0x7F, and which of
// those hold bytes that are no UTF-8.
class Utf8LineScan {
public:
    // `bytes` ends where the next block goes on; a sequence it cuts short waits there.
    void feed(std::string_view bytes) {
        // Bytes held back from the last block come first, so a sequence split across blocks is
        // judged whole.
        pending_ += bytes;
        const std::string_view all = pending_;
        const size_t whole = utf8_whole_prefix(all);
        size_t i = 0;
        // ASCII bytes are taken even past whole; scanning stops only at a non-ASCII byte that
        // starts a cut-off sequence, and everything from there waits in pending_.
        while (i < all.size()) {
            const char c = all[i];
            if (c == '\n') {
                end_line();
                ++i;
                continue;
            }
            if (static_cast<unsigned char>(c) < 0x80) {
                ++i;
                continue;
            }
            non_ascii_ = true;
            // A sequence the end of the block cuts off waits for the next block.
            if (i >= whole)
                break;
            char32_t code_point = 0;
            const size_t length = utf8_sequence(all, i, code_point);
            // A byte that starts no valid sequence marks the line invalid and is stepped over
            // alone.
            if (length == 0)
                invalid_ = true;
            i += length == 0 ? 1 : length;
        }
        pending_.erase(0, i);
    }
    void finish() {
        // Bytes still pending at the end belong to a sequence the file cuts short, so the last
        // line counts as both non-ASCII and invalid.
        if (!pending_.empty())
            invalid_ = non_ascii_ = true;
        pending_.clear();
        end_line();
    }
    long non_ascii_lines() const { return non_ascii_lines_; }
    // Returned by non-const reference so GlossaryText can move the list out.
    std::vector<long>& invalid_lines() { return invalid_lines_; }
    // The lines scanned, and one more.
    long lines() const { return line_; }

private:
    void end_line() {
        // Line numbers are pushed in rising order, each at most once, which drop_invalid_lines
        // relies on when it walks them.
        non_ascii_lines_ += non_ascii_;
        if (invalid_)
            invalid_lines_.push_back(line_);
        non_ascii_ = invalid_ = false;
        ++line_;
    }

    std::string pending_;
    long line_ = 1;
    bool non_ascii_ = false;
    bool invalid_ = false;
    long non_ascii_lines_ = 0;
    std::vector<long> invalid_lines_;
};

// A line with a lone surrogate is marked by the scan and left out, so what stands
// in its place here is never read.
std::string utf8_from_utf16_bytes(const std::string& bytes, bool big_endian) {
    std::string out;
    // Two bytes of UTF-16 give at most three of UTF-8, and a surrogate pair's four give four, so
    // 1.5 times the input suffices: 1000 bytes reserve 1500.
    out.reserve(bytes.size() * 3 / 2);
    // A final odd byte is dropped; a lone surrogate becomes the replacement character and steps
    // one code unit.
    for (size_t i = 0; i + 1 < bytes.size();) {
        char32_t code_point = replacement_character;
        const size_t length = utf16_character(bytes, i, !big_endian, code_point);
        append_utf8(out, length == 0 ? replacement_character : code_point);
        i += length == 0 ? 2 : length;
    }
    return out;
}

// The lines (from 1) of UTF-16 text that hold a lone surrogate.
class Utf16LineScan {
public:
    explicit Utf16LineScan(bool little_endian) : little_endian_(little_endian) {}
    void feed(std::string_view bytes) {
        pending_ += bytes;
        const size_t whole = utf16_whole_prefix(pending_, little_endian_);
        for (size_t i = 0; i < whole;) {
            char32_t code_point = 0;
            const size_t length = utf16_character(pending_, i, little_endian_, code_point);
            // Each bad line is noted once however many lone surrogates it holds; only code units
            // up to whole are decoded, and the rest waits in pending_.
            if (length == 0 && (invalid_lines_.empty() || invalid_lines_.back() != line_))
                invalid_lines_.push_back(line_);
            // Only a decoded newline advances the line, not a 0x0A byte inside another code unit.
            line_ += length != 0 && code_point == '\n';
            i += length == 0 ? 2 : length;
        }
        pending_.erase(0, whole);
    }
    void finish() {
        // Bytes left at the end never formed a whole character, so the current line is marked.
        if (!pending_.empty() && (invalid_lines_.empty() || invalid_lines_.back() != line_))
            invalid_lines_.push_back(line_);
    }
    std::vector<long>& invalid_lines() { return invalid_lines_; }
    long lines() const { return line_; }

private:
    bool little_endian_;
    std::string pending_;
    long line_ = 1;
    std::vector<long> invalid_lines_;
};

} // namespace

GlossaryText::~GlossaryText() {
    if (fd_ >= 0)
        ::close(fd_);
}

bool GlossaryText::open(const std::string& path, Failure& failure) {
    path_ = path;
    fd_ = open_for_reading(path, &failure);
    if (fd_ < 0)
        return false;
    // A small glossary is read in one block no larger than itself.
    struct stat info {};
    if (::fstat(fd_, &info) == 0) {
        file_size_ = static_cast<size_t>(info.st_size);
        // File size plus one, kept between 4096 and 1 MiB: a 10,000-byte file is read with 10,001
        // and arrives in one block, a 300-byte one with 4096, and a 5 MiB one in 1 MiB blocks. If
        // fstat fails, the defaults stay.
        block_size_ = std::clamp<size_t>(file_size_ + 1, 4096, largest_block);
    }
    char mark[3] = {};
    // Looks at up to three bytes without moving the file offset; a shorter file gives fewer.
    const ssize_t n = ::pread(fd_, mark, sizeof mark, 0);
    if (n < 0)
        return fail_with_errno(&failure, path, errno);
    const ByteOrderMark found = byte_order_mark(std::string_view(mark, static_cast<size_t>(n)));
    const off_t skipped = static_cast<off_t>(mark_length(found));
    // Cleared so the checks below can tell a read error, which sets a reason, from a plain verdict
    // such as not UTF-8.
    failure = {};
    switch (found) {
    case ByteOrderMark::utf8:
        kind_ = Kind::utf8;
        break;
    case ByteOrderMark::utf16le:
    case ByteOrderMark::utf16be:
        kind_ = found == ByteOrderMark::utf16le ? Kind::utf16le : Kind::utf16be;
        if (!note_utf16_faults(skipped, failure))
            return false;
        break;
    case ByteOrderMark::none:
        // False means either a read error, which sets failure.reason, or text that is no UTF-8 and
        // is read as GB18030.
        kind_ = read_as_utf8(failure) ? Kind::utf8 : Kind::gb18030;
        if (!failure.reason.empty())
            return false;
        break;
    }
    // Indexed by kind_, so this order must follow Kind's enumerators.
    static const char* const names[] = {"UTF-8", "UTF-16LE", "UTF-16BE", "GB18030"};
    encoding_ = names[static_cast<int>(kind_)];
    // The scans read through the file, so reading must start again just past the mark.
    if (::lseek(fd_, skipped, SEEK_SET) < 0)
        return fail_with_errno(&failure, path, errno);
    return true;
}

bool GlossaryText::read_as_utf8(Failure& failure) {
    Utf8LineScan scan;
    EncodingEvidence evidence;
    if (!read_through(
            [&](std::string_view block) {
                scan.feed(block);
                evidence.feed(block);
                // Reading stops as soon as the evidence is settled.
                return !evidence.settled();
            },
            failure))
        return false;
    // A settled verdict ends the scan early, so the file is taken as GB18030 with lines_ unset and
    // no invalid lines.
    if (evidence.settled())
        return false;
    scan.finish();
    lines_ = static_cast<size_t>(scan.lines());
    const EncodingGuess guess = evidence.finish();
    evidence_ = guess.evidence;
    // Any other guess keeps the line count but drops the invalid lines, which are UTF-8 faults
    // only.
    if (guess.encoding != FileEncoding::utf8)
        return false;
    invalid_lines_ = std::move(scan.invalid_lines());
    return true;
}

bool GlossaryText::note_utf16_faults(off_t start, Failure& failure) {
    // Starting past the mark keeps the scan aligned on code units, so the mark itself is never
    // scanned as a character.
    if (::lseek(fd_, start, SEEK_SET) < 0)
        return fail_with_errno(&failure, path_, errno);
    Utf16LineScan scan(kind_ == Kind::utf16le);
    if (!read_through(
            [&](std::string_view block) {
                scan.feed(block);
                return true;
            },
            failure))
        return false;
    scan.finish();
    lines_ = static_cast<size_t>(scan.lines());
    invalid_lines_ = std::move(scan.invalid_lines());
    return true;
}

// Gives each invalid line as an empty one; `text` holds whole characters from
// where the last block ended.
void GlossaryText::drop_invalid_lines(std::string& text) {
    // With no invalid line left, line_ need not be kept up, so the text passes unchanged.
    if (next_invalid_ >= invalid_lines_.size()) {
        return;
    }
    std::string kept;
    kept.reserve(text.size());
    size_t start = 0;
    while (start < text.size()) {
        const size_t lf = text.find('\n', start);
        const size_t end = lf == std::string::npos ? text.size() : lf + 1;
        // invalid_lines_ rises, so numbers below the current line are passed for good.
        while (next_invalid_ < invalid_lines_.size() && invalid_lines_[next_invalid_] < line_)
            ++next_invalid_;
        const bool invalid =
            next_invalid_ < invalid_lines_.size() && invalid_lines_[next_invalid_] == line_;
        if (!invalid)
            kept.append(text, start, end - start);
        else if (lf != std::string::npos)
            kept += '\n';
        if (lf != std::string::npos)
            ++line_;
        start = end;
    }
    text = std::move(kept);
}

bool GlossaryText::read_through(const std::function<bool(std::string_view)>& take,
                                Failure& failure) {
    std::string block;
    for (;;) {
        if (!read_block(block, failure))
            return false;
        // An empty block is end of file; take returning false stops early without error.
        if (block.empty() || !take(block))
            return true;
    }
}

bool GlossaryText::read_block(std::string& bytes, Failure& failure) {
    bytes.resize(block_size_);
    for (;;) {
        // One read per block: a short read is returned as it is, and 0 bytes means end of file.
        const ssize_t n = ::read(fd_, bytes.data(), bytes.size());
        if (n >= 0) {
            bytes.resize(static_cast<size_t>(n));
            return true;
        }
        if (errno != EINTR)
            return fail_with_errno(&failure, path_, errno);
    }
}

size_t GlossaryText::whole_characters(const std::string& bytes) const {
    switch (kind_) {
    case Kind::utf8:
        return utf8_whole_prefix(bytes);
    case Kind::utf16le:
    case Kind::utf16be:
        return utf16_whole_prefix(bytes, kind_ == Kind::utf16le);
    case Kind::gb18030:
        break;
    }
    size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (!is_gbk_lead(lead)) {
            ++i;
            continue;
        }
        // Stepped over as the decoder takes them, so a cut never splits a character.
        if (i + 1 >= bytes.size())
            return i;
        // A lead with a trail byte is two bytes, and a lead with neither trail nor four-byte digit
        // steps one byte. A lead and digit need two more bytes to be judged, so a block ending
        // there returns i and they are carried.
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        if (is_gbk_trail(second)) {
            i += 2;
        } else if (!is_four_byte_digit(second)) {
            ++i;
        } else if (i + 3 >= bytes.size()) {
            return i;
        } else {
            // Lead, digit, lead, digit form one four-byte character; any other pair after a lead
            // and digit steps only the lead.
            const bool four = is_gbk_lead(static_cast<unsigned char>(bytes[i + 2])) &&
                              is_four_byte_digit(static_cast<unsigned char>(bytes[i + 3]));
            i += four ? 4 : 1;
        }
    }
    return bytes.size();
}

std::string GlossaryText::as_utf8(const std::string& bytes) const {
    switch (kind_) {
    case Kind::utf8:
        // UTF-8 passes through; its bad lines are blanked afterwards by drop_invalid_lines.
        return bytes;
    case Kind::utf16le:
    case Kind::utf16be:
        return utf8_from_utf16_bytes(bytes, kind_ == Kind::utf16be);
    case Kind::gb18030:
        break;
    }
    return utf8_from_gbk(bytes);
}

size_t GlossaryText::expected_lines(std::string_view first_block) const {
    if (lines_ > 0)
        return lines_;
    // Not read through: judged from the first block, with a twentieth more.
    const size_t lines =
        static_cast<size_t>(std::count(first_block.begin(), first_block.end(), '\n')) + 1;
    // The offset reached counts the bytes read so far: 10,001 lines in the first 1 MiB of a 4 MiB
    // file give 40,004, and 42,004 with the twentieth added. An offset of 0, or one at the file's
    // end, returns the count unscaled.
    const off_t read = ::lseek(fd_, 0, SEEK_CUR);
    if (read <= 0 || static_cast<size_t>(read) >= file_size_)
        return lines;
    const double total =
        static_cast<double>(lines) * static_cast<double>(file_size_) / static_cast<double>(read);
    return static_cast<size_t>(total * 1.05);
}

bool GlossaryText::next(std::string& text, Failure& failure) {
    std::string block;
    if (!read_block(block, failure))
        return false;
    if (block.empty()) {
        // End of file with nothing carried ends the text; otherwise the carried bytes, which never
        // formed a whole character, are converted as they are, once.
        if (carry_.empty())
            return false;
        text = as_utf8(carry_);
        carry_.clear();
        drop_invalid_lines(text);
        return true;
    }
    // A block ending with the first two bytes of a three-byte UTF-8 character gets whole two short
    // of its size, and those two bytes wait in carry_ for the next block.
    std::string bytes = std::move(carry_);
    bytes += block;
    const size_t whole = whole_characters(bytes);
    carry_ = bytes.substr(whole);
    bytes.resize(whole);
    text = as_utf8(bytes);
    drop_invalid_lines(text);
    // True even when no whole character arrived and text is empty; only end of input or a read
    // error gives false.
    return true;
}
