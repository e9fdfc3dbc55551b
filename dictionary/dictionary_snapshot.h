#pragma once
// What an editor loaded from a dictionary file, kept small: the file's stamp (its
// identity, size, time and SQLite's change counter) and hashes of every record.
// Later it tells whether another program changed the file since (an import or a
// harvest from the command line, say), and it is the common ancestor a save merges
// from (three_way_merge.h), so what that program wrote is kept.

#include "dictionary_table.h"
#include "file_stamp.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class DictionarySnapshot {
public:
    using RecordAt = std::function<DictionaryRecordView(size_t)>;

    struct Stamp;
    // The file's stamp as it is now.
    static Stamp stamp_of(const std::string& path);
    // After loading `count` records from a file whose stamp was `before` when the
    // loading began, so a write that lands during the loading still counts as a
    // change; a missing file is a snapshot of no records.
    void take(const Stamp& before, size_t count, const RecordAt& record);
    // Whether the file at path is not the one loaded, or was written since.
    bool changed_since(const std::string& path) const;
    const Stamp& stamp() const { return stamp_; }

    struct Stamp {
        FileStamp file;
        uint32_t change_counter = 0;
        bool operator==(const Stamp& other) const {
            return file == other.file && change_counter == other.change_counter;
        }
    };

    // A record loaded, as hashes: of the whole record and of its 英文 alone.
    struct Loaded {
        uint64_t record;
        uint64_t english;
        bool operator<(const Loaded& other) const { return record < other.record; }
    };
    // Sorted by the record's hash.
    const std::vector<Loaded>& loaded() const { return loaded_; }

private:
    Stamp stamp_;
    std::vector<Loaded> loaded_;
};

uint64_t record_hash(std::string_view english, std::string_view chinese);
uint64_t english_hash(std::string_view english);
