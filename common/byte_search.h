#pragma once
// Finding one byte in a short stretch of text, inlined. The passes look for "\n"
// and "&" in every line of a file, and a line is some forty bytes: there the call
// and set-up of the library's memchr cost more than the search itself. Sixteen
// bytes are compared at a time.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The first `byte` in [from, end), or end.
inline const char* find_byte(const char* from, const char* end, char byte) {
#if defined(__SSE2__)
    if (end - from >= 16) {
        const __m128i wanted = _mm_set1_epi8(byte);
        const auto found = [&](const char* at) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, wanted)));
        };
        for (; end - from >= 16; from += 16)
            if (const unsigned mask = found(from))
                return from + __builtin_ctz(mask);
        if (from == end)
            return end;
        // The rest within the last sixteen bytes, whose first ones were looked at already
        // and hold no `byte`: one more load instead of a byte at a time.
        const unsigned mask = found(end - 16);
        return mask != 0 ? end - 16 + __builtin_ctz(mask) : end;
    }
#endif
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    // Eight bytes a word: the lowest byte flagged is the first that equals `byte`.
    constexpr uint64_t ones = 0x0101010101010101ULL;
    for (; end - from >= 8; from += 8) {
        uint64_t word;
        std::memcpy(&word, from, 8);
        const uint64_t differ = word ^ (ones * static_cast<unsigned char>(byte));
        const uint64_t equal = (differ - ones) & ~differ & (ones << 7);
        if (equal != 0)
            return from + __builtin_ctzll(equal) / 8;
    }
#endif
    for (; from < end; ++from)
        if (*from == byte)
            return from;
    return end;
}

// The same on a view: the index of the first `byte` at or after `from`, or npos.
inline size_t find_byte(std::string_view text, char byte, size_t from = 0) {
    if (from >= text.size())
        return std::string_view::npos;
    const char* const end = text.data() + text.size();
    const char* const found = find_byte(text.data() + from, end, byte);
    return found == end ? std::string_view::npos : static_cast<size_t>(found - text.data());
}

// Calls visit(at) for every `byte` in [from, end), in order. Sixty-four bytes are
// compared at a time into one mask, so a file's line ends are found by touching each
// byte once, however short its lines.
template <typename Visit>
inline void each_byte(const char* from, const char* end, char byte, Visit visit) {
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi8(byte);
    const auto found = [&](const char* at) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        return static_cast<uint64_t>(
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, wanted))));
    };
    for (; end - from >= 64; from += 64) {
        uint64_t mask =
            found(from) | found(from + 16) << 16 | found(from + 32) << 32 | found(from + 48) << 48;
        for (; mask != 0; mask &= mask - 1)
            visit(from + __builtin_ctzll(mask));
    }
#endif
    for (; from < end; ++from)
        if (*from == byte)
            visit(from);
}
