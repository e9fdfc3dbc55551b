#include "team_sync.h"

#include "dictionary_row_edits.h"
#include "file_operations.h"
#include "file_stamp.h"
#include "gbk_codec.h"
#include "row_numbers.h"
#include "sync_base.h"
#include "sync_point.h"
#include "team_store.h"

#include <algorithm>
#include <random>
#include <set>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <unordered_set>

namespace {

// The longest a pause between two pushes grows to.
constexpr std::chrono::milliseconds longest_pause{2000};

// A random share of the pause before try `attempt` (from 1), which doubles each time.
void pause_before_retry(const SyncOptions& options, int attempt) {
    const auto limit = std::min<std::chrono::milliseconds>(
        longest_pause, options.first_pause * (1 << std::min(attempt - 1, 10)));
    if (limit.count() <= 0)
        return;
    static std::mt19937 random(std::random_device{}());
    std::this_thread::sleep_for(std::chrono::milliseconds(
        std::uniform_int_distribution<long>(0, static_cast<long>(limit.count()))(random)));
}

// Whether the plan deletes no more of the team's live terms than one sync may unasked;
// when it would, `mass` is set and the outcome says why.
bool deletes_few_enough(TeamStore& team, const SyncPlan& plan, SyncOutcome& outcome, bool& mass,
                        Failure& failure) {
    mass = false;
    const long deleting = static_cast<long>(
        std::count(plan.push_kinds.begin(), plan.push_kinds.end(), ChangeKind::deleted));
    if (deleting < mass_deletion_floor)
        return true;
    int64_t live = 0;
    if (!team.live_terms(live, failure))
        return false;
    if (static_cast<double>(deleting) <= mass_deletion_share * static_cast<double>(live))
        return true;
    mass = true;
    outcome.notes.push_back("这次同步要删除团队词典的 " + std::to_string(deleting) +
                            " 个词条（现有 " + std::to_string(live) +
                            " 个），同步点不可信（过旧，或来自别处）：当作从未同步过合并，"
                            "没有删除；确要删除请加 --allow-mass-delete");
    return true;
}

// Live terms as the dictionary writer takes them; they must outlive the result.
DictionaryRecords records_of_changes(const std::vector<TermChange>& terms) {
    return {terms.size(), [&terms](size_t i) {
                return DictionaryRecordView{terms[i].english, terms[i].chinese};
            }};
}

// The local versions the conflict file last lists for `chosen`, made again in `local`.
bool take_local_versions(const std::string& local_path, const std::vector<std::string>& chosen,
                         std::vector<DictionaryEntry>& local, Failure& failure) {
    const std::string path = conflict_file_path(local_path);
    const std::vector<SyncConflict> listed = listed_conflicts(path);
    std::vector<TermChange> changes;
    for (const std::string& english : chosen) {
        const auto last = std::find_if(listed.rbegin(), listed.rend(),
                                       [&](const SyncConflict& c) { return c.english == english; });
        if (last == listed.rend())
            return fail(&failure, path,
                        "没有记下“" + utf8_from_gbk(english) +
                            "”的本地版本，无法采用；两边都没有改动");
        changes.push_back({english, last->local.chinese, last->local.deleted});
    }
    apply_term_changes(local, changes);
    return true;
}

// After a purge the team's whole state is pulled: a term of the base it no longer
// holds in any form was deleted there and its tombstone purged since.
void add_purged_deletions(const SyncBase& base, std::vector<TermChange>& team_changes) {
    std::unordered_set<std::string_view> held;
    held.reserve(team_changes.size());
    for (const TermChange& change : team_changes)
        held.insert(change.english);
    std::vector<TermChange> gone;
    base.each_term([&](std::string_view english, std::string_view) {
        if (!held.count(english))
            gone.push_back({std::string(english), {}, true});
    });
    team_changes.insert(team_changes.end(), gone.begin(), gone.end());
}

// How many records the dictionary holds, to make room for them once; 0 when it
// cannot tell.
size_t record_count_of(const std::string& path) {
    DictionaryTable table;
    return table.table_open(path) ? static_cast<size_t>(table.record_count()) : 0;
}

// The 英文 whose second or later records did not sync, the first few named.
std::string unsynced_records_note(const std::vector<std::string>& english) {
    constexpr size_t named = 3;
    std::string names;
    for (size_t i = 0; i < english.size() && i < named; ++i)
        names += (i == 0 ? "“" : "”、“") + utf8_from_gbk(english[i]);
    return std::to_string(english.size()) + " 个英文有第二条记录，中文与第一条不同：" + names +
           (english.size() > named ? "”等" : "”") +
           "；团队词典里只有第一条，改第二条不会同步，请在 dictedit 里合并成一条";
}

// At most this many changes are made in the local file itself; more rewrite it.
constexpr size_t in_place_changes = 10000;

// The changes that turn the records as read into the synced ones (as
// apply_term_changes makes them), as edits of the file's rows: a changed term's first
// record, every record of a deleted one, a new one appended in the changes' order.
std::vector<RowEdit> row_edits(const std::vector<DictionaryEntry>& records, const RowNumbers& rows,
                               const std::vector<TermChange>& changes) {
    std::unordered_map<std::string_view, std::vector<int64_t>> rows_of;
    for (const TermChange& change : changes)
        rows_of.emplace(change.english, std::vector<int64_t>{});
    for (size_t i = 0; i < records.size(); ++i) {
        const auto found = rows_of.find(records[i].english);
        if (found != rows_of.end())
            found->second.push_back(rows[i]);
    }
    std::vector<RowEdit> edits;
    for (const TermChange& change : changes) {
        const std::vector<int64_t>& held = rows_of.at(change.english);
        if (change.deleted) {
            for (const int64_t row : held)
                edits.push_back({RowEdit::Kind::remove, row, {}, {}});
        } else if (!held.empty()) {
            edits.push_back({RowEdit::Kind::change, held.front(), {}, change.chinese});
        } else {
            edits.push_back({RowEdit::Kind::append, 0, change.english, change.chinese});
        }
    }
    return edits;
}

bool may_push(const TeamRights& rights, ChangeKind kind) {
    if (kind == ChangeKind::added)
        return rights.insert;
    if (kind == ChangeKind::changed)
        return rights.update;
    return rights.remove;
}

} // namespace

