#pragma once
// Sync of a local dictionary file with a team's dictionary (sync_plan.h decides what
// moves): the conflicts are written down first, then the team's side changes in one
// transaction, then the local file is replaced in one rename, then the sync point
// (sync_point.h). Killed at any moment, each side is whole, and the next sync
// completes the work: a change that reached one side only reads as that side's.

#include "failure.h"
#include "sync_plan.h"

#include <string>
#include <vector>

struct SyncOutcome {
    SyncCounts pulled;
    SyncCounts pushed;
    std::vector<SyncConflict> conflicts;
    std::string conflict_file; // where the conflicts were added, when there were any
    // Local changes the role may not push; they stay local changes for a later sync.
    long not_pushed = 0;
    std::string server;
};

// False, with the server or the file and the reason, when either side cannot be
// used; the local dictionary is then unchanged.
bool sync_with_team(const std::string& local_path, const std::string& uri, SyncOutcome& outcome,
                    Failure& failure);

// Where the conflicts of syncing the dictionary at a path are kept: UTF-8 text, one
// conflict a line as "英文<TAB>团队的中文<TAB>本地的中文", a deleted term as "（已删除）".
std::string conflict_file_path(const std::string& local_path);
