/*
 * Numbers section and key pairs by first arrival in a flat slot table whose numbers index keys_.
 */
#include "section_key_index.h"

#include <functional>

uint32_t SectionKeyIndex::hash_of(const SectionKey& key) {
    const std::hash<std::string_view> hash;
    return static_cast<uint32_t>(hash(key.key) * 31 + hash(key.section));
}

void SectionKeyIndex::reserve(size_t count) {
    keys_.reserve(count);
    slots_.reserve(count);
}

size_t SectionKeyIndex::add(const SectionKey& key) {
    // An equal stored pair returns its number; otherwise the push gives the offered keys_.size().
    const size_t number =
        slots_.claim(hash_of(key), keys_.size(), [&](size_t other) { return keys_[other] == key; });
    if (number != none)
        return number;
    keys_.push_back(key);
    return keys_.size() - 1;
}
