#include "text_encoding.h"

#include "file_operations.h"
#include "gbk_codec.h"

namespace {

bool starts_with(const std::string& bytes, const char* mark, size_t length) {
    return bytes.compare(0, length, mark, length) == 0;
}

// Whether the bytes are well-formed UTF-8: no stray continuation byte, no
// sequence cut short, no overlong form or surrogate.
bool is_valid_utf8(const std::string& bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        const int extra = lead >= 0xC2 && lead <= 0xDF   ? 1
                          : lead >= 0xE0 && lead <= 0xEF ? 2
                          : lead >= 0xF0 && lead <= 0xF4 ? 3
                                                         : -1;
        if (extra < 0 || i + static_cast<size_t>(extra) >= bytes.size())
            return false;
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
            (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F))
            return false;
        for (int k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(bytes[i + static_cast<size_t>(k)]) & 0xC0) != 0x80)
                return false;
        i += static_cast<size_t>(extra) + 1;
    }
    return true;
}

std::string utf8_from_utf16_bytes(const std::string& bytes, size_t from, bool big_endian) {
    std::u16string units;
    units.reserve((bytes.size() - from) / 2);
    for (size_t i = from; i + 1 < bytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        units += static_cast<char16_t>(big_endian ? first << 8 | second : second << 8 | first);
    }
    return utf8_from_utf16(units);
}

} // namespace

std::string glossary_text_as_utf8(std::string bytes, std::string& encoding) {
    if (starts_with(bytes, "\xEF\xBB\xBF", 3)) {
        encoding = "UTF-8";
        return bytes.substr(3);
    }
    if (starts_with(bytes, "\xFF\xFE", 2)) {
        encoding = "UTF-16LE";
        return utf8_from_utf16_bytes(bytes, 2, false);
    }
    if (starts_with(bytes, "\xFE\xFF", 2)) {
        encoding = "UTF-16BE";
        return utf8_from_utf16_bytes(bytes, 2, true);
    }
    if (is_valid_utf8(bytes)) {
        encoding = "UTF-8";
        return bytes;
    }
    encoding = "GB18030";
    return utf8_from_gbk(bytes);
}

bool read_glossary_text(const std::string& path, RecordSink& sink, std::string& text,
                        Failure& failure) {
    std::string bytes;
    if (!read_file(path, bytes, &failure))
        return false;
    std::string encoding;
    text = glossary_text_as_utf8(std::move(bytes), encoding);
    sink.encoding(encoding);
    return true;
}
