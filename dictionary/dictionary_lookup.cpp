#include "dictionary_lookup.h"

#include "file_operations.h"
#include "text_operations.h"

#include <functional>

void DictionaryIndex::reserve(size_t records) {
    entries_.reserve(records);
    // At most half full, so probe runs stay short.
    size_t slot_count = 16;
    while (slot_count < records * 2)
        slot_count *= 2;
    if (slot_count > slots_.size())
        rehash(slot_count);
}

namespace {

uint64_t hash_of(std::string_view english) {
    return std::hash<std::string_view>()(english);
}

uint64_t tag_of(uint64_t hash) {
    return hash >> 32;
}

uint32_t entry_of(uint64_t slot) {
    return static_cast<uint32_t>(slot);
}

} // namespace

void DictionaryIndex::rehash(size_t slot_count) {
    slots_.assign(slot_count, 0);
    for (size_t i = 0; i < entries_.size(); ++i) {
        const uint64_t hash = hash_of(entries_[i].english);
        slots_[slot_of(entries_[i].english, hash)] = tag_of(hash) << 32 | (i + 1);
    }
}

size_t DictionaryIndex::slot_of(std::string_view english, uint64_t hash) const {
    const size_t mask = slots_.size() - 1;
    const uint64_t tag = tag_of(hash);
    size_t slot = hash & mask;
    while (slots_[slot] != 0 &&
           (tag_of(slots_[slot]) != tag || entries_[entry_of(slots_[slot]) - 1].english != english))
        slot = (slot + 1) & mask;
    return slot;
}

void DictionaryIndex::add(std::string english, std::string chinese) {
    if ((entries_.size() + 1) * 2 > slots_.size())
        rehash(slots_.empty() ? 16 : slots_.size() * 2);
    const uint64_t hash = hash_of(english);
    const size_t slot = slot_of(english, hash);
    if (slots_[slot] != 0)
        return;
    entries_.push_back({std::move(english), std::move(chinese)});
    slots_[slot] = tag_of(hash) << 32 | entries_.size();
}

const std::string* DictionaryIndex::find(std::string_view english) const {
    if (slots_.empty())
        return nullptr;
    const uint64_t slot = slots_[slot_of(english, hash_of(english))];
    return slot == 0 ? nullptr : &entries_[entry_of(slot) - 1].chinese;
}

std::string lookup_translation(std::string_view term, const DictionaryIndex& index) {
    return std::string(lookup_translation(term, to_lower(std::string(term)), index));
}

std::string_view lookup_translation(std::string_view term, std::string_view key,
                                    const DictionaryIndex& index) {
    const std::string* chinese = index.find(key);
    if (chinese && !chinese->empty())
        return *chinese;
    return term;
}

const char* const missing_dictionary_message = "没找到数据库，请下载数据库。";

DictionaryLoad load_dictionary_index(const std::string& path, DictionaryIndex& index,
                                     std::string& error) {
    index = DictionaryIndex();
    // A directory is no missing file: table_open says what it is.
    if (!file_exists(path) && !is_directory(path))
        return DictionaryLoad::missing;
    DictionaryIndex loaded;
    {
        // Sizing the map first spares a large dictionary one rehash after another.
        DictionaryTable table;
        if (!table.table_open(path)) {
            error = table.error();
            return DictionaryLoad::unusable;
        }
        loaded.reserve(static_cast<size_t>(table.record_count()));
    }
    if (!read_dictionary(
            path,
            [&](std::string_view english, std::string_view chinese) {
                loaded.add(std::string(english), std::string(chinese));
            },
            &error))
        return DictionaryLoad::unusable;
    index = std::move(loaded);
    return DictionaryLoad::loaded;
}
