#include "text_encoding.h"

#include "byte_classes.h"
#include "file_operations.h"
#include "gbk_codec.h"

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t largest_block = 1 << 20;

// Bytes that a UTF-8 sequence starting with lead takes, or 0 for no lead byte.
size_t utf8_length(unsigned char lead) {
    return lead < 0x80                    ? 1
           : lead >= 0xC2 && lead <= 0xDF ? 2
           : lead >= 0xE0 && lead <= 0xEF ? 3
           : lead >= 0xF0 && lead <= 0xF4 ? 4
                                          : 0;
}

// Where the last UTF-8 sequence starts when the bytes end before it does.
size_t utf8_whole_prefix(const std::string& bytes) {
    for (size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
        const auto byte = static_cast<unsigned char>(bytes[bytes.size() - back]);
        if ((byte & 0xC0) == 0x80)
            continue;
        const size_t length = utf8_length(byte);
        return length > back ? bytes.size() - back : bytes.size();
    }
    return bytes.size();
}

// The length of the well-formed UTF-8 sequence at bytes[i], 0 when it is none (a
// stray continuation byte, an overlong form, a surrogate) or the bytes end first.
size_t valid_sequence_at(std::string_view bytes, size_t i) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    const size_t length = utf8_length(lead);
    if (length <= 1 || i + length > bytes.size())
        return length;
    const auto second = static_cast<unsigned char>(bytes[i + 1]);
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
        (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F))
        return 0;
    for (size_t k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80)
            return 0;
    return length;
}

// Follows a file's lines block by block: which hold bytes above 0x7F, and which of
// those hold bytes that are no UTF-8.
class Utf8LineScan {
public:
    // `bytes` ends where the next block goes on; a sequence it cuts short waits there.
    void feed(std::string_view bytes) {
        pending_ += bytes;
        const std::string_view all = pending_;
        size_t i = 0;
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
            const size_t length = valid_sequence_at(all, i);
            if (length > 1 && i + length > all.size())
                break;
            if (length <= 1)
                invalid_ = true;
            i += length <= 1 ? 1 : length;
        }
        pending_.erase(0, i);
    }
    void finish() {
        if (!pending_.empty())
            invalid_ = non_ascii_ = true;
        pending_.clear();
        end_line();
    }
    long non_ascii_lines() const { return non_ascii_lines_; }
    std::vector<long>& invalid_lines() { return invalid_lines_; }

private:
    void end_line() {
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

char16_t unit_at(const std::string& bytes, size_t i, bool big_endian) {
    const auto first = static_cast<unsigned char>(bytes[i]);
    const auto second = static_cast<unsigned char>(bytes[i + 1]);
    return static_cast<char16_t>(big_endian ? first << 8 | second : second << 8 | first);
}

bool is_high_surrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

std::string utf8_from_utf16_bytes(const std::string& bytes, bool big_endian) {
    std::u16string units;
    units.reserve(bytes.size() / 2);
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        units += unit_at(bytes, i, big_endian);
    return utf8_from_utf16(units);
}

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
    if (::fstat(fd_, &info) == 0)
        block_size_ =
            std::clamp<size_t>(static_cast<size_t>(info.st_size) + 1, 4096, largest_block);
    char mark[3] = {};
    const ssize_t n = ::pread(fd_, mark, sizeof mark, 0);
    if (n < 0)
        return fail_with_errno(&failure, path, errno);
    const std::string start(mark, static_cast<size_t>(n));
    off_t skipped = 0;
    if (start.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        kind_ = Kind::utf8;
        skipped = 3;
    } else if (start.compare(0, 2, "\xFF\xFE") == 0) {
        kind_ = Kind::utf16le;
        skipped = 2;
    } else if (start.compare(0, 2, "\xFE\xFF") == 0) {
        kind_ = Kind::utf16be;
        skipped = 2;
    } else {
        failure = {};
        const bool utf8 = read_as_utf8(failure);
        if (!failure.reason.empty())
            return false;
        kind_ = utf8 ? Kind::utf8 : Kind::gb18030;
    }
    static const char* const names[] = {"UTF-8", "UTF-16LE", "UTF-16BE", "GB18030"};
    encoding_ = names[static_cast<int>(kind_)];
    if (::lseek(fd_, skipped, SEEK_SET) < 0)
        return fail_with_errno(&failure, path, errno);
    return true;
}

bool GlossaryText::read_as_utf8(Failure& failure) {
    Utf8LineScan scan;
    std::string block;
    for (;;) {
        if (!read_block(block, failure))
            return false;
        if (block.empty())
            break;
        scan.feed(block);
        // Far more invalid lines than a few stray bytes make: not UTF-8 at all.
        if (scan.invalid_lines().size() > 1000 &&
            scan.invalid_lines().size() * 100 > static_cast<size_t>(scan.non_ascii_lines()))
            return false;
    }
    scan.finish();
    if (scan.invalid_lines().size() * 100 > static_cast<size_t>(scan.non_ascii_lines()))
        return false;
    invalid_lines_ = std::move(scan.invalid_lines());
    return true;
}

// Gives each invalid line as an empty one; `text` holds whole characters from
// where the last block ended.
void GlossaryText::drop_invalid_lines(std::string& text) {
    if (next_invalid_ >= invalid_lines_.size()) {
        return;
    }
    std::string kept;
    kept.reserve(text.size());
    size_t start = 0;
    while (start < text.size()) {
        const size_t lf = text.find('\n', start);
        const size_t end = lf == std::string::npos ? text.size() : lf + 1;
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

bool GlossaryText::read_block(std::string& bytes, Failure& failure) {
    bytes.resize(block_size_);
    for (;;) {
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
    case Kind::utf16be: {
        size_t end = bytes.size() & ~size_t{1};
        if (end >= 2 && is_high_surrogate(unit_at(bytes, end - 2, kind_ == Kind::utf16be)))
            end -= 2;
        return end;
    }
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
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        if (is_gbk_trail(second)) {
            i += 2;
        } else if (!is_four_byte_digit(second)) {
            ++i;
        } else if (i + 3 >= bytes.size()) {
            return i;
        } else {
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
        return bytes;
    case Kind::utf16le:
    case Kind::utf16be:
        return utf8_from_utf16_bytes(bytes, kind_ == Kind::utf16be);
    case Kind::gb18030:
        break;
    }
    return utf8_from_gbk(bytes);
}

bool GlossaryText::next(std::string& text, Failure& failure) {
    std::string block;
    if (!read_block(block, failure))
        return false;
    if (block.empty()) {
        if (carry_.empty())
            return false;
        text = as_utf8(carry_);
        carry_.clear();
        drop_invalid_lines(text);
        return true;
    }
    std::string bytes = std::move(carry_);
    bytes += block;
    const size_t whole = whole_characters(bytes);
    carry_ = bytes.substr(whole);
    bytes.resize(whole);
    text = as_utf8(bytes);
    drop_invalid_lines(text);
    return true;
}
