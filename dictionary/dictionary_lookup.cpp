/*
 * Builds and queries the in-memory index. load_dictionary_index checks the file and sizes a vector
 * from the table's record count. It then reads every record as characters and hands the vector to
 * DictionaryIndex::assign, which lets FirstRecordTable map each English term to its first record.
 * Lookups fold the term to lower case and fall back to the term itself when no record matches or
 * the 中文 is empty.
 */
#include "dictionary_lookup.h"

#include "file_operations.h"
#include "text_operations.h"

void DictionaryIndex::reserve(size_t records) {
    entries_.reserve(records);
    firsts_.reserve(records);
}

void DictionaryIndex::add(std::string english, std::string chinese) {
    // The record is appended at entries_.size(), the position passed to claim, only when claim
    // returns none; otherwise it is dropped.
    if (firsts_.claim(entries_, english, entries_.size()) == FirstRecordTable::none)
        entries_.push_back({std::move(english), std::move(chinese)});
}

void DictionaryIndex::assign(std::vector<DictionaryEntry> records) {
    entries_ = std::move(records);
    // The table is replaced before claim_all, so no position from the old records survives.
    firsts_ = FirstRecordTable();
    firsts_.claim_all(entries_);
}

std::string lookup_translation(std::string_view term, const DictionaryIndex& index) {
    return std::string(lookup_translation(term, to_lower(std::string(term)), index));
}

std::string_view lookup_translation(std::string_view term, std::string_view key,
                                    const DictionaryIndex& index) {
    const std::string* chinese = index.find(key);
    // An empty 中文 on the first record still wins the lookup but yields the term: "Save" whose
    // first record has an empty 中文 returns "Save", never a later record's text.
    if (chinese && !chinese->empty())
        return *chinese;
    return term;
}

const char* const missing_dictionary_message = "没找到数据库，请下载数据库。";

DictionaryLoad load_dictionary_index(const std::string& path, DictionaryIndex& index,
                                     Failure& failure) {
    // Cleared first, so every return other than loaded leaves an empty index, including a read
    // that fails partway.
    index = DictionaryIndex();
    // A directory is no missing file: table_open says what it is.
    if (!file_exists(path) && !is_directory(path))
        return DictionaryLoad::missing;
    std::vector<DictionaryEntry> records;
    {
        // Sized first, so a large dictionary is not copied as the records grow.
        DictionaryTable table;
        // The table is opened only to count its records and goes out of scope at the brace, before
        // read_dictionary opens the file again.
        if (!table.table_open(path)) {
            failure = table.failure();
            return DictionaryLoad::unusable;
        }
        records.reserve(static_cast<size_t>(table.record_count()));
    }
    if (!read_dictionary(
            path,
            [&](std::string_view english, std::string_view chinese) {
                records.push_back({std::string(english), std::string(chinese)});
            },
            &failure, DictionaryText::as_characters))
        return DictionaryLoad::unusable;
    index.assign(std::move(records));
    return DictionaryLoad::loaded;
}
