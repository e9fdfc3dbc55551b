#include "text_encoding.h"

#include "byte_classes.h"
#include "file_operations.h"
#include "gbk_codec.h"

#include <algorithm>
#include <cerrno>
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

// Whether the bytes are well-formed UTF-8: no stray continuation byte, no
// sequence cut short, no overlong form or surrogate.
bool is_valid_utf8(const std::string& bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const size_t length = utf8_length(lead);
        if (length == 0 || i + length > bytes.size())
            return false;
        if (length == 1) {
            ++i;
            continue;
        }
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
            (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F))
            return false;
        for (size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80)
                return false;
        i += length;
    }
    return true;
}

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
        const bool valid = all_valid_utf8(failure);
        if (!failure.reason.empty())
            return false;
        kind_ = valid ? Kind::utf8 : Kind::gb18030;
    }
    static const char* const names[] = {"UTF-8", "UTF-16LE", "UTF-16BE", "GB18030"};
    encoding_ = names[static_cast<int>(kind_)];
    if (::lseek(fd_, skipped, SEEK_SET) < 0)
        return fail_with_errno(&failure, path, errno);
    return true;
}

// False with failure empty when the file is no valid UTF-8; with failure set when
// it could not be read.
bool GlossaryText::all_valid_utf8(Failure& failure) {
    std::string pending;
    std::string block;
    for (;;) {
        if (!read_block(block, failure))
            return false;
        if (block.empty())
            return is_valid_utf8(pending);
        pending += block;
        const size_t whole = utf8_whole_prefix(pending);
        if (!is_valid_utf8(pending.substr(0, whole)))
            return false;
        pending.erase(0, whole);
    }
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
        return true;
    }
    std::string bytes = std::move(carry_);
    bytes += block;
    const size_t whole = whole_characters(bytes);
    carry_ = bytes.substr(whole);
    bytes.resize(whole);
    text = as_utf8(bytes);
    return true;
}
