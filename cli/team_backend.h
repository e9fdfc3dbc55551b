#pragma once
// What the command-line tool does with a team's dictionary on a PostgreSQL server
// (team_dictionary.h). The server's client library, libpq, brings a dozen libraries
// with it and costs every start of a program that links it about 12 ms, most runs
// never touching a server: so only lochelper-team links it, and lochelper-cli hands
// a command whose --dict names a server over to lochelper-team beside it. Each
// program links one definition of team_backend().

#include "dictionary_lookup.h"
#include "dictionary_update.h"
#include "team_address.h"
#include "team_role.h"
#include "team_sync.h"

#include <string>
#include <vector>

struct TeamBackend {
    bool (*init)(const std::string& uri, bool& created, Failure& failure);
    bool (*grant)(const std::string& uri, TeamRole role, const std::string& member,
                  Failure& failure);
    bool (*update)(const std::string& uri, const RecordGatherer& gather, MergeSummary& summary,
                   Failure& failure);
    bool (*each_record)(const std::string& uri, const DictionaryVisitor& take, Failure& failure);
    bool (*load_index)(const std::string& uri, DictionaryIndex& index, Failure& failure);
    bool (*sync)(const std::string& local_path, const std::string& uri, const SyncOptions& options,
                 SyncOutcome& outcome, Failure& failure);
    bool (*purge)(const std::string& uri, int days, long& purged, Failure& failure);
};

// This program's way to a team's dictionary, or null when it has none.
const TeamBackend* team_backend();

// The program that has one, beside this one.
constexpr const char* team_program = "lochelper-team";
