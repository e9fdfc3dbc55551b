#include "dictionary_update.h"

#include "file_operations.h"

bool update_dictionary(const std::string& path, const RecordGatherer& gather, MergeSummary& summary,
                       Failure& failure) {
    // Held from the read to the rename, so a change another writer makes in between
    // is not lost.
    DictionaryWriteLock lock;
    if (!lock.acquire(path, &failure))
        return false;
    const bool existed = file_exists(path);
    std::vector<DictionaryEntry> records;
    if (existed && !load_dictionary(path, records, &failure))
        return false;
    RecordMerge merge(records);
    if (!gather(merge, failure))
        return false;
    summary = merge.summary();
    if (existed && summary.added == 0)
        return true;
    return write_dictionary_file(lock, path, records, &failure);
}
