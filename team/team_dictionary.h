#pragma once
// A team's dictionary on a PostgreSQL server, named by a libpq connection URI
// ("postgresql://host/db?..."; a password comes from ~/.pgpass or the environment
// as libpq reads them, TLS as sslmode says). One table holds the records in the
// order they were added, the first of a term being the one the lookup takes, with
// who changed each last and when; a deleted record stays as a tombstone. Writers
// add only terms the team lacks, in one transaction each, so two translators
// importing at once never give one term twice. Every value travels as a query
// parameter or through COPY, never inside SQL text.

#include "dictionary_table.h"
#include "failure.h"
#include "sync_plan.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "team_role.h"
#include "team_store.h"
#include "team_sync.h"

typedef struct pg_conn PGconn;

class TeamDictionary : public TeamStore {
public:
    // Connects; null with "<server>: <reason>", the password never shown.
    static std::unique_ptr<TeamDictionary> connect(const std::string& uri, Failure& failure);
    ~TeamDictionary() override;
    TeamDictionary(const TeamDictionary&) = delete;
    TeamDictionary& operator=(const TeamDictionary&) = delete;

    // Creates the tables and indexes in a database that has none of them; on one made
    // before, changes nothing (`created` false). A database whose tables another
    // program made is refused.
    bool init(bool& created, Failure& failure);
    // Gives an existing role the rights of `role`, run by the tables' owner.
    bool grant(TeamRole role, const std::string& member, Failure& failure);
    // Every record that is not deleted, in the order they were added, in the program's
    // bytes as a dictionary file's reader gives them (dictionary_table.h).
    bool read(std::vector<DictionaryEntry>& records, Failure& failure,
              DictionaryText text = DictionaryText::as_stored);
    // The same, each record handed to `take` as it comes, none kept; `counted`, when
    // given, is first told how many are coming.
    bool each_record(const DictionaryVisitor& take, Failure& failure,
                     DictionaryText text = DictionaryText::as_stored,
                     const std::function<void(size_t)>& counted = {});
    // Adds the records (GBK) from index `from` on whose 英文 the team lacks now, the
    // first of each 英文, in their order, in one transaction; `added` says how many
    // went in.
    bool add_missing(const std::vector<DictionaryEntry>& records, size_t from, long& added,
                     Failure& failure);

    // The store a sync uses (team_store.h): the pull in a read-only snapshot, no lock
    // taken; the push in one short transaction under the table lock, so the plan
    // between them holds nothing on the server.
    const std::string& server() const override { return server_; }
    bool rights_and_team(TeamRights& rights, std::string& team, Failure& failure) override;
    bool pull(int64_t since, std::vector<TermChange>& changes, int64_t& head, int64_t& purged,
              Failure& failure) override;
    bool live_terms(int64_t& count, Failure& failure) override;
    bool push_if_unmoved(int64_t head, const std::vector<TermChange>& changes, bool& moved,
                         int64_t& new_head, Failure& failure) override;
    bool hold_write_lock(Failure& failure) override;
    // Removes the tombstones of terms deleted more than `days` days ago (a maintainer's
    // right: the server refuses others, and refuses removing a live term).
    bool purge(int days, long& purged, Failure& failure);

private:
    // Sends rows by COPY; row(i, out) appends the i-th row without its line break.
    bool copy_in(const char* command, size_t rows,
                 const std::function<void(size_t, std::string&)>& row);
    explicit TeamDictionary(PGconn* connection);
    // Fails with the server's message, as "<server>: <reason>".
    bool fail_here(Failure& failure, const std::string& reason) const;
    bool fail_from_server(Failure& failure) const;
    // Checks that the tables are this program's: false with the reason otherwise.
    bool check_tables(Failure& failure);
    // Makes the trigger that stamps every write, when the connected role owns the
    // tables.
    bool stamp_changes(Failure& failure);
    bool changes_since(int64_t revision, std::vector<TermChange>& changes, Failure& failure);
    bool push(const std::vector<TermChange>& changes, Failure& failure);
    bool head_revision(int64_t& head, Failure& failure);
    bool purge_horizon(int64_t& purged, Failure& failure);
    // The table lock for writing, waited for within the connection's lock_timeout;
    // a wait that runs out fails as "团队词典正忙…".
    bool take_write_lock(Failure& failure);
    void rollback();

    PGconn* connection_;
    std::string server_;
    bool has_purge_ = false; // the table the purge horizon is kept in (check_tables)
    bool holding_ = false;   // inside the transaction hold_write_lock began
};

// A sync (team_sync.h) with the team's dictionary at `uri`.
bool sync_with_team(const std::string& local_path, const std::string& uri,
                    const SyncOptions& options, SyncOutcome& outcome, Failure& failure);
