#pragma once
// Finding one byte in a short stretch of text, inlined. The passes look for "\n"
// and "&" in every line of a file, and a line is some forty bytes: there the call
// and set-up of the library's memchr cost more than the search itself. Sixteen
// bytes are compared at a time.

#include <algorithm>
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

#if defined(__SSE2__)
// A line of 16 to 64 bytes seen as masks, bit i for byte i, for the passes that
// look for a few bytes in every line: up to four loads, the last ending at the
// line's end, so nothing past the line is read and no byte is looked at one by one.
class ShortLineMasks {
public:
    static constexpr size_t shortest = 16;
    static constexpr size_t longest = 64;

    // Always four loads, a short line's overlapping: a line's length then decides no
    // branch, and a byte seen twice sets the same bit.
    explicit ShortLineMasks(std::string_view line) {
        for (size_t i = 0; i < 4; ++i) {
            offsets_[i] = std::min(16 * i, line.size() - 16);
            chunks_[i] =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(line.data() + offsets_[i]));
        }
    }
    // The line's bytes at `to` (64 bytes of room), from the loads already made.
    void store_to(char* to) const {
        for (size_t i = 0; i < 4; ++i)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + offsets_[i]), chunks_[i]);
    }
    // Where the byte is.
    uint64_t of(char byte) const {
        const __m128i wanted = _mm_set1_epi8(byte);
        return gathered([&](__m128i chunk) { return _mm_cmpeq_epi8(chunk, wanted); });
    }
    // Where the bytes from `first` to `last` are (unsigned, at most 127 apart).
    uint64_t in_range(char first, char last) const {
        const __m128i low = _mm_set1_epi8(first);
        const __m128i span = _mm_set1_epi8(static_cast<char>(last - first));
        return gathered([&](__m128i chunk) {
            const __m128i shifted = _mm_sub_epi8(chunk, low);
            return _mm_cmpeq_epi8(_mm_min_epu8(shifted, span), shifted);
        });
    }
    // Where the ASCII letters are: (b | 0x20) - 'a' is below 26 for both cases only.
    uint64_t letters() const {
        const __m128i lower_case = _mm_set1_epi8(0x20);
        const __m128i a = _mm_set1_epi8('a');
        const __m128i span = _mm_set1_epi8(25);
        return gathered([&](__m128i chunk) {
            const __m128i folded = _mm_sub_epi8(_mm_or_si128(chunk, lower_case), a);
            return _mm_cmpeq_epi8(_mm_min_epu8(folded, span), folded);
        });
    }

private:
    template <typename Compare> uint64_t gathered(Compare compare) const {
        uint64_t mask = 0;
        for (size_t i = 0; i < 4; ++i)
            mask |=
                static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(compare(chunks_[i]))))
                << offsets_[i];
        return mask;
    }

    __m128i chunks_[4];
    size_t offsets_[4];
};
#endif
