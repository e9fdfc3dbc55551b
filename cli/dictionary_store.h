#pragma once
// The dictionary a command reads or grows, chosen once from its name: a file, or a
// team's dictionary on a server (team_backend.h). The commands ask the store, never
// the name.

#include "command_line.h"
#include "dictionary_exchange.h"
#include "dictionary_lookup.h"
#include "dictionary_update.h"

#include <memory>
#include <string>

class DictionaryStore {
public:
    virtual ~DictionaryStore() = default;
    // loaded; missing (no file there: show missing_dictionary_text); unusable, with
    // the reason.
    virtual DictionaryLoad load_index(DictionaryIndex& index, Failure& failure) const = 0;
    virtual DictionaryLoad export_to(const std::string& file, ExportSummary& summary,
                                     Failure& failure) const = 0;
    // Adds the gathered records: a file is made when there is none.
    virtual bool update(const RecordGatherer& gather, MergeSummary& summary,
                        Failure& failure) const = 0;
};

// The store a name stands for: a postgresql:// URI or a file's path.
std::unique_ptr<DictionaryStore> dictionary_store_named(const std::string& name);

// The store of the command's dictionary (dictionary_path_of).
std::unique_ptr<DictionaryStore> dictionary_store_of(const CommandLine& command_line);
