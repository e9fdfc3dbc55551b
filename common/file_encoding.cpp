#include "file_encoding.h"

#include "gb18030_mapping.h"
#include "gbk_characters.h"
#include "line_ends.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>

namespace {

constexpr std::string_view utf8_bom = "\xEF\xBB\xBF";
constexpr std::string_view utf16le_bom = "\xFF\xFE";
constexpr std::string_view utf16be_bom = "\xFE\xFF";

unsigned char byte_at(std::string_view text, size_t at) {
    return static_cast<unsigned char>(text[at]);
}

bool starts_with(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool is_continuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The code point of the UTF-8 sequence at `at` and its length, or length 0 for a
// sequence that is not valid UTF-8 (overlong, a surrogate, above U+10FFFF, cut off).
size_t utf8_sequence(std::string_view text, size_t at, char32_t& code_point) {
    const unsigned char lead = byte_at(text, at);
    size_t length = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        code_point = lead;
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code_point = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code_point = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code_point = lead & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    if (at + length > text.size())
        return 0;
    for (size_t i = 1; i < length; ++i) {
        const unsigned char next = byte_at(text, at + i);
        if (!is_continuation(next))
            return 0;
        code_point = (code_point << 6) | (next & 0x3F);
    }
    const bool surrogate = code_point >= 0xD800 && code_point <= 0xDFFF;
    if (code_point < minimum || surrogate || code_point > 0x10FFFF)
        return 0;
    return length;
}

// Where the first byte above 0x7F stands, or the size; eight bytes at a time.
size_t first_non_ascii(std::string_view text) {
    size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
        uint64_t word;
        std::memcpy(&word, text.data() + at, 8);
        if (word & 0x8080808080808080ULL)
            break;
    }
    while (at < text.size() && byte_at(text, at) < 0x80)
        ++at;
    return at;
}

// The offset of the first byte that is not valid UTF-8, or npos.
size_t first_invalid_utf8(std::string_view text) {
    for (size_t at = first_non_ascii(text); at < text.size();) {
        char32_t code_point = 0;
        const size_t length = utf8_sequence(text, at, code_point);
        if (length == 0)
            return at;
        at += length;
        at += first_non_ascii(text.substr(at));
    }
    return std::string_view::npos;
}

void append_character(std::string& out, char32_t code_point) {
    if (code_point < 0x80)
        out += static_cast<char>(code_point);
    else
        append_gb18030(out, code_point);
}

void append_utf8(std::string& out, char32_t code_point) {
    if (code_point < 0x80) {
        out += static_cast<char>(code_point);
    } else if (code_point < 0x800) {
        out += static_cast<char>(0xC0 | (code_point >> 6));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
        out += static_cast<char>(0xE0 | (code_point >> 12));
        out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code_point >> 18));
        out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    }
}

void append_utf16(std::string& out, char32_t code_point, bool little_endian) {
    const auto unit = [&](char32_t value) {
        const char high = static_cast<char>(value >> 8);
        const char low = static_cast<char>(value & 0xFF);
        out += little_endian ? low : high;
        out += little_endian ? high : low;
    };
    if (code_point < 0x10000) {
        unit(code_point);
        return;
    }
    code_point -= 0x10000;
    unit(0xD800 + (code_point >> 10));
    unit(0xDC00 + (code_point & 0x3FF));
}

bool utf8_to_program(std::string_view text, std::string& bytes, std::string& reason) {
    bytes.clear();
    bytes.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const size_t ascii = first_non_ascii(text.substr(at));
        bytes.append(text, at, ascii);
        at += ascii;
        if (at == text.size())
            break;
        char32_t code_point = 0;
        const size_t length = utf8_sequence(text, at, code_point);
        if (length == 0) {
            reason = "不是有效的 UTF-8：第 " + std::to_string(at + 1) + " 个字节";
            return false;
        }
        append_character(bytes, code_point);
        at += length;
    }
    return true;
}

bool utf16_to_program(std::string_view text, bool little_endian, std::string& bytes,
                      std::string& reason) {
    if (text.size() % 2 != 0) {
        reason = "不是有效的 UTF-16：字节数是奇数";
        return false;
    }
    const auto unit_at = [&](size_t at) -> char32_t {
        const char32_t first = byte_at(text, at);
        const char32_t second = byte_at(text, at + 1);
        return little_endian ? first | (second << 8) : (first << 8) | second;
    };
    bytes.clear();
    bytes.reserve(text.size());
    for (size_t at = 0; at < text.size(); at += 2) {
        char32_t code_point = unit_at(at);
        if (code_point >= 0xD800 && code_point <= 0xDFFF) {
            const bool paired = code_point < 0xDC00 && at + 2 < text.size() &&
                                unit_at(at + 2) >= 0xDC00 && unit_at(at + 2) <= 0xDFFF;
            if (!paired) {
                reason =
                    "不是有效的 UTF-16：第 " + std::to_string(at + 1) + " 个字节是单独的代理项";
                return false;
            }
            code_point = 0x10000 + ((code_point - 0xD800) << 10) + (unit_at(at + 2) - 0xDC00);
            at += 2;
        }
        append_character(bytes, code_point);
    }
    return true;
}

