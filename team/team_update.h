#pragma once
// What the dictionary commands do with a team's dictionary: read it, record by
// record or whole for a lookup, or add records to it the way a dictionary file
// gains them (record_merge.h), the team's present records deciding what is
// already known.

#include "dictionary_lookup.h"
#include "dictionary_update.h"

#include <string>
#include <vector>

// False, with "团队词典 <server>: <reason>", when the server cannot be used or gather
// fails; then nothing is added. A record another writer added meanwhile counts as
// already there.
bool update_team_dictionary(const std::string& uri, const RecordGatherer& gather,
                            MergeSummary& summary, Failure& failure);

// The team's records in the order they were added, GBK, each handed to `take` as
// it comes from the server.
bool each_team_record(const std::string& uri, const DictionaryVisitor& take, Failure& failure);

// The lookup index of the team's records, as load_dictionary_index gives a file's.
bool load_team_index(const std::string& uri, DictionaryIndex& index, Failure& failure);
