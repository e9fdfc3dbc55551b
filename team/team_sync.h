#pragma once
// Sync of a local dictionary file with a team's dictionary (sync_plan.h decides what
// moves): the conflicts are written down first, then the team's side changes in one
// transaction, then the local file is replaced in one rename, then the sync point
// (sync_point.h). Killed at any moment, each side is whole, and the next sync
// completes the work: a change that reached one side only reads as that side's.

#include "failure.h"
#include "sync_report.h"

#include <string>
#include <vector>

// False, with the server or the file and the reason, when either side cannot be
// used; the local dictionary is then unchanged.
bool sync_with_team(const std::string& local_path, const std::string& uri, SyncOutcome& outcome,
                    Failure& failure);
