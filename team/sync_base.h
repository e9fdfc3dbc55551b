#pragma once
// The base of a sync (the terms both sides held at the last one) as it differs from
// the local dictionary. Nearly every term is the same on both sides, so only a flag
// is kept for those, and the base's own text only for the few that differ: ten
// million terms are not held twice.

#include "local_terms.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class SyncBase {
public:
    // The local terms must outlive this, unchanged.
    explicit SyncBase(const LocalTerms& local);
    // The base's next record, in its order; a later record of a 英文 was never the
    // term and is passed over.
    void add(std::string_view english, std::string_view chinese);
    // The base of a dictionary never synced.
    void clear();
    bool empty() const { return terms_ == 0; }

    // The term's 中文 in the base, or null when the base lacks the 英文.
    const std::string* find(std::string_view english) const;
    // Whether the base holds the 英文 of the local first record at `index` with the
    // same 中文.
    bool holds_the_same(size_t index) const { return same_[index]; }
    // The base's terms that the local side lacks, in the base's order.
    void each_missing_locally(const std::function<void(std::string_view english)>& take) const;
    // Every term: those the local side also has in its order, then the rest in the
    // base's.
    void each_term(const DictionaryVisitor& take) const;

private:
    const LocalTerms& local_;
    std::vector<bool> held_; // by local record
    std::vector<bool> same_; // by local record
    // The base's terms the local side lacks or holds with another 中文, in base order.
    std::vector<DictionaryEntry> others_;
    FirstRecordTable others_table_;
    size_t next_ = 0; // the local record after the last one found
    size_t terms_ = 0;
};
