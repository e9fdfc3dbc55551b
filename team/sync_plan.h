#pragma once
// What one sync does, decided from three views of the dictionary by 英文: the base
// (the records both sides held at the last sync), the local dictionary now, and
// what the team changed since. A term changed on one side only goes to the other;
// changed on both sides to different ends, it is a conflict: the team's version
// stays and the local one is listed, never dropped. The first record of a 英文 is
// the term, as the lookup reads it. Every list keeps file order: local changes in
// the local file's order then deletions in the base's, team changes in the team's.
// No I/O here; texts are GBK.

#include "dictionary_table.h"
#include "local_terms.h"
#include "sync_base.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// A term's state after a change: its 中文, or deleted.
struct TermChange {
    std::string english;
    std::string chinese;
    bool deleted = false;
};

enum class ChangeKind { added, changed, deleted };

struct SyncConflict {
    std::string english;
    TermChange team;  // what stays
    TermChange local; // what the local side had made of it
};

// The 中文 a conflict shows for one side, UTF-8: a deleted term is "（已删除）".
std::string conflict_side_text(const TermChange& side);

struct SyncCounts {
    long added = 0;
    long changed = 0;
    long deleted = 0;
    long total() const { return added + changed + deleted; }
    void count(ChangeKind kind) {
        ++(kind == ChangeKind::added ? added : kind == ChangeKind::changed ? changed : deleted);
    }
};

struct SyncPlan {
    std::vector<TermChange> push;       // local changes the team lacks
    std::vector<ChangeKind> push_kinds; // what each of push is to the team
    SyncCounts pushed;                  // push, by kind
    SyncCounts pulled;                  // team changes the local side lacks, conflicts too
    std::vector<SyncConflict> conflicts;
    // What turns the local dictionary as read into the one after the sync
    // (apply_term_changes), in order; a writer may make them in place.
    std::vector<TermChange> to_local;
    // What turns the base into the team's terms once the pull is done.
    std::vector<TermChange> to_base;
    // Into an empty dictionary: to_local holds the team's live terms, the whole
    // dictionary after the sync; to_base is left empty, the base becomes the same.
    bool first_sync = false;
    // 英文 whose later records hold a 中文 other than the first's: the first record is
    // the term, and only it syncs; the others stay local, and the sync says so.
    std::vector<std::string> unsynced_records;
};

// team_changes: the final state of each 英文 the team changed since the base, in
// the team's order, one a 英文.
// The two dictionaries are only read: a million terms are not copied for a plan
// that a moved team may make again.
SyncPlan plan_sync(const SyncBase& base, const LocalTerms& local,
                   std::vector<TermChange> team_changes);
// The same from the base's records in its order.
SyncPlan plan_sync(const std::vector<DictionaryEntry>& base,
                   const std::vector<DictionaryEntry>& local, std::vector<TermChange> team_changes);

// The terms of `records` with the changes made, deletions taking every record of a
// 英文 away, a new 英文 appended: the base once pushed changes reached the team.
// `changes` holds each 英文 once.
void apply_term_changes(std::vector<DictionaryEntry>& records,
                        const std::vector<TermChange>& changes);

// The local records with a sync's changes made, as apply_term_changes makes them,
// read where they are: a list of the kept records' places, not a copy of ten
// million records. The records and the changes must outlive it and its result.
class ChangedRecords {
public:
    ChangedRecords(const LocalTerms& local, const std::vector<TermChange>& changes);
    DictionaryRecords records() const;

private:
    const LocalTerms& local_;
    std::vector<uint32_t> kept_; // places of the records that stay, in order
    // A kept first record's new 中文, by its place among the kept.
    std::unordered_map<size_t, const std::string*> changed_;
    std::vector<const TermChange*> appended_;
};

// The base once a sync is done, term by term to `take`: the base's terms with the
// team's changes (`pulled`) and then the pushed ones made, each 英文 in its last
// state; a new 英文 follows the base's terms, in the changes' order.
void each_synced_term(const SyncBase& base, const std::vector<TermChange>& pulled,
                      const std::vector<TermChange>& pushed, const DictionaryVisitor& take);
