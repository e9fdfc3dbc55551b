/*
 * Holds the out-of-line parts of the codec: telling and writing byte-order marks, and finding how
 * far a block may be read. first_non_ascii and first_utf16_fault narrow their search in stages:
 * sixty-four bytes a step under SSE2, then eight, then one unit or byte, so long plain stretches
 * cost little. utf8_whole_prefix and utf16_whole_prefix give the point where a block may be cut,
 * so a split sequence or pair waits for the next block. first_utf16_fault decodes with the
 * header's utf16_character only where a surrogate may stand.
 */
#include "unicode_codec.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::string_view utf8_mark = "\xEF\xBB\xBF";
constexpr std::string_view utf16le_mark = "\xFF\xFE";
constexpr std::string_view utf16be_mark = "\xFE\xFF";

unsigned char byte_at(std::string_view text, size_t at) {
    return static_cast<unsigned char>(text[at]);
}

bool starts_with(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool is_continuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Bytes that a sequence starting with `lead` takes, 0 for a byte that starts none.
size_t utf8_length(unsigned char lead) {
    return lead < 0x80                    ? 1
           : lead >= 0xC2 && lead <= 0xDF ? 2
           : lead >= 0xE0 && lead <= 0xEF ? 3
           : lead >= 0xF0 && lead <= 0xF4 ? 4
                                          : 0;
}

} // namespace

ByteOrderMark byte_order_mark(std::string_view start) {
    if (starts_with(start, utf8_mark))
        return ByteOrderMark::utf8;
    if (starts_with(start, utf16le_mark))
        return ByteOrderMark::utf16le;
    if (starts_with(start, utf16be_mark))
        return ByteOrderMark::utf16be;
    return ByteOrderMark::none;
}

size_t mark_length(ByteOrderMark mark) {
    return byte_order_mark_text(mark).size();
}

std::string_view byte_order_mark_text(ByteOrderMark mark) {
    switch (mark) {
    case ByteOrderMark::utf8:
        return utf8_mark;
    case ByteOrderMark::utf16le:
        return utf16le_mark;
    case ByteOrderMark::utf16be:
        return utf16be_mark;
    case ByteOrderMark::none:
        break;
    }
    return {};
}

// Three bytes always suffice to tell, so a start of three or more never waits. An empty start
// matches every mark and gives true; "\xEF\xBB" gives true, "\xEF\x41" false.
bool may_begin_mark(std::string_view start) {
    if (start.size() >= utf8_mark.size())
        return false;
    return starts_with(utf8_mark, start) || starts_with(utf16le_mark, start) ||
           starts_with(utf16be_mark, start);
}

size_t first_non_ascii(std::string_view text) {
    size_t at = 0;
#if defined(__SSE2__)
    // Every conversion walks its text with this: sixty-four bytes a step, the high bits
    // of four loads gathered at once.
    for (; at + 64 <= text.size(); at += 64) {
        const auto load = [&](size_t offset) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at + offset));
        };
        const __m128i any =
            _mm_or_si128(_mm_or_si128(load(0), load(16)), _mm_or_si128(load(32), load(48)));
        if (_mm_movemask_epi8(any) != 0)
            break;
    }
#endif
    // Resumes at the 64-byte block the SSE2 loop stopped at, or at 0 without SSE2; the mask tests
    // the high bit of all eight bytes at once, and the byte loop then finds the exact offset.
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

size_t utf8_whole_prefix(std::string_view text) {
    // Looks back at most three bytes for the last byte that is no continuation. Text ending in E4
    // B8 gives the size minus 2, since E4 needs three bytes and has two; a byte that starts no
    // sequence keeps the whole size.
    for (size_t back = 1; back <= 3 && back <= text.size(); ++back) {
        const unsigned char byte = byte_at(text, text.size() - back);
        if (is_continuation(byte))
            continue;
        const size_t length = utf8_length(byte);
        return length > back ? text.size() - back : text.size();
    }
    return text.size();
}

size_t utf16_whole_prefix(std::string_view text, bool little_endian) {
    // An odd last byte is dropped and a trailing high surrogate held back for its low half: with 7
    // bytes whose unit at byte 4 is a high surrogate, 4 is returned.
    size_t end = text.size() - text.size() % 2;
    if (end >= 2 && is_high_surrogate(utf16_unit(text, end - 2, little_endian)))
        end -= 2;
    return end;
}

namespace {

// Whether one of the four units in eight bytes may be a surrogate: its high byte is
// 0xD8..0xDF. Four units a step, since a whole file is checked before it is read.
bool may_hold_surrogate(const char* bytes, bool little_endian) {
    uint64_t word;
    std::memcpy(&word, bytes, 8);
    // Puts each unit's high byte in the low half of a 16-bit lane; lanes is then zero exactly
    // where that byte is D8..DF, and the subtract-and-mask test sets bit 15 of a lane that was
    // zero.
    const uint64_t high = (little_endian ? word >> 8 : word) & 0x00FF00FF00FF00FFULL;
    const uint64_t lanes = (high & 0x00F800F800F800F8ULL) ^ 0x00D800D800D800D8ULL;
    return ((lanes - 0x0001000100010001ULL) & ~lanes & 0x8000800080008000ULL) != 0;
}

// How many bytes from the start hold no surrogate, sixty-four bytes a step; the rest
// goes eight bytes a step.
size_t surrogate_free_prefix(std::string_view text, bool little_endian) {
    size_t at = 0;
#if defined(__SSE2__)
    const __m128i top_bits = _mm_set1_epi16(static_cast<short>(0xF800));
    const __m128i surrogate = _mm_set1_epi16(static_cast<short>(0xD800));
    const auto surrogates = [&](const char* from) {
        __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        // x86 loads read each lane little-endian, so big-endian units get their bytes swapped
        // before the top five bits are compared with 0xD800.
        if (!little_endian)
            units = _mm_or_si128(_mm_slli_epi16(units, 8), _mm_srli_epi16(units, 8));
        return _mm_cmpeq_epi16(_mm_and_si128(units, top_bits), surrogate);
    };
    for (; at + 64 <= text.size(); at += 64) {
        const char* from = text.data() + at;
        const __m128i any =
            _mm_or_si128(_mm_or_si128(surrogates(from), surrogates(from + 16)),
                         _mm_or_si128(surrogates(from + 32), surrogates(from + 48)));
        if (_mm_movemask_epi8(any) != 0)
            break;
    }
#endif
    return at;
}

} // namespace

size_t first_utf16_fault(std::string_view text, bool little_endian) {
    size_t at = surrogate_free_prefix(text, little_endian);
    while (at + 8 <= text.size() && !may_hold_surrogate(text.data() + at, little_endian))
        at += 8;
    while (at < text.size()) {
        // utf16_character advances by 2 or 4, so at returns to a multiple of eight after a pair
        // and the fast check can resume.
        if (at % 8 == 0 && at + 8 <= text.size() &&
            !may_hold_surrogate(text.data() + at, little_endian)) {
            at += 8;
            continue;
        }
        char32_t code_point = 0;
        const size_t length = utf16_character(text, at, little_endian, code_point);
        // A lone surrogate or an odd trailing byte gives 0: with 5 bytes, the unit at 4 lacks its
        // second byte and 4 is returned.
        if (length == 0)
            return at;
        at += length;
    }
    return std::string_view::npos;
}
