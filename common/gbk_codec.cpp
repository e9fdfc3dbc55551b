#include "gbk_codec.h"

#include "byte_classes.h"
#include "gb18030_mapping.h"
#include "unicode_codec.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr char16_t cr_picture = 0x240D;
constexpr char16_t lf_picture = 0x240A;
constexpr char16_t nul_picture = 0x2400;
constexpr char16_t paragraph_separator = 0x2029;
constexpr char16_t line_separator = 0x2028;

// plain and editor keep every byte (see the header); characters writes U+F780..U+F7FF
// as the GB18030 characters they are, for text that never held the program's bytes.
enum class Mode { plain, editor, characters };

bool is_stand_in(char32_t c) {
    return c >= byte_stand_in_base + 0x80 && c <= byte_stand_in_base + 0xFF;
}

bool is_reserved(char32_t c, Mode mode) {
    if (is_stand_in(c))
        return true;
    if (mode == Mode::plain)
        return false;
    // A text document turns these into block breaks, or uses them as its own pictures of bytes.
    return c == paragraph_separator || c == line_separator || c == 0xFDD0 || c == 0xFDD1 ||
           c == cr_picture || c == lf_picture || c == nul_picture;
}

void append_code_point(std::u16string& out, char32_t cp) {
    if (cp > 0xFFFF) {
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (cp >> 10));
        out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
        out += static_cast<char16_t>(cp);
    }
}

// Only a lone surrogate, which is no character, has no bytes.
void append_encoded(std::string& out, char32_t cp) {
    if (cp < 0x80)
        out += static_cast<char>(cp);
    else if (is_stand_in(cp))
        out += static_cast<char>(cp - byte_stand_in_base);
    else if (!append_gb18030(out, cp))
        out += '?';
}

// Decodes one character at bytes[i] (a byte >= 0x80). Returns how many bytes it took.
size_t decode_high(std::string_view bytes, size_t i, Mode mode, std::u16string& out) {
    const auto byte_at = [&](size_t k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char lead = byte_at(i);
    if (is_gbk_lead(lead) && i + 1 < bytes.size()) {
        const unsigned char second = byte_at(i + 1);
        if (is_gbk_trail(second)) {
            const char32_t c = gb18030_two_byte(lead, second);
            if (c != 0 && !is_reserved(c, mode)) {
                append_code_point(out, c);
                return 2;
            }
        } else if (is_four_byte_digit(second) && i + 3 < bytes.size() &&
                   is_gbk_lead(byte_at(i + 2)) && is_four_byte_digit(byte_at(i + 3))) {
            const unsigned char code[4] = {lead, second, byte_at(i + 2), byte_at(i + 3)};
            const char32_t c = gb18030_four_byte(code);
            if (c != 0 && !is_reserved(c, mode)) {
                append_code_point(out, c);
                return 4;
            }
        }
    }
    out += static_cast<char16_t>(byte_stand_in_base + lead);
    return 1;
}

// ASCII is most of a language file, and a text of a million lines has tens of
// millions of characters: runs of it go into the editor's text sixteen bytes at a
// time, and out of it eight units at a time.

// How many bytes from `from` are ASCII that the mode keeps as they are: all of it,
// but CR, LF and NUL in the editor.
size_t literal_byte_run(std::string_view bytes, size_t from, Mode mode) {
    const bool editor = mode == Mode::editor;
    const auto stops = [editor](unsigned char b) {
        return b >= 0x80 || (editor && (b == '\r' || b == '\n' || b == 0));
    };
    // Chinese text stops at once: no block is read for it.
    if (stops(static_cast<unsigned char>(bytes[from])))
        return 0;
    size_t i = from;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i nul = _mm_setzero_si128();
    for (; i + 16 <= bytes.size(); i += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + i));
        int stopping = _mm_movemask_epi8(chunk);
        if (editor)
            stopping |= _mm_movemask_epi8(
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, cr), _mm_cmpeq_epi8(chunk, lf)),
                             _mm_cmpeq_epi8(chunk, nul)));
        if (stopping != 0)
            return i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(stopping))) - from;
    }
#endif
    while (i < bytes.size() && !stops(static_cast<unsigned char>(bytes[i])))
        ++i;
    return i - from;
}

void append_widened(std::u16string& out, std::string_view ascii) {
    const size_t start = out.size();
    out.resize(start + ascii.size());
    char16_t* to = out.data() + start;
    for (const char byte : ascii)
        *to++ = static_cast<char16_t>(byte);
}

// line_breaks counts the CR LF pairs before bytes and is advanced past them.
std::u16string decode(std::string_view bytes, Mode mode, size_t& line_breaks) {
    std::u16string out;
    out.reserve(bytes.size());
    size_t i = 0;
    const size_t n = bytes.size();
    while (i < n) {
        if (const size_t run = literal_byte_run(bytes, i, mode)) {
            append_widened(out, bytes.substr(i, run));
            i += run;
            continue;
        }
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        if (b >= 0x80) {
            i += decode_high(bytes, i, mode, out);
            continue;
        }
        // What the run stopped at in the editor: CR, LF or NUL.
        if (b == '\r' && i + 1 < n && bytes[i + 1] == '\n') {
            ++line_breaks;
            out += line_breaks % editor_lines_per_block == 0 ? u'\n' : line_separator;
            i += 2;
            continue;
        }
        out += b == '\r' ? cr_picture : b == '\n' ? lf_picture : nul_picture;
        ++i;
    }
    return out;
}

