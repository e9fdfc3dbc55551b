#pragma once
// Copying a short stretch of bytes without a call. The passes copy each line a few
// times, and a line is some forty bytes: there the library's memcpy, reached through
// the dynamic linker's table, costs more than the copy. Two loads of one width that
// overlap in the middle cover every length from that width to twice it.

#include <cstddef>
#include <cstring>

namespace byte_copy_detail {

template <size_t width> inline void copy_overlapping(char* to, const char* from, size_t n) {
    char head[width];
    char tail[width];
    std::memcpy(head, from, width);
    std::memcpy(tail, from + n - width, width);
    std::memcpy(to, head, width);
    std::memcpy(to + n - width, tail, width);
}

} // namespace byte_copy_detail

// Copies n bytes, n at most 64, from `from` to `to`; the two must not overlap.
inline void copy_short_bytes(char* to, const char* from, size_t n) {
    using byte_copy_detail::copy_overlapping;
    if (n >= 32) {
        copy_overlapping<32>(to, from, n);
    } else if (n >= 16) {
        copy_overlapping<16>(to, from, n);
    } else if (n >= 8) {
        copy_overlapping<8>(to, from, n);
    } else if (n >= 4) {
        copy_overlapping<4>(to, from, n);
    } else {
        for (size_t i = 0; i < n; ++i)
            to[i] = from[i];
    }
}

// Copies n bytes from `from` to `to`; the two must not overlap.
inline void copy_bytes(char* to, const char* from, size_t n) {
    if (n > 64)
        std::memcpy(to, from, n);
    else
        copy_short_bytes(to, from, n);
}
