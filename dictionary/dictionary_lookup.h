#pragma once
// The dictionary as the translation pass consults it: read once per pass into a
// hash table, so a lookup costs the same for ten records as for a million.

#include "dictionary_table.h"
#include "first_record_table.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// 英文 -> 中文, GBK bytes, stored as the table holds them: no case folding, no
// trimming. The first record of each 英文 decides, even when its 中文 is empty,
// exactly as a scan of the table from its first record would.
class DictionaryIndex {
public:
    // Keeps the record unless an earlier one has the same 英文.
    void add(std::string english, std::string chinese);
    // Every record of a table at once, in table order, replacing what the index held;
    // a later record with the same 英文 as an earlier one is held but never found.
    void assign(std::vector<DictionaryEntry> records);
    // The 中文 of the first record whose 英文 equals english byte for byte, or
    // nullptr when none does.
    const std::string* find(std::string_view english) const {
        const size_t first = firsts_.find(entries_, english);
        return first == FirstRecordTable::none ? nullptr : &entries_[first].chinese;
    }
    // How many different 英文 the index finds.
    size_t size() const { return firsts_.size(); }
    void reserve(size_t records);

private:
    std::vector<DictionaryEntry> entries_; // the records, in table order
    FirstRecordTable firsts_;
};

// The translation of a term: the 中文 of the first record whose 英文 equals the
// term turned to lower case (ASCII only), when that 中文 is not empty. Otherwise
// the term itself, exactly as passed in.
std::string lookup_translation(std::string_view term, const DictionaryIndex& index);
// The same without a copy, for a caller that has the key (the term in lower case)
// at hand: the result views the index or the term.
std::string_view lookup_translation(std::string_view term, std::string_view key,
                                    const DictionaryIndex& index);

// What a caller shows when no dictionary file lies at the path (UTF-8).
extern const char* const missing_dictionary_message; // "没找到数据库，请下载数据库。"

enum class DictionaryLoad {
    loaded,
    missing,  // no file at the path: show missing_dictionary_message
    unusable, // a file is there but is no usable dictionary: failure says why
};

// Reads the dictionary file at path into index, replacing what it held. On
// unusable, failure says why and index is empty.
DictionaryLoad load_dictionary_index(const std::string& path, DictionaryIndex& index,
                                     Failure& failure);
