#include "file_encoding.h"

#include "encoding_evidence.h"
#include "gb18030_mapping.h"
#include "gbk_characters.h"
#include "gbk_codec.h"
#include "line_ends.h"
#include "unicode_codec.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

unsigned char byte_at(std::string_view text, size_t at) {
    return static_cast<unsigned char>(text[at]);
}

bool is_stand_in(char32_t code_point) {
    return code_point >= byte_stand_in_base + 0x80u && code_point <= byte_stand_in_base + 0xFFu;
}

// The offset of the first byte that is not valid UTF-8, or npos.
size_t first_invalid_utf8(std::string_view text) {
    // Jumps from one non-ASCII sequence to the next over ASCII runs; npos when every sequence
    // decodes.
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

// A byte that is no UTF-8 becomes its stand-in, and so do the bytes of a character
// that is itself a stand-in, so every byte comes back as it was.
void utf8_to_program(std::string_view text, std::string& bytes) {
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
        if (length == 0 || is_stand_in(code_point)) {
            // An invalid byte is taken alone, so the byte after it is tried as the start of a new
            // sequence.
            const size_t kept = length == 0 ? 1 : length;
            for (size_t i = 0; i < kept; ++i)
                append_gb18030(bytes, byte_stand_in_base + byte_at(text, at + i));
            at += kept;
            continue;
        }
        append_character(bytes, code_point);
        at += length;
    }
}

#if defined(__SSE2__)
// Bytes gathered here and appended to a text a few hundred at a time, not a call
// for every sixteen; what is left goes when it ends.
class StagedAppend {
public:
    explicit StagedAppend(std::string& out) : out_(out) {}
    // What is still held is written only here, so the object must end before anything else is
    // appended to the same text.
    ~StagedAppend() { out_.append(staged_, held_); }
    StagedAppend(const StagedAppend&) = delete;
    StagedAppend& operator=(const StagedAppend&) = delete;
    // Where the next `size` bytes (at most 64) go.
    char* next(size_t size) {
        // Flushes when the next piece would overflow the 256 bytes; since pieces are at most 64,
        // one always fits after a flush.
        if (held_ + size > sizeof staged_) {
            out_.append(staged_, held_);
            held_ = 0;
        }
        char* at = staged_ + held_;
        held_ += size;
        return at;
    }

private:
    std::string& out_;
    char staged_[256];
    size_t held_ = 0;
};

// A chunk of 16 bytes with each 16-bit unit's bytes in little-endian order.
__m128i little_endian_units(__m128i chunk, bool little_endian) {
    // For big-endian input each 16-bit lane's two bytes are swapped by shifting left and right by
    // eight and OR-ing.
    return little_endian ? chunk : _mm_or_si128(_mm_slli_epi16(chunk, 8), _mm_srli_epi16(chunk, 8));
}
#endif

// Appends the ASCII that starts the UTF-16 at `at`, sixteen units a step, and says how
// many bytes of the text it took; the rest goes character by character.
size_t append_ascii_units(std::string_view text, size_t at, bool little_endian,
                          std::string& bytes) {
    size_t taken = 0;
#if defined(__SSE2__)
    const __m128i not_ascii = _mm_set1_epi16(static_cast<short>(0xFF80));
    StagedAppend narrowed(bytes);
    // Takes 32 bytes, sixteen units, a step while a whole step remains; a shorter tail, or a step
    // holding any unit of 0x80 or more, is left to the caller's character loop, and without SSE2
    // nothing is taken.
    for (; at + taken + 32 <= text.size(); taken += 32) {
        const char* from = text.data() + at + taken;
        const __m128i low = little_endian_units(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(from)), little_endian);
        const __m128i high = little_endian_units(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16)), little_endian);
        // OR-ing both halves and masking each unit with 0xFF80 leaves zero only when all sixteen
        // units are ASCII, making every byte's equal-to-zero mask bit set.
        const __m128i outside = _mm_and_si128(_mm_or_si128(low, high), not_ascii);
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(outside, _mm_setzero_si128())) != 0xFFFF)
            break;
        // packus narrows each unit to a byte; saturation never applies because every unit is below
        // 0x80.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(narrowed.next(16)),
                         _mm_packus_epi16(low, high));
    }
