/*
 * Hides behind DictionaryStore whether a dictionary is a local file or a team's server.
 * dictionary_store_named picks the class once from the name. Each call then goes either to the
 * file functions with the path or to the team backend with the URI. The server store looks the
 * backend up on every call, so a missing backend shows up as a failure at first use, not at
 * construction.
 */
#include "dictionary_store.h"

#include "dictionary_location.h"
#include "file_operations.h"
#include "team_address.h"
#include "team_backend.h"

namespace {

class FileStore : public DictionaryStore {
public:
    explicit FileStore(std::string path) : path_(std::move(path)) {}

    DictionaryLoad load_index(DictionaryIndex& index, Failure& failure) const override {
        return load_dictionary_index(path_, index, failure);
    }
    DictionaryLoad export_to(const std::string& file, ExportSummary& summary,
                             Failure& failure) const override {
        // The result is missing only when the path is neither a file nor a directory, so the
        // caller can print how to make a dictionary; any export failure is unusable.
        if (!file_exists(path_) && !is_directory(path_))
            return DictionaryLoad::missing;
        return export_dictionary(path_, file, summary, failure) ? DictionaryLoad::loaded
                                                                : DictionaryLoad::unusable;
    }
    bool update(const RecordGatherer& gather, MergeSummary& summary,
                Failure& failure) const override {
        return update_dictionary(path_, gather, summary, failure);
    }

private:
    std::string path_;
};

// Through lochelper-team: a program without libpq says so at the first use.
class ServerStore : public DictionaryStore {
public:
    explicit ServerStore(std::string uri) : uri_(std::move(uri)) {}

    DictionaryLoad load_index(DictionaryIndex& index, Failure& failure) const override {
        const TeamBackend* backend = server_backend(failure);
        // A server dictionary is never missing: no backend and a failed load both come back as
        // unusable.
        return backend && backend->load_index(uri_, index, failure) ? DictionaryLoad::loaded
                                                                    : DictionaryLoad::unusable;
    }
    DictionaryLoad export_to(const std::string& file, ExportSummary& summary,
                             Failure& failure) const override {
        const TeamBackend* backend = server_backend(failure);
        // Written as the rows come from the server: ten million are never held.
        return backend && export_each(
                              [&](const DictionaryVisitor& take, Failure& reading) {
                                  return backend->each_record(uri_, take, reading);
                              },
                              file, summary, failure)
                   ? DictionaryLoad::loaded
                   : DictionaryLoad::unusable;
    }
    bool update(const RecordGatherer& gather, MergeSummary& summary,
                Failure& failure) const override {
        const TeamBackend* backend = server_backend(failure);
        return backend && backend->update(uri_, gather, summary, failure);
    }

private:
    std::string uri_;
};

} // namespace

std::unique_ptr<DictionaryStore> dictionary_store_named(const std::string& name) {
    // Any name that names_a_server rejects becomes a file path, whatever it looks like.
    if (names_a_server(name))
        return std::make_unique<ServerStore>(name);
    return std::make_unique<FileStore>(name);
}

std::unique_ptr<DictionaryStore> dictionary_store_of(const CommandLine& command_line) {
    // The path is resolved first, so with no --dict the default dictionary is prepared before the
    // store is chosen.
    return dictionary_store_named(dictionary_path_of(command_line));
}
