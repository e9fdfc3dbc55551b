#pragma once
// What a sync tells the user: the summary line; the conflict file kept beside the
// local dictionary, UTF-8, one conflict a line as "英文<TAB>团队的中文<TAB>本地的中文"
// (conflict_side_text) after a heading line, with tabs, line breaks and backslashes
// escaped as COPY escapes them and a 中文 that reads "（已删除）" written "\（已删除）", so
// only a deleted side reads as one; and the report (sync --report), the versioned
// record dictedit reads instead of messages:
//   lexiro-sync-report 1
//   server<TAB>SERVER
//   pulled<TAB>ADDED<TAB>CHANGED<TAB>DELETED
//   pushed<TAB>ADDED<TAB>CHANGED<TAB>DELETED
//   not-pushed<TAB>COUNT                 local changes the role may not push
//   conflict-file<TAB>PATH               when there were conflicts
//   note<TAB>TEXT                        one a note
//   conflict<TAB>英文<TAB>TEAM<TAB>团队的中文<TAB>LOCAL<TAB>本地的中文
// TEAM and LOCAL are "term" or "deleted" (the 中文 beside "deleted" is empty); texts
// UTF-8 in COPY's escapes. A reader skips lines of kinds it does not know.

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

// Replaces the file in one step; false with the path and the reason.
bool write_sync_report(const std::string& path, const SyncOutcome& outcome, Failure& failure);
// False, with the path and the reason, for a file that cannot be read or is not a
// report of a version this program reads.
bool read_sync_report(const std::string& path, SyncOutcome& outcome, Failure& failure);

std::string conflict_file_path(const std::string& local_path);
// Adds the conflicts to the file, so no earlier sync's are lost.
bool keep_conflicts(const std::string& path, const std::vector<SyncConflict>& conflicts,
                    Failure& failure);
// The conflicts the file lists, in its order, GBK as a plan gives them, a deleted side
// with `deleted` set.
std::vector<SyncConflict> listed_conflicts(const std::string& path);