// The character of the GB18030 bytes at `at` and their length; a byte that starts
// none is its stand-in.
size_t program_character(std::string_view bytes, size_t at, char32_t& code_point) {
    const unsigned char lead = byte_at(bytes, at);
    if (lead < 0x80) {
        code_point = lead;
        return 1;
    }
    const size_t length = character_length(bytes, at);
    code_point = 0;
    if (length == 2)
        code_point = gb18030_two_byte(lead, byte_at(bytes, at + 1));
    else if (length == 4)
        code_point = gb18030_four_byte(reinterpret_cast<const unsigned char*>(bytes.data() + at));
    if (code_point == 0) {
        code_point = 0xF700 + lead;
        return 1;
    }
    return length;
}

} // namespace

const std::vector<FileEncodingName>& file_encodings() {
    static const std::vector<FileEncodingName> names = {
        {FileEncoding::gbk, "gbk", "GBK"},
        {FileEncoding::utf8, "utf-8", "UTF-8"},
        {FileEncoding::utf8_bom, "utf-8-bom", "UTF-8（带 BOM）"},
        {FileEncoding::utf16le, "utf-16le", "UTF-16 LE"},
        {FileEncoding::utf16be, "utf-16be", "UTF-16 BE"},
    };
    return names;
}

std::string_view encoding_name(FileEncoding encoding) {
    for (const FileEncodingName& name : file_encodings())
        if (name.encoding == encoding)
            return name.name;
    return "gbk";
}

std::string_view encoding_label(FileEncoding encoding) {
    for (const FileEncodingName& name : file_encodings())
        if (name.encoding == encoding)
            return name.label;
    return "GBK";
}

bool encoding_from_name(std::string_view word, FileEncoding& encoding) {
    std::string lower(word);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const FileEncodingName& name : file_encodings()) {
        if (name.name == lower) {
            encoding = name.encoding;
            return true;
        }
    }
    return false;
}

size_t valid_utf8_prefix(std::string_view bytes) {
    return std::min(first_invalid_utf8(bytes), bytes.size());
}

bool is_plain_ascii(std::string_view bytes) {
    // Without a branch a word, so the compiler can take many words a step; a stretch
    // at a time, so a GBK file stops early.
    constexpr size_t stretch = 4096;
    for (size_t at = 0; at < bytes.size(); at += stretch) {
        const size_t end = std::min(bytes.size(), at + stretch);
        uint64_t any = 0;
        size_t i = at;
        for (; i + 8 <= end; i += 8) {
            uint64_t word;
            std::memcpy(&word, bytes.data() + i, 8);
            any |= word;
        }
        for (; i < end; ++i)
            any |= static_cast<unsigned char>(bytes[i]);
        if (any & 0x8080808080808080ULL)
            return false;
    }
    return true;
}

FileEncoding detect_file_encoding(std::string_view bytes) {
    if (starts_with(bytes, utf8_bom))
        return FileEncoding::utf8_bom;
    if (starts_with(bytes, utf16le_bom))
        return FileEncoding::utf16le;
    if (starts_with(bytes, utf16be_bom))
        return FileEncoding::utf16be;
    if (is_plain_ascii(bytes) || first_invalid_utf8(bytes) != std::string_view::npos)
        return FileEncoding::gbk;
    return FileEncoding::utf8;
}

bool program_bytes_from_file(std::string_view file, FileEncoding encoding, std::string& bytes,
                             std::string& reason) {
    switch (encoding) {
    case FileEncoding::gbk:
        bytes.assign(file);
        return true;
    case FileEncoding::utf8:
        return utf8_to_program(file, bytes, reason);
    case FileEncoding::utf8_bom:
        return utf8_to_program(starts_with(file, utf8_bom) ? file.substr(3) : file, bytes, reason);
    case FileEncoding::utf16le:
        return utf16_to_program(starts_with(file, utf16le_bom) ? file.substr(2) : file, true, bytes,
                                reason);
    case FileEncoding::utf16be:
        return utf16_to_program(starts_with(file, utf16be_bom) ? file.substr(2) : file, false,
                                bytes, reason);
    }
    return false;
}

std::string file_bytes_from_program(std::string_view bytes, FileEncoding encoding) {
    if (encoding == FileEncoding::gbk)
        return std::string(bytes);
    std::string out;
    if (encoding == FileEncoding::utf8_bom)
        out = utf8_bom;
    else if (encoding == FileEncoding::utf16le)
        out = utf16le_bom;
    else if (encoding == FileEncoding::utf16be)
        out = utf16be_bom;
    const bool utf16 = encoding == FileEncoding::utf16le || encoding == FileEncoding::utf16be;
    out.reserve(out.size() + bytes.size() * (utf16 ? 2 : 1));
    for (size_t at = 0; at < bytes.size();) {
        if (!utf16) {
            const size_t ascii = first_non_ascii(bytes.substr(at));
            out.append(bytes, at, ascii);
            at += ascii;
            if (at == bytes.size())
                break;
        }
        char32_t code_point = 0;
        at += program_character(bytes, at, code_point);
        if (utf16)
            append_utf16(out, code_point, encoding == FileEncoding::utf16le);
        else
            append_utf8(out, code_point);
    }
    return out;
}

bool language_text_for_reading(std::string file, std::string& bytes, std::string& reason,
                               FileEncoding* encoding) {
    const FileEncoding found = detect_file_encoding(file);
    if (encoding)
        *encoding = found;
    if (found == FileEncoding::gbk) {
        bytes = crlf_lines_for_reading(std::move(file));
        return true;
    }
    std::string converted;
    if (!program_bytes_from_file(file, found, converted, reason))
        return false;
    bytes = crlf_lines_for_reading(std::move(converted));
    return true;
}
