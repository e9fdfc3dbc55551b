#pragma once
// Sync of a local dictionary file with a team's dictionary (sync_plan.h decides what
// moves), through the store that holds it (team_store.h), with no server library:
// the conflicts are written down first, then the team's side changes in one
// transaction, then the local file is replaced in one rename, then the sync point
// (sync_point.h). Killed at any moment, each side is whole, and the next sync
// completes the work: a change that reached one side only reads as that side's.

#include "failure.h"
#include "sync_report.h"
#include "team_store.h"

#include <chrono>
#include <string>
#include <vector>

struct SyncOptions {
    // Push deletions of more than mass_deletion_share of the team's live terms; without
    // it such a sync point is not trusted and the sync adds only.
    bool allow_mass_delete = false;
    // 英文 (GBK) whose local version, as the conflict file last lists it, replaces the
    // team's: 采用我的 done by the sync itself, so one program writes the dictionary.
    std::vector<std::string> take_local;
    // Pushes tried while the team may move under them (optimistic), and the longest
    // pause before the second: each pause is a random share of one that doubles from
    // try to try (up to two seconds), so fifty members who met at a push do not meet
    // again at the next. After them the team is held still for one more.
    int push_attempts = 6;
    std::chrono::milliseconds first_pause{40};
};

// The share of the team's live terms one sync may delete unasked (and at least
// mass_deletion_floor terms): more reads as a stale or foreign sync point.
constexpr double mass_deletion_share = 0.05;
constexpr long mass_deletion_floor = 10;

// False, with the server or the file and the reason, when either side cannot be
// used; the local dictionary is then unchanged. A sync point that is not the user's
// own file is removed and the sync goes on as never synced (additions only), said in
// the outcome's notes. A 英文 of take_local that the conflict file does not list is a
// failure before the team is asked to change anything.
bool sync_with_store(const std::string& local_path, TeamStore& team, const SyncOptions& options,
                     SyncOutcome& outcome, Failure& failure);
