#include "mo_format.h"

#include "catalogue_charset.h"
#include "file_operations.h"

#include <cstdint>

namespace {

constexpr uint32_t mo_magic = 0x950412de;
constexpr uint32_t mo_magic_swapped = 0xde120495;
constexpr size_t header_size = 28;

class MoReader {
public:
    explicit MoReader(const std::string& bytes) : bytes_(bytes) {}

    // Checks the magic number and the major revision (0 or 1); reason on failure.
    bool open(std::string& reason) {
        if (bytes_.size() < header_size) {
            reason = "文件太短，不是 MO 文件";
            return false;
        }
        const uint32_t magic = word_at(0, false);
        if (magic != mo_magic && magic != mo_magic_swapped) {
            reason = "不是 MO 文件(魔数不对)";
            return false;
        }
        swapped_ = magic == mo_magic_swapped;
        if (word(4) >> 16 > 1) {
            reason = "不支持的 MO 文件版本";
            return false;
        }
        count_ = word(8);
        originals_ = word(12);
        translations_ = word(16);
        return true;
    }

    uint32_t count() const { return count_; }

    // String number i of the original or translated table; false when it lies
    // outside the file.
    bool original(uint32_t i, std::string& text) const { return string_at(originals_, i, text); }
    bool translation(uint32_t i, std::string& text) const {
        return string_at(translations_, i, text);
    }

private:
    uint32_t word_at(uint64_t offset, bool swap) const {
        const auto byte = [&](uint64_t k) {
            return static_cast<uint32_t>(static_cast<unsigned char>(bytes_[offset + k]));
        };
        const uint32_t little = byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
        const uint32_t big = byte(3) | byte(2) << 8 | byte(1) << 16 | byte(0) << 24;
        return swap ? big : little;
    }
    uint32_t word(uint64_t offset) const { return word_at(offset, swapped_); }

    bool string_at(uint32_t table, uint32_t i, std::string& text) const {
        const uint64_t entry = static_cast<uint64_t>(table) + static_cast<uint64_t>(i) * 8;
        if (entry + 8 > bytes_.size())
            return false;
        const uint64_t length = word(entry);
        const uint64_t offset = word(entry + 4);
        if (offset + length > bytes_.size())
            return false;
        text.assign(bytes_, offset, length);
        return true;
    }

    const std::string& bytes_;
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
        std::string bytes;
        if (!read_file(path, bytes, &failure))
            return false;
        std::string reason;
        MoReader reader(bytes);
        if (!reader.open(reason) || !read_entries(reader, sink, reason)) {
            return fail(&failure, path, reason);
        }
        return true;
    }

private:
    static bool read_entries(const MoReader& reader, RecordSink& sink, std::string& reason) {
        std::string charset = "UTF-8";
        std::string original;
        std::string translation;
        for (uint32_t i = 0; i < reader.count(); ++i) {
            if (!reader.original(i, original) || !reader.translation(i, translation)) {
                reason = "第 " + std::to_string(i + 1) + " 个字符串超出了文件末尾，文件已损坏";
                return false;
            }
            if (original.empty()) {
                charset = catalogue_charset(translation);
                continue;
            }
            const size_t context_end = original.find('\x04');
            if (context_end != std::string::npos)
                original.erase(0, context_end + 1);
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

const ExchangeFormat& mo_format() {
    static const MoFormat format;
    return format;
}
