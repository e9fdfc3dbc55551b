/*
 * Each call connects afresh to the team dictionary at `uri`, then merges gathered records into it,
 * hands its records to a visitor, or builds a lookup index from them. A null connection or a
 * failed read, gather or server write returns false with `failure` filled, and `index` is assigned
 * only on success.
 */
#include "team_update.h"

#include "team_dictionary.h"

bool update_team_dictionary(const std::string& uri, const RecordGatherer& gather,
                            MergeSummary& summary, Failure& failure) {
    const std::unique_ptr<TeamDictionary> team = TeamDictionary::connect(uri, failure);
    std::vector<DictionaryEntry> records;
    if (!team || !team->read(records, failure))
        return false;
    RecordMerge merge(records);
    if (!gather(merge, failure))
        return false;
    summary = merge.summary();
    long added = 0;
    if (!team->add_missing(records, merge.first_added(), added, failure))
        return false;
    // `summary` was taken from the merge before the server write, so records the merge counted as
    // added but the server did not add move to `already`: merge 5 added and server 3 added gives
    // `already` plus 2 and `added` 3.
    summary.already += summary.added - added;
    summary.added = added;
    return true;
}

bool each_team_record(const std::string& uri, const DictionaryVisitor& take, Failure& failure) {
    const std::unique_ptr<TeamDictionary> team = TeamDictionary::connect(uri, failure);
    return team && team->each_record(take, failure);
}

bool load_team_index(const std::string& uri, DictionaryIndex& index, Failure& failure) {
    const std::unique_ptr<TeamDictionary> team = TeamDictionary::connect(uri, failure);
    std::vector<DictionaryEntry> records;
    // Room for exactly what the team holds: an index gains nothing later.
    if (!team ||
        !team->each_record(
            [&](std::string_view english, std::string_view chinese) {
                records.push_back({std::string(english), std::string(chinese)});
            },
            failure, DictionaryText::as_characters, [&](size_t count) { records.reserve(count); }))
        return false;
    index.assign(std::move(records));
    return true;
}