#endif
    return taken;
}

// Appends the UTF-16 of the ASCII that starts the program bytes at `at`, sixteen
// bytes a step, and says how many it took.
size_t append_ascii_as_utf16(std::string_view bytes, size_t at, bool little_endian,
                             std::string& out) {
    const size_t ascii = first_non_ascii(bytes.substr(at));
    size_t done = 0;
#if defined(__SSE2__)
    {
        const __m128i zero = _mm_setzero_si128();
        StagedAppend widened(out);
        for (; done + 16 <= ascii; done += 16) {
            const __m128i chunk =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + at + done));
            char* to = widened.next(32);
            // Interleaving with zero puts each byte before its zero for little-endian and after it
            // for big-endian: A becomes 41 00 or 00 41.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to), little_endian
                                                                 ? _mm_unpacklo_epi8(chunk, zero)
                                                                 : _mm_unpacklo_epi8(zero, chunk));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 16),
                             little_endian ? _mm_unpackhi_epi8(chunk, zero)
                                           : _mm_unpackhi_epi8(zero, chunk));
        }
    } // what was gathered goes before the rest
#endif
    // The last fewer than sixteen ASCII bytes, or all of them without SSE2, go one at a time,
    // after the staged bytes were flushed.
    for (; done < ascii; ++done)
        append_utf16(out, static_cast<unsigned char>(bytes[at + done]), little_endian);
    return ascii;
}

bool utf16_to_program(std::string_view text, bool little_endian, std::string& bytes,
                      std::string& reason) {
    // An odd byte count cannot be whole units and is refused before anything is written to bytes.
    if (text.size() % 2 != 0) {
        reason = "不是有效的 UTF-16：字节数是奇数";
        return false;
    }
    bytes.clear();
    bytes.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        at += append_ascii_units(text, at, little_endian, bytes);
        if (at == text.size())
            break;
        char32_t code_point = 0;
        const size_t length = utf16_character(text, at, little_endian, code_point);
        if (length == 0) {
            // The place is one-based: a lone surrogate at offset 6 is reported as byte 7.
            reason = "不是有效的 UTF-16：第 " + std::to_string(at + 1) + " 个字节是单独的代理项";
            return false;
        }
        append_character(bytes, code_point);
        at += length;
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
        code_point = byte_stand_in_base + lead;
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
    // An encoding missing from the table falls back to GBK's name.
    return "gbk";
}

std::string_view encoding_label(FileEncoding encoding) {
    for (const FileEncodingName& name : file_encodings())
        if (name.encoding == encoding)
            return name.label;
    return "GBK";
}

bool encoding_from_name(std::string_view word, FileEncoding& encoding) {
    // Only ASCII letters are folded, and the word is matched against names, not labels: UTF-8
    // gives utf8, but a label such as UTF-16 LE gives nothing.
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

bool is_utf16(FileEncoding encoding) {
    return encoding == FileEncoding::utf16le || encoding == FileEncoding::utf16be;
}

ByteOrderMark mark_of(FileEncoding encoding) {
    switch (encoding) {
    case FileEncoding::utf8_bom:
        return ByteOrderMark::utf8;
    case FileEncoding::utf16le:
        return ByteOrderMark::utf16le;
    case FileEncoding::utf16be:
        return ByteOrderMark::utf16be;
    case FileEncoding::gbk:
    case FileEncoding::utf8:
        break;
    }
    return ByteOrderMark::none;
}

FileEncoding encoding_of_mark(ByteOrderMark mark) {
    switch (mark) {
    case ByteOrderMark::utf8:
        return FileEncoding::utf8_bom;
    case ByteOrderMark::utf16le:
        return FileEncoding::utf16le;
    case ByteOrderMark::utf16be:
        return FileEncoding::utf16be;
    case ByteOrderMark::none:
        break;
    }
    // No mark maps to GBK.
    return FileEncoding::gbk;
}

size_t valid_utf8_prefix(std::string_view bytes) {
    // first_invalid_utf8 gives npos for valid text, and min turns that into the whole size.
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
        // A high bit in any byte of the stretch survives the OR; testing once per 4096-byte
        // stretch stops a non-ASCII file within the stretch that holds its first such byte.
        if (any & 0x8080808080808080ULL)
            return false;
    }
    return true;
}

