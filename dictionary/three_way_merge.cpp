#include "three_way_merge.h"

#include <algorithm>
#include <unordered_map>

namespace {

using Loaded = DictionarySnapshot::Loaded;

// Takes one record of `records` equal to `hash` that is not yet taken; false when
// every one is. `taken` runs beside `records`, which are sorted by hash.
bool take_equal(const std::vector<Loaded>& records, std::vector<bool>& taken, uint64_t hash) {
    auto at = std::lower_bound(records.begin(), records.end(), Loaded{hash, 0});
    for (; at != records.end() && at->record == hash; ++at) {
        const auto index = static_cast<size_t>(at - records.begin());
        if (!taken[index]) {
            taken[index] = true;
            return true;
        }
    }
    return false;
}

// The records of the file now, found by hash; each position is used once, the
// first in file order first.
class FileRecords {
public:
    FileRecords(std::vector<DictionaryEntry>& now, const std::vector<Loaded>& loaded)
        : now_(now), used_(now.size(), false), was_loaded_(now.size(), false) {
        std::vector<bool> taken(loaded.size(), false);
        for (size_t i = 0; i < now.size(); ++i) {
            const uint64_t hash = record_hash(now[i].english, now[i].chinese);
            by_record_[hash].push_back(i);
            by_english_[english_hash(now[i].english)].push_back(i);
            was_loaded_[i] = take_equal(loaded, taken, hash);
        }
    }
    // A record as loaded that the file still holds, or npos.
    size_t unchanged(uint64_t record) { return first_free(by_record_, record, true); }
    // A record of that 英文 the file has changed or added since loading, or npos.
    size_t changed(uint64_t english) { return first_free(by_english_, english, false); }
    bool holds(const DictionaryEntry& entry) const {
        return by_record_.count(record_hash(entry.english, entry.chinese)) > 0;
    }
    void remove(size_t at) { removed_.push_back(at); }
    void replace(size_t at, const DictionaryEntry& entry) { now_[at] = entry; }
    void append(const DictionaryEntry& entry) { appended_.push_back(entry); }

    std::vector<DictionaryEntry> result() {
        std::vector<bool> gone(now_.size(), false);
        for (const size_t at : removed_)
            gone[at] = true;
        std::vector<DictionaryEntry> merged;
        merged.reserve(now_.size() + appended_.size());
        for (size_t i = 0; i < now_.size(); ++i)
            if (!gone[i])
                merged.push_back(std::move(now_[i]));
        for (DictionaryEntry& entry : appended_)
            merged.push_back(std::move(entry));
        return merged;
    }

private:
    using Positions = std::unordered_map<uint64_t, std::vector<size_t>>;
    size_t first_free(const Positions& positions, uint64_t hash, bool loaded) {
        const auto found = positions.find(hash);
        if (found == positions.end())
            return npos;
        for (const size_t at : found->second)
            if (!used_[at] && was_loaded_[at] == loaded) {
                used_[at] = true;
                return at;
            }
        return npos;
    }

public:
    static constexpr size_t npos = static_cast<size_t>(-1);

private:
    std::vector<DictionaryEntry>& now_;
    std::vector<bool> used_;
    std::vector<bool> was_loaded_;
    Positions by_record_;
    Positions by_english_;
    std::vector<size_t> removed_;
    std::vector<DictionaryEntry> appended_;
};

} // namespace

std::vector<DictionaryEntry>
merge_changes(const DictionarySnapshot& snapshot, const std::vector<DictionaryEntry>& editor,
              std::vector<DictionaryEntry> now,
              const std::function<bool(const SaveConflict&)>& keep_mine) {
    const std::vector<Loaded>& loaded = snapshot.loaded();
    // The editor's records that were loaded as they are; the rest are its own.
    std::vector<bool> kept(loaded.size(), false);
    std::vector<const DictionaryEntry*> added;
    for (const DictionaryEntry& entry : editor)
        if (!take_equal(loaded, kept, record_hash(entry.english, entry.chinese)))
            added.push_back(&entry);
    // Loaded records the editor no longer holds, by 英文, in the loaded order.
    std::unordered_map<uint64_t, std::vector<size_t>> gone_by_english;
    for (size_t i = 0; i < loaded.size(); ++i)
        if (!kept[i])
            gone_by_english[loaded[i].english].push_back(i);

    FileRecords file(now, loaded);
    // A new record with the 英文 of one gone is that record changed.
    for (const DictionaryEntry* entry : added) {
        const auto gone = gone_by_english.find(english_hash(entry->english));
        if (gone == gone_by_english.end() || gone->second.empty()) {
            if (!file.holds(*entry))
                file.append(*entry);
            continue;
        }
        const Loaded& was = loaded[gone->second.front()];
        kept[gone->second.front()] = true;
        gone->second.erase(gone->second.begin());
        const size_t unchanged = file.unchanged(was.record);
        if (unchanged != FileRecords::npos) {
            file.replace(unchanged, *entry);
            continue;
        }
        const size_t theirs = file.changed(was.english);
        SaveConflict conflict{*entry, std::nullopt};
        if (theirs != FileRecords::npos)
            conflict.theirs = now[theirs];
        if (!keep_mine(conflict))
            continue;
        if (theirs != FileRecords::npos)
            file.replace(theirs, *entry);
        else
            file.append(*entry);
    }
    // What is still gone was deleted in the editor: gone from the file too, if it
    // is there as loaded.
    for (size_t i = 0; i < loaded.size(); ++i) {
        if (kept[i])
            continue;
        const size_t unchanged = file.unchanged(loaded[i].record);
        if (unchanged != FileRecords::npos)
            file.remove(unchanged);
    }
    return file.result();
}

FileChanges changes_since(const DictionarySnapshot& loaded,
                          const std::vector<DictionaryEntry>& now) {
    std::vector<uint64_t> present;
    present.reserve(now.size());
    for (const DictionaryEntry& entry : now)
        present.push_back(record_hash(entry.english, entry.chinese));
    std::sort(present.begin(), present.end());
    // Both sorted by the record's hash: one walk pairs equal records off.
    FileChanges changes;
    auto before = loaded.loaded().begin();
    auto after = present.begin();
    while (before != loaded.loaded().end() || after != present.end()) {
        if (after == present.end() ||
            (before != loaded.loaded().end() && before->record < *after)) {
            ++changes.disappeared;
            ++before;
        } else if (before == loaded.loaded().end() || *after < before->record) {
            ++changes.appeared;
            ++after;
        } else {
            ++before;
            ++after;
        }
    }
    return changes;
}
