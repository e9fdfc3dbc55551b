#pragma once
// What a sync asks of a team's dictionary, whatever holds it: the PostgreSQL server
// (team_dictionary.h) or, in tests, memory. A sync pulls in a read-only snapshot and
// pushes in one short transaction made only when the team has not moved since.

#include "failure.h"
#include "sync_plan.h"

#include <cstdint>
#include <string>
#include <vector>

// What the connected role may do to the terms. A sync pushes additions with INSERT,
// changes with UPDATE and deletions (tombstones) only with DELETE, so a maintainer
// role is needed to take a term away from the team.
struct TeamRights {
    bool insert = false;
    bool update = false;
    bool remove = false;
    // Writers take the table lock, which asks for UPDATE or DELETE.
    bool can_write() const { return update || remove; }
};

class TeamStore {
public:
    virtual ~TeamStore() = default;
    // "host:port/database", as messages name it.
    virtual const std::string& server() const = 0;
    // What the role may do, and the team's own identity.
    virtual bool rights_and_team(TeamRights& rights, std::string& team, Failure& failure) = 0;
    // The final state of each 英文 changed after revision `since`, in the team's order,
    // with the head revision they reach and the newest revision of a tombstone purged.
    virtual bool pull(int64_t since, std::vector<TermChange>& changes, int64_t& head,
                      int64_t& purged, Failure& failure) = 0;
    // The terms the team holds now (tombstones left out).
    virtual bool live_terms(int64_t& count, Failure& failure) = 0;
    // The changes in one transaction, made only while the head is still `head`
    // (`moved` otherwise, nothing written); `new_head` what the head is then.
    virtual bool push_if_unmoved(int64_t head, const std::vector<TermChange>& changes, bool& moved,
                                 int64_t& new_head, Failure& failure) = 0;
    // The last resort of a sync the team keeps moving under: the write lock taken now
    // (its wait bounded) and held through the next pull to the end of the next push,
    // which then cannot find the team moved; a sync that stops between lets go of it.
    virtual bool hold_write_lock(Failure& failure) = 0;
};
