#pragma once
// What a sync tells the user, and how dictedit reads it back from lochelper-cli:
// the summary line, and the conflict file kept beside the local dictionary, UTF-8,
// one conflict a line as "英文<TAB>团队的中文<TAB>本地的中文" (conflict_side_text)
// after a heading line, with tabs, line breaks and backslashes escaped.

#include "failure.h"
#include "sync_plan.h"

#include <string>
#include <string_view>
#include <vector>

struct SyncOutcome {
    SyncCounts pulled;
    SyncCounts pushed;
    std::vector<SyncConflict> conflicts;
    std::string conflict_file; // where the conflicts were added, when there were any
    // Local changes the role may not push; they stay local changes for a later sync.
    long not_pushed = 0;
    std::string server;
    // What the sync decided that the user should know (UTF-8, one line each): a sync
    // point not trusted, a mass deletion held back.
    std::vector<std::string> notes;
};

// "pulled 1 added, 0 changed, 2 deleted; pushed 0 added, 1 changed, 0 deleted"
std::string sync_counts_text(const SyncOutcome& outcome);
// The counts back from a text that holds that line; false when none does.
bool read_sync_counts(std::string_view text, SyncCounts& pulled, SyncCounts& pushed);

std::string conflict_file_path(const std::string& local_path);
// Adds the conflicts to the file, so no earlier sync's are lost.
bool keep_conflicts(const std::string& path, const std::vector<SyncConflict>& conflicts,
                    Failure& failure);
// The conflicts the file lists, from the `first`-th on (0 is the first after the
// heading), GBK as a plan gives them, a deleted side with `deleted` set.
std::vector<SyncConflict> listed_conflicts(const std::string& path, size_t first = 0);
