#pragma once
// The local dictionary's records as a sync reads them, with where the first record
// of each 英文 is: only the first is the term, as the lookup reads it.

#include "dictionary_table.h"
#include "first_record_table.h"

#include <string_view>
#include <vector>

class LocalTerms {
public:
    static constexpr size_t none = FirstRecordTable::none;

    // The records stay with the caller, unchanged while this is used.
    explicit LocalTerms(const std::vector<DictionaryEntry>& records)
        : records_(records), first_(table_.claim_all(records)) {}
    const std::vector<DictionaryEntry>& records() const { return records_; }
    size_t size() const { return records_.size(); }
    bool is_first(size_t index) const { return first_[index]; }
    // The index of the 英文's first record, or none.
    size_t index_of(std::string_view english) const { return table_.find(records_, english); }

private:
    const std::vector<DictionaryEntry>& records_;
    FirstRecordTable table_;
    std::vector<bool> first_;
};
