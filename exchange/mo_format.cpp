/*
 * Reads a compiled gettext catalogue straight from its descriptor with positioned reads. MoReader
 * checks the header, picks the byte order and fetches each original or translated string by index.
 * MoFormat walks the indices, takes the charset from the header entry, drops any context prefix,
 * skips plural and overlong entries and hands the rest to the sink as UTF-8 pairs. A string lying
 * past the end of the file stops the whole read as damage, while an overlong one only skips its
 * entry.
 */
#include "mo_format.h"

#include "catalogue_charset.h"
#include "file_operations.h"

#include <cerrno>
#include <cstdint>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uint32_t mo_magic = 0x950412de;
// The magic with its four bytes reversed: the file was written in the other byte order, so every
// later word is read big end first.
constexpr uint32_t mo_magic_swapped = 0xde120495;
constexpr size_t header_size = 28;

// Reads the catalogue where it lies in the file, one string at a time, so neither
// a large file nor strings that overlap (each offset may point anywhere) add up to
// more than one record in memory.
class MoReader {
public:
    // The descriptor stays the caller's to close; size bounds every read.
    MoReader(int fd, uint64_t size) : fd_(fd), size_(size) {}

    // Checks the magic number and the major revision (0 or 1); reason on failure.
    bool open(std::string& reason) {
        unsigned char header[header_size];
        if (size_ < header_size || !read_at(0, header, header_size)) {
            reason = "文件太短，不是 MO 文件";
            return false;
        }
        const uint32_t magic = word_of(header, false);
        if (magic != mo_magic && magic != mo_magic_swapped) {
            reason = "不是 MO 文件(魔数不对)";
            return false;
        }
        swapped_ = magic == mo_magic_swapped;
        // The high half of the revision word is the major revision: 0x00010000 has major 1 and is
        // read, while 0x00020000 has major 2 and is refused.
        if (word_of(header + 4, swapped_) >> 16 > 1) {
            reason = "不支持的 MO 文件版本";
            return false;
        }
        count_ = word_of(header + 8, swapped_);
        originals_ = word_of(header + 12, swapped_);
        translations_ = word_of(header + 16, swapped_);
        return true;
    }

    uint32_t count() const { return count_; }

    enum class Read { read, too_long, outside };
    // String number i of the original or translated table.
    Read original(uint32_t i, std::string& text) const { return string_at(originals_, i, text); }
    Read translation(uint32_t i, std::string& text) const {
        return string_at(translations_, i, text);
    }

private:
    static uint32_t word_of(const unsigned char* bytes, bool swap) {
        // Bytes are promoted to int before shifting, so the top byte is cast first to keep its
        // shift into bit 31 in unsigned arithmetic.
        const uint32_t little =
            bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
        const uint32_t big =
            bytes[3] | bytes[2] << 8 | bytes[1] << 16 | static_cast<uint32_t>(bytes[0]) << 24;
        return swap ? big : little;
    }

    bool read_at(uint64_t offset, void* into, size_t length) const {
        auto* bytes = static_cast<char*>(into);
        // pread may return fewer bytes than asked and never moves the file offset. The loop goes
        // on from where it stopped, retries an interrupted call, and fails on an error or on end
        // of file before length is filled.
        while (length > 0) {
            const ssize_t n = ::pread(fd_, bytes, length, static_cast<off_t>(offset));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            bytes += n;
            offset += static_cast<uint64_t>(n);
            length -= static_cast<size_t>(n);
        }
        return true;
    }

    Read string_at(uint32_t table, uint32_t i, std::string& text) const {
        // Computed in 64 bits so a table offset near 4 GiB plus an index cannot wrap: table
        // 0xFFFFFFF0 with i 4 gives 0x100000010 rather than 0x10.
        const uint64_t entry = static_cast<uint64_t>(table) + static_cast<uint64_t>(i) * 8;
        unsigned char words[8];
        if (entry + 8 > size_ || !read_at(entry, words, sizeof words))
            return Read::outside;
        const uint64_t length = word_of(words, swapped_);
        const uint64_t offset = word_of(words + 4, swapped_);
        // Both words are 32-bit, so their sum cannot overflow. The end check comes first, so a
        // string that is both too long and past the end counts as damage.
        if (offset + length > size_)
            return Read::outside;
        if (length > longest_field)
            return Read::too_long;
        text.resize(length);
        return read_at(offset, text.data(), length) ? Read::read : Read::outside;
    }

    const int fd_;
    const uint64_t size_;
    bool swapped_ = false;
    uint32_t count_ = 0;
    uint32_t originals_ = 0;
    uint32_t translations_ = 0;
};

class MoFormat : public ExchangeFormat {
public:
    const char* name() const override { return "MO"; }
    const char* description() const override { return "gettext 编译后的翻译文件"; }
    std::vector<std::string> extensions() const override { return {"mo", "gmo"}; }

    bool read(const std::string& path, RecordSink& sink, Failure& failure) const override {
        const int descriptor = open_for_reading(path, &failure);
        if (descriptor < 0)
            return false;
        // If fstat fails, info stays zeroed, so the size is 0 and open() reports the file as too
        // short.
        struct stat info {};
        ::fstat(descriptor, &info);
        std::string reason;
        MoReader reader(descriptor, static_cast<uint64_t>(info.st_size));
        // open() must succeed before any entry is read, since it sets the byte order and table
        // offsets; the descriptor is closed whatever the outcome, before any failure is reported.
        const bool read = reader.open(reason) && read_entries(reader, sink, reason);
        ::close(descriptor);
        return read || fail(&failure, path, reason);
    }

private:
    static bool read_entries(const MoReader& reader, RecordSink& sink, std::string& reason) {
        // Until the header entry (empty original) is met, strings are converted as UTF-8; that
        // entry sets the charset for the entries after it and is no record.
        std::string charset = "UTF-8";
        std::string original;
        std::string translation;
        // count() comes from the file unchecked; an index whose table slot lies past the end stops
        // the loop through the outside case below.
        for (uint32_t i = 0; i < reader.count(); ++i) {
            const MoReader::Read read_original = reader.original(i, original);
            const MoReader::Read read_translation = reader.translation(i, translation);
            if (read_original == MoReader::Read::outside ||
                read_translation == MoReader::Read::outside) {
                reason = "第 " + std::to_string(i + 1) + " 个字符串超出了文件末尾，文件已损坏";
                return false;
            }
            if (read_original == MoReader::Read::too_long ||
                read_translation == MoReader::Read::too_long) {
                sink.skip(SkipReason::too_long);
                continue;
            }
            if (original.empty()) {
                charset = catalogue_charset(translation);
                continue;
            }
            // Only the msgid after EOT becomes the record, so one msgid in two contexts yields two
            // records with the same English.
            const size_t context_end = original.find('\x04');
            if (context_end != std::string::npos)
                original.erase(0, context_end + 1);
            // A plural entry's original holds its forms separated by NUL, so any NUL marks it
            // plural.
            if (original.find('\0') != std::string::npos) {
                sink.skip(SkipReason::plural);
                continue;
            }
            std::string english;
            std::string chinese;
            if (!to_utf8(charset, original, english, reason) ||
                !to_utf8(charset, translation, chinese, reason))
                return false;
            sink.record(english, chinese);
        }
        return true;
    }
};

} // namespace

// Built once, on first call, as a function-local static; every caller gets the same instance.
const ExchangeFormat& mo_format() {
    static const MoFormat format;
    return format;
}
