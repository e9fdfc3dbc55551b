#include "dictionary_update.h"

#include "file_operations.h"

#include <cerrno>

namespace {

bool replace_dictionary_file(const std::string& path, const std::vector<DictionaryEntry>& records,
                             std::string& error) {
    const std::string partial = path + ".partial";
    if (!write_dictionary_file(partial, records, &error))
        return false;
    if (!rename_file(partial, path)) {
        error = system_error_text(path, errno);
        delete_file(partial);
        return false;
    }
    sync_directory_of(path);
    return true;
}

} // namespace

bool update_dictionary(const std::string& path, const RecordGatherer& gather, MergeSummary& summary,
                       std::string& error) {
    const bool existed = file_exists(path);
    std::vector<DictionaryEntry> records;
    if (existed && !load_dictionary(path, records, &error))
        return false;
    RecordMerge merge(records);
    if (!gather(merge, error))
        return false;
    summary = merge.summary();
    if (existed && summary.added == 0)
        return true;
    return replace_dictionary_file(path, records, error);
}