bool sync_with_store(const std::string& local_path, TeamStore& team, const SyncOptions& options,
                     SyncOutcome& outcome, Failure& failure) {
    outcome = SyncOutcome{};
    const std::string point_path = sync_point_path(local_path);
    SyncPoint point;
    const std::string distrust = sync_point_distrust(point_path);
    if (!distrust.empty()) {
        if (!delete_file(point_path))
            return fail(&failure, point_path, distrust + "，也无法删除；请删除它后再同步");
        outcome.notes.push_back(point_path + ": " + distrust +
                                "，不可信，已删除：当作从未同步过合并，只增不删");
    } else if (!read_sync_point_header(point_path, point, failure)) {
        return false;
    }
    // No lock while the team is asked: the file is read once and written only if it is
    // still what was read.
    const FileStamp read_stamp = file_stamp(local_path);
    const std::string dictionary = sync_point_dictionary(local_path);
    TeamRights rights;
    std::string team_id;
    if (!team.rights_and_team(rights, team_id, failure))
        return false;
    outcome.server = team.server();
    // The local file as the last sync left it, and the team unmoved since: nothing to
    // do, found without reading either the file or the terms of the sync point.
    const bool untouched = distrust.empty() && options.take_local.empty() && point.local.exists &&
                           point.local == read_stamp && point.dictionary == dictionary &&
                           point.team == team_id;
    if (untouched) {
        std::vector<TermChange> team_changes;
        int64_t head = 0;
        int64_t purged = 0;
        if (!team.pull(point.revision, team_changes, head, purged, failure))
            return false;
        if (team_changes.empty() && purged <= point.revision)
            return true;
    }
    std::vector<DictionaryEntry> local;
    RowNumbers local_rows; // each record's rowid, for a change made in place
    // Room made once: ten million records are not moved as the vector grows.
    if (read_stamp.exists)
        local.reserve(record_count_of(local_path));
    if (read_stamp.exists &&
        !read_dictionary_rows(
            local_path,
            [&](int64_t row, std::string_view english, std::string_view chinese) {
                local.push_back({std::string(english), std::string(chinese)});
                local_rows.push_back(row);
            },
            &failure))
        return false;

    if (!options.take_local.empty() &&
        !take_local_versions(local_path, options.take_local, local, failure))
        return false;

    // A sync point of another team's dictionary, or of another local dictionary, says
    // nothing of this pair: the two sides then meet as if never synced.
    const bool other_dictionary = !point.dictionary.empty() && point.dictionary != dictionary;
    if (other_dictionary)
        outcome.notes.push_back(point_path + ": 同步点属于另一个词典（" + point.dictionary +
                                "），不可信：当作从未同步过合并，只增不删");
    const bool same_team = point.team == team_id && !other_dictionary;
    const LocalTerms local_terms(local);
    // The base is read against the local terms: only where they differ is it held.
    SyncBase base(local_terms);
    if (same_team &&
        !read_sync_point(
            point_path, point,
            [&](std::string_view english, std::string_view chinese) { base.add(english, chinese); },
            failure))
        return false;
    // Another sync that ended in between leaves a sync point newer than the terms read,
    // and the terms it brought would pass for local deletions: nothing is pushed.
    if (same_team && file_stamp(local_path) != read_stamp)
        return fail(&failure, local_path,
                    "同步时词典被另一个程序改动，两边都没有改动；请再同步一次");
    int64_t since = same_team ? point.revision : 0;
    SyncPlan plan;
    std::vector<TermChange> pushing;
    int64_t head = 0;
    bool afresh = false; // all the team's terms pulled, past a purge
    std::set<std::string> conflicts_kept;
    bool holding = false;
    for (int attempt = 0;; ++attempt) {
        if (attempt > options.push_attempts)
            return fail(&failure, "团队词典 " + team.server(),
                        "其他成员一直在写入，试了 " + std::to_string(attempt) +
                            " 次都没能上传；两边都没有改动，请稍后再同步一次");
        // The team moved under every push so far: this time it is held still, the
        // others waiting (a bounded wait) for one short pull, plan and push.
        if (attempt == options.push_attempts && !holding) {
            if (!team.hold_write_lock(failure))
                return false;
            holding = true;
        }
        std::vector<TermChange> team_changes;
        int64_t purged = 0;
        if (!team.pull(since, team_changes, head, purged, failure))
            return false;
        if (since > 0 && since < purged) {
            outcome.notes.push_back("同步点早于团队词典清理掉的删除记录：完整地重新同步，"
                                    "本地新增的词条都保留");
            since = 0;
            afresh = true;
            --attempt;
            continue;
        }
        if (afresh)
            add_purged_deletions(base, team_changes);
        plan = plan_sync(base, local_terms, std::move(team_changes));
        bool mass_deletion = false;
        if (!options.allow_mass_delete &&
            !deletes_few_enough(team, plan, outcome, mass_deletion, failure))
            return false;
        if (mass_deletion) {
            // Met again as never synced: the deletions it would make are no more.
            base.clear();
            since = 0;
            --attempt;
            continue;
        }
        pushing.clear();
        plan.pushed = {};
        for (size_t i = 0; i < plan.push.size(); ++i)
            if (may_push(rights, plan.push_kinds[i])) {
                pushing.push_back(plan.push[i]);
                plan.pushed.count(plan.push_kinds[i]);
            }
        outcome.not_pushed = static_cast<long>(plan.push.size() - pushing.size());
        // The local versions are written down before anything can replace them, each
        // once however often the push is tried.
        std::vector<SyncConflict> new_conflicts;
        for (const SyncConflict& conflict : plan.conflicts)
            if (conflicts_kept.insert(conflict.english).second)
                new_conflicts.push_back(conflict);
        if (!new_conflicts.empty()) {
            outcome.conflict_file = conflict_file_path(local_path);
            if (!keep_conflicts(outcome.conflict_file, new_conflicts, failure))
                return false;
        }
        bool moved = false;
        int64_t pushed_head = head;
        if (!team.push_if_unmoved(head, pushing, moved, pushed_head, failure))
            return false;
        if (!moved) {
            head = pushed_head;
            break;
        }
        pause_before_retry(options, attempt + 1);
    }
    // The local file's stamp once it holds the team's terms, taken under the lock
    // right after writing, so a later change by another program never passes for it.
    FileStamp left = read_stamp;
    if (!read_stamp.exists || plan.pulled.total() > 0 || !options.take_local.empty()) {
        DictionaryWriteLock lock;
        if (!lock.acquire(local_path, &failure))
            return false;
        if (file_stamp(local_path) != read_stamp)
            return fail(&failure, local_path,
                        "同步时词典被另一个程序改动，没有写入；已上传的改动在团队词典里，"
                        "请再同步一次");
        // A few changes go into the file itself; many, or the user's own taken back,
        // make it whole again.
        const bool in_place = read_stamp.exists && !local.empty() && options.take_local.empty() &&
                              plan.to_local.size() <= in_place_changes &&
                              local_rows.size() == local.size();
        if (in_place) {
            if (!edit_dictionary_rows(lock, local_path, row_edits(local, local_rows, plan.to_local),
                                      &failure))
                return false;
        } else if (plan.first_sync) {
            // The team's terms as they came: ten million are not copied once more.
            if (!write_dictionary_file(lock, local_path, records_of_changes(plan.to_local),
                                       &failure))
                return false;
        } else {
            // Read where they are: the base still views the records as they were.
            if (!write_dictionary_file(lock, local_path,
                                       ChangedRecords(local_terms, plan.to_local).records(),
                                       &failure))
                return false;
        }
        left = file_stamp(local_path);
    } else if (file_stamp(local_path) != read_stamp) {
        left = FileStamp{};
    }
    // Changes the role may not push stay local: the file then differs from the terms.
    if (outcome.not_pushed > 0)
        left = FileStamp{};
    // Nothing moved either way: the sync point on disk says all there is.
    const bool unchanged = distrust.empty() && same_team && point.dictionary == dictionary &&
                           point.local == left && head == since && plan.to_base.empty() &&
                           pushing.empty();
    if (plan.first_sync) {
        // Nothing to push from an empty dictionary: both sides hold the team's terms.
        if (!unchanged && !write_sync_point(point_path, {team_id, head, {}, dictionary, left},
                                            records_of_changes(plan.to_local), failure))
            return false;
    } else if (!unchanged && !write_sync_point(
                                 point_path, {team_id, head, {}, dictionary, left},
                                 [&](const DictionaryVisitor& take) {
                                     each_synced_term(base, plan.to_base, pushing, take);
                                 },
                                 failure)) {
        return false;
    }
    if (!plan.unsynced_records.empty())
        outcome.notes.push_back(unsynced_records_note(plan.unsynced_records));
    outcome.pulled = plan.pulled;
    outcome.pushed = plan.pushed;
    outcome.conflicts = std::move(plan.conflicts);
    return true;
}
