#pragma once
// What tells two contents apart cheaply: their length and a 64-bit hash of their
// bytes. The window keeps the digest of what was last opened or saved, so whether
// a content would be lost is a comparison, not a flag that a later step forgets.

#include <functional>
#include <string_view>

struct ContentDigest {
    size_t size = 0;
    size_t hash = std::hash<std::string_view>()(std::string_view());
    bool operator==(const ContentDigest& other) const {
        return size == other.size && hash == other.hash;
    }
    bool operator!=(const ContentDigest& other) const { return !(*this == other); }
};

inline ContentDigest digest_of(std::string_view content) {
    return {content.size(), std::hash<std::string_view>()(content)};
}