// How many units of text from `from` are ASCII written as they are: all of it, but
// LF in the editor.
size_t literal_unit_run(std::u16string_view text, size_t from, Mode mode) {
    const bool editor = mode == Mode::editor;
    const auto stops = [editor](char16_t unit) {
        return unit >= 0x80 || (editor && unit == u'\n');
    };
    if (stops(text[from]))
        return 0;
    size_t i = from;
#if defined(__SSE2__)
    const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
    const __m128i lf = _mm_set1_epi16('\n');
    for (; i + 8 <= text.size(); i += 8) {
        __m128i chunk;
        std::memcpy(&chunk, text.data() + i, sizeof chunk);
        // All ones in a lane whose unit is past ASCII, or LF in the editor.
        __m128i stopping = _mm_cmpeq_epi16(_mm_and_si128(chunk, high), _mm_setzero_si128());
        stopping = _mm_xor_si128(stopping, _mm_set1_epi16(-1));
        if (editor)
            stopping = _mm_or_si128(stopping, _mm_cmpeq_epi16(chunk, lf));
        const int mask = _mm_movemask_epi8(stopping);
        if (mask != 0)
            return i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask))) / 2 - from;
    }
#endif
    while (i < text.size() && !stops(text[i]))
        ++i;
    return i - from;
}

// ASCII units as bytes, eight at a time.
void narrow(char* to, std::u16string_view ascii) {
    size_t i = 0;
#if defined(__SSE2__)
    for (; i + 8 <= ascii.size(); i += 8) {
        __m128i chunk;
        std::memcpy(&chunk, ascii.data() + i, sizeof chunk);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(to + i), _mm_packus_epi16(chunk, chunk));
    }
#endif
    for (; i < ascii.size(); ++i)
        to[i] = static_cast<char>(ascii[i]);
}

// Bytes gathered and appended to a string a few thousand at a time, instead of one
// append for each character.
class GatheredBytes {
public:
    explicit GatheredBytes(std::string& out) : out_(out) {}
    ~GatheredBytes() { flush(); }
    GatheredBytes(const GatheredBytes&) = delete;
    GatheredBytes& operator=(const GatheredBytes&) = delete;

    static constexpr size_t capacity = 4096;
    // Where `count` bytes (at most capacity) can be written; wrote() says they were.
    char* room(size_t count) {
        if (count > capacity - used_)
            flush();
        return buffer_ + used_;
    }
    void wrote(size_t count) { used_ += count; }
    void put(std::string_view bytes) {
        std::memcpy(room(bytes.size()), bytes.data(), bytes.size());
        wrote(bytes.size());
    }
    void flush() {
        out_.append(buffer_, used_);
        used_ = 0;
    }

private:
    std::string& out_;
    char buffer_[capacity];
    size_t used_ = 0;
};

void encode_into(std::string& out, std::u16string_view text, Mode mode) {
    GatheredBytes gathered(out);
    std::string character; // the bytes of one character past ASCII
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        if (const size_t run = literal_unit_run(text, i, mode)) {
            const size_t step = std::min(run, GatheredBytes::capacity);
            narrow(gathered.room(step), text.substr(i, step));
            gathered.wrote(step);
            i += step - 1;
            continue;
        }
        // What the run stopped at: a character past ASCII, or LF in the editor.
        char32_t c = text[i];
        if (mode == Mode::editor) {
            if (c == u'\n' || c == paragraph_separator || c == line_separator) {
                gathered.put("\r\n");
                continue;
            }
            if (c == cr_picture || c == lf_picture || c == nul_picture) {
                gathered.put(c == cr_picture   ? "\r"
                             : c == lf_picture ? "\n"
                                               : std::string_view("\0", 1));
                continue;
            }
        }
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        character.clear();
        if (mode == Mode::characters && is_stand_in(c))
            append_gb18030(character, c);
        else
            append_encoded(character, c);
        gathered.put(character);
    }
}

std::string encode(std::u16string_view text, Mode mode) {
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    encode_into(out, text, mode);
    return out;
}

} // namespace

std::u16string decode_gbk(const std::string& bytes) {
    size_t line_breaks = 0;
    return decode(bytes, Mode::plain, line_breaks);
}
std::string encode_gbk(const std::u16string& text) {
    return encode(text, Mode::plain);
}
std::u16string editor_text_from_bytes(const std::string& bytes) {
    size_t line_breaks = 0;
    return decode(bytes, Mode::editor, line_breaks);
}
std::u16string editor_text_from_bytes(std::string_view bytes, size_t& line_breaks) {
    return decode(bytes, Mode::editor, line_breaks);
}
std::string bytes_from_editor_text(const std::u16string& text) {
    return encode(text, Mode::editor);
}
void append_bytes_from_editor_text(std::string& bytes, std::u16string_view text) {
    encode_into(bytes, text, Mode::editor);
}

// A lone surrogate is no character: it is stored as U+FFFD.
std::string utf8_from_utf16(const std::u16string& text) {
    std::string out;
    out.reserve(text.size() * 3);
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        char32_t c = text[i];
        if (is_high_surrogate(c) && i + 1 < n && is_low_surrogate(text[i + 1])) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (is_surrogate(c)) {
            c = replacement_character;
        }
        append_utf8(out, c);
    }
    return out;
}

// A byte that starts no valid sequence is read as U+FFFD, one byte at a time.
std::u16string utf16_from_utf8(const std::string& utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        char32_t c = 0;
        const size_t length = utf8_sequence(utf8, i, c);
        append_code_point(out, length == 0 ? replacement_character : c);
        i += length == 0 ? 1 : length;
    }
    return out;
}

std::string utf8_from_gbk(const std::string& bytes) {
    return utf8_from_utf16(decode_gbk(bytes));
}
std::string gbk_from_utf8(const std::string& utf8) {
    return encode_gbk(utf16_from_utf8(utf8));
}

std::string gb18030_characters_from_utf8(const std::string& utf8) {
    return encode(utf16_from_utf8(utf8), Mode::characters);
}
