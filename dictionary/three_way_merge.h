#pragma once
// A save that keeps what another program wrote to the dictionary since the editor
// loaded it: the editor's own changes since loading (records added, changed or
// deleted) are applied to the dictionary as it is now. A record the editor changed
// that the file also changed or deleted since is a conflict, settled one by one by
// the caller. One change never gives two records, and a record deleted on either
// side never comes back unless the editor changed it and keeps its change.
//
// A change is a record of the loaded ones no longer in the editor paired with a new
// one of the same 英文 (its 中文 changed); any other record gone is deleted, any
// other new one added.

#include "dictionary_snapshot.h"
#include "dictionary_table.h"

#include <functional>
#include <optional>
#include <vector>

// A record the editor changed that the file changed or deleted since loading.
struct SaveConflict {
    DictionaryEntry mine;                  // as the editor has it
    std::optional<DictionaryEntry> theirs; // as the file has it now; none when deleted
};

// What another program did to the file since loading, by records: how many are there
// now that were not loaded, and how many loaded are there no more (a 中文 changed
// counts once in each).
struct FileChanges {
    long appeared = 0;
    long disappeared = 0;
};
FileChanges changes_since(const DictionarySnapshot& loaded,
                          const std::vector<DictionaryEntry>& now);

// The records to save, in the order of `now` with the editor's additions (and kept
// changes of records deleted there) after them. `keep_mine` is asked for each
// conflict, in the editor's order, and says whether the editor's record wins.
std::vector<DictionaryEntry>
merge_changes(const DictionarySnapshot& loaded, const std::vector<DictionaryEntry>& editor,
              std::vector<DictionaryEntry> now,
              const std::function<bool(const SaveConflict&)>& keep_mine);
