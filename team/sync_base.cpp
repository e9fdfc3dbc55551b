/*
 * Holds a sync base against the local first records: held_ marks base terms found locally, same_
 * those with equal 中文, and others_ keeps the base's own text for the rest. add takes the base in
 * its order; find and each_term read the three together.
 */
#include "sync_base.h"

SyncBase::SyncBase(const LocalTerms& local)
    : local_(local), held_(local.size()), same_(local.size()) {}

void SyncBase::add(std::string_view english, std::string_view chinese) {
    // A base keeps the local file's order but for the changes, so each term is first
    // looked for right after the last one found.
    const std::vector<DictionaryEntry>& records = local_.records();
    // When the guess is no first record or has another 英文, index_of finds the first record or
    // returns none.
    size_t at = next_;
    if (at >= records.size() || !local_.is_first(at) || records[at].english != english)
        at = local_.index_of(english);
    if (at != LocalTerms::none) {
        next_ = at + 1;
        // A later base record of an 英文 already seen is passed over.
        if (held_[at])
            return;
        held_[at] = true;
        ++terms_;
        same_[at] = records[at].chinese == chinese;
        if (same_[at])
            return;
    }
    // claim finds an 英文 already in others_, so only its first base record is kept.
    if (others_table_.claim(others_, english, others_.size()) != FirstRecordTable::none)
        return;
    others_.push_back({std::string(english), std::string(chinese)});
    // A term local holds was counted above.
    if (at == LocalTerms::none)
        ++terms_;
}

void SyncBase::clear() {
    held_.assign(held_.size(), false);
    same_.assign(same_.size(), false);
    others_.clear();
    others_table_ = FirstRecordTable();
    next_ = 0;
    terms_ = 0;
}

const std::string* SyncBase::find(std::string_view english) const {
    const size_t at = local_.index_of(english);
    if (at != LocalTerms::none && same_[at])
        return &local_.records()[at].chinese;
    // A local term the base lacks gets no look in others_.
    if (at != LocalTerms::none && !held_[at])
        return nullptr;
    const size_t other = others_table_.find(others_, english);
    return other == FirstRecordTable::none ? nullptr : &others_[other].chinese;
}

void SyncBase::each_missing_locally(const std::function<void(std::string_view)>& take) const {
    for (const DictionaryEntry& term : others_)
        if (local_.index_of(term.english) == LocalTerms::none)
            take(term.english);
}

void SyncBase::each_term(const DictionaryVisitor& take) const {
    const std::vector<DictionaryEntry>& records = local_.records();
    for (size_t i = 0; i < records.size(); ++i) {
        if (!held_[i])
            continue;
        // A held term whose 中文 differs takes the base's text from others_ through find.
        take(records[i].english, same_[i] ? std::string_view(records[i].chinese)
                                          : std::string_view(*find(records[i].english)));
    }
    // Terms held locally with another 中文 were visited in the loop above.
    for (const DictionaryEntry& term : others_)
        if (local_.index_of(term.english) == LocalTerms::none)
            take(term.english, term.chinese);
}
