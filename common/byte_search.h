#pragma once
// Finding one byte in a short stretch of text, inlined. The passes look for "\n"
// and "&" in every line of a file, and a line is some forty bytes: there the call
// and set-up of the library's memchr cost more than the search itself. Sixteen
// bytes are compared at a time.

#include <cstddef>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The first `byte` in [from, end), or end.
inline const char* find_byte(const char* from, const char* end, char byte) {
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi8(byte);
    for (; end - from >= 16; from += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        const int mask = _mm_movemask_epi8(_mm_cmpeq_epi8(chunk, wanted));
        if (mask != 0)
            return from + __builtin_ctz(static_cast<unsigned>(mask));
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