FileEncoding detect_file_encoding(std::string_view bytes) {
    // No neighbour, and only the encoding is kept: the evidence and the stray count are dropped.
    return guess_file_encoding(bytes).encoding;
}

bool program_bytes_from_body(std::string_view body, FileEncoding encoding, std::string& bytes,
                             std::string& reason) {
    switch (encoding) {
    case FileEncoding::gbk:
        // GBK bytes are already the program's bytes and are copied unchanged.
        bytes.assign(body);
        return true;
    case FileEncoding::utf8:
    case FileEncoding::utf8_bom:
        utf8_to_program(body, bytes);
        return true;
    case FileEncoding::utf16le:
    case FileEncoding::utf16be:
        return utf16_to_program(body, encoding == FileEncoding::utf16le, bytes, reason);
    }
    return false;
}

bool program_bytes_from_file(std::string_view file, FileEncoding encoding, std::string& bytes,
                             std::string& reason) {
    const ByteOrderMark mark = byte_order_mark(file);
    // A mark is dropped only when it is the chosen encoding's own; a UTF-8 mark in a file read as
    // plain UTF-8, or any mark read as GBK, stays in the body.
    const bool own_mark = (mark == ByteOrderMark::utf8 && encoding == FileEncoding::utf8_bom) ||
                          (mark == ByteOrderMark::utf16le && encoding == FileEncoding::utf16le) ||
                          (mark == ByteOrderMark::utf16be && encoding == FileEncoding::utf16be);
    return program_bytes_from_body(own_mark ? file.substr(mark_length(mark)) : file, encoding,
                                   bytes, reason);
}

void append_file_bytes_from_program(std::string& out, std::string_view bytes, FileEncoding encoding,
                                    bool with_mark, size_t* stand_ins) {
    // The mark goes before any content, so a streaming caller asks for it only with its first
    // block.
    if (with_mark)
        out += byte_order_mark_text(mark_of(encoding));
    if (encoding == FileEncoding::gbk) {
        out.append(bytes);
        return;
    }
    const bool utf16 = is_utf16(encoding);
    const bool little_endian = encoding == FileEncoding::utf16le;
    // UTF-16 takes at least two bytes per input byte, so twice the input is reserved.
    out.reserve(out.size() + bytes.size() * (utf16 ? 2 : 1));
    for (size_t at = 0; at < bytes.size();) {
        if (utf16) {
            at += append_ascii_as_utf16(bytes, at, little_endian, out);
        } else {
            const size_t ascii = first_non_ascii(bytes.substr(at));
            out.append(bytes, at, ascii);
            at += ascii;
        }
        if (at == bytes.size())
            break;
        char32_t code_point = 0;
        at += program_character(bytes, at, code_point);
        if (stand_ins && is_stand_in(code_point))
            ++*stand_ins;
        if (utf16)
            append_utf16(out, code_point, little_endian);
        else if (is_stand_in(code_point))
            out += static_cast<char>(code_point - byte_stand_in_base);
        else
            append_utf8(out, code_point);
    }
}

std::string file_bytes_from_program(std::string_view bytes, FileEncoding encoding,
                                    size_t* stand_ins) {
    std::string out;
    // Always with the mark, into a fresh string.
    append_file_bytes_from_program(out, bytes, encoding, true, stand_ins);
    return out;
}

size_t stand_in_count(std::string_view bytes) {
    size_t count = 0;
    for (size_t at = first_non_ascii(bytes); at < bytes.size();) {
        char32_t code_point = 0;
        at += program_character(bytes, at, code_point);
        count += is_stand_in(code_point);
        at += first_non_ascii(bytes.substr(at));
    }
    return count;
}
