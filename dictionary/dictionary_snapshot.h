#pragma once
// What an editor loaded from a dictionary file, kept small: the file's stamp (its
// identity, size, time and SQLite's change counter) and a hash of every record.
// Later it tells whether another program changed the file since (an import or a
// harvest from the command line, say) and which records that program added, so a
// save can keep them instead of writing over them.

#include "dictionary_table.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class DictionarySnapshot {
public:
    using RecordAt = std::function<DictionaryRecordView(size_t)>;

    // Right after loading `count` records from path; a missing file is a snapshot
    // of no records.
    void take(const std::string& path, size_t count, const RecordAt& record);
    // Whether the file at path is not the one loaded, or was written since.
    bool changed_since(const std::string& path) const;
    // Of the records the file holds now, those it did not hold when loaded (as
    // many of each as are new), in file order.
    std::vector<DictionaryEntry> added_since(const std::vector<DictionaryEntry>& now) const;

    struct Stamp {
        bool exists = false;
        uint64_t device = 0, inode = 0, size = 0;
        int64_t modified_seconds = 0, modified_nanoseconds = 0;
        uint32_t change_counter = 0;
        bool operator==(const Stamp& other) const;
    };

private:
    Stamp stamp_;
    std::vector<uint64_t> hashes_; // sorted, one per record loaded
};
