#pragma once
// A few changes made in the dictionary file itself, in one SQLite transaction whose
// rollback journal makes them all or none: for a sync that brings a few terms into a
// large dictionary, where writing the whole file again would cost most of its time.
// The records keep their order: a changed record stays where it stands, a new one
// comes last, as a whole write of the changed list would put them.

#include "dictionary_write_lock.h"
#include "failure.h"

#include <cstdint>
#include <string>
#include <vector>

struct RowEdit {
    enum class Kind { change, remove, append };
    Kind kind = Kind::change;
    int64_t row = 0;     // the record's rowid (read_dictionary_rows), for change and remove
    std::string english; // GBK, for append
    std::string chinese; // GBK, for change and append
};

// Under the write lock the caller holds. False, with the path and the reason; the
// file is then as it was.
bool edit_dictionary_rows(const DictionaryWriteLock& held, const std::string& path,
                          const std::vector<RowEdit>& edits, Failure* failure = nullptr);
