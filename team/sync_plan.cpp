#include "sync_plan.h"

#include "first_record_table.h"
#include "gbk_codec.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace {

// Where the first record of each 英文 is: only the first is the term.
struct Terms {
    const std::vector<DictionaryEntry>& records;
    FirstRecordTable table;
    std::vector<bool> first; // whether each record is the first of its 英文

    explicit Terms(const std::vector<DictionaryEntry>& all) : records(all) {
        first = table.claim_all(records);
    }
    size_t index_of(std::string_view english) const { return table.find(records, english); }
    // The term's 中文, or null when the 英文 is not there.
    const std::string* find(std::string_view english) const {
        const size_t at = index_of(english);
        return at == FirstRecordTable::none ? nullptr : &records[at].chinese;
    }
};

ChangeKind kind_against(const Terms& base, const TermChange& change) {
    if (change.deleted)
        return ChangeKind::deleted;
    return base.find(change.english) ? ChangeKind::changed : ChangeKind::added;
}

bool same_end(const TermChange& a, const TermChange& b) {
    return a.deleted == b.deleted && (a.deleted || a.chinese == b.chinese);
}

// What the local side changed since the base: in the local file's order, then the
// deletions in the base's. A local file keeps the base's order but for the changes,
// so each term is first looked for where the last one was found, after it.
std::vector<TermChange> local_changes(const Terms& base, const Terms& local) {
    std::vector<TermChange> changes;
    std::vector<bool> kept(base.records.size()); // a base term the local side still has
    size_t next = 0;                             // in the base, after the last term found
    for (size_t i = 0; i < local.records.size(); ++i) {
        if (!local.first[i])
            continue;
        const DictionaryEntry& record = local.records[i];
        size_t at = next;
        if (at >= base.records.size() || !base.first[at] ||
            base.records[at].english != record.english)
            at = base.index_of(record.english);
        if (at != FirstRecordTable::none) {
            kept[at] = true;
            next = at + 1;
        }
        if (at == FirstRecordTable::none || base.records[at].chinese != record.chinese)
            changes.push_back({record.english, record.chinese, false});
    }
    for (size_t i = 0; i < base.records.size(); ++i)
        if (base.first[i] && !kept[i])
            changes.push_back({base.records[i].english, {}, true});
    return changes;
}

// The team's changes that change something against the base.
std::vector<TermChange> real_team_changes(const Terms& base,
                                          const std::vector<TermChange>& team_changes) {
    std::vector<TermChange> changes;
    for (const TermChange& change : team_changes) {
        const std::string* before = base.find(change.english);
        if (change.deleted ? before != nullptr : !before || *before != change.chinese)
            changes.push_back(change);
    }
    return changes;
}

} // namespace

std::string conflict_side_text(const TermChange& side) {
    return side.deleted ? "（已删除）" : utf8_from_gbk(side.chinese);
}

void apply_term_changes(std::vector<DictionaryEntry>& records,
                        const std::vector<TermChange>& changes) {
    if (changes.empty())
        return;
    if (records.empty()) {
        // Nothing to change in place (a first sync): every term is new, and a
        // million of them need no table.
        records.reserve(changes.size());
        for (const TermChange& change : changes)
            if (!change.deleted)
                records.push_back({change.english, change.chinese});
        return;
    }
    // In place: a sync changes a few terms of many, and moving every record costs
    // more than the whole comparison.
    std::unordered_map<std::string_view, const TermChange*> by_english;
    for (const TermChange& change : changes)
        by_english.emplace(change.english, &change);
    std::unordered_map<std::string_view, bool> placed;
    bool any_deleted = false;
    for (DictionaryEntry& record : records) {
        const auto change = by_english.find(record.english);
        if (change == by_english.end())
            continue;
        if (change->second->deleted) {
            any_deleted = true;
            continue;
        }
        // A later record of the 英文 was never the term; it stays as it was.
        if (placed.emplace(change->second->english, true).second)
            record.chinese = change->second->chinese;
    }
    if (any_deleted)
        records.erase(std::remove_if(records.begin(), records.end(),
                                     [&](const DictionaryEntry& record) {
                                         const auto change = by_english.find(record.english);
                                         return change != by_english.end() &&
                                                change->second->deleted;
                                     }),
                      records.end());
    for (const TermChange& change : changes)
        if (!change.deleted && !placed.count(change.english))
            records.push_back({change.english, change.chinese});
}

SyncPlan plan_sync(const std::vector<DictionaryEntry>& base,
                   const std::vector<DictionaryEntry>& local,
                   std::vector<TermChange> team_changes) {
    // A first sync into an empty dictionary: every live term of the team comes in,
    // without the tables a comparison needs (a million terms).
    if (base.empty() && local.empty()) {
        SyncPlan plan;
        plan.first_sync = true;
        team_changes.erase(std::remove_if(team_changes.begin(), team_changes.end(),
                                          [](const TermChange& change) { return change.deleted; }),
                           team_changes.end());
        plan.pulled.added = static_cast<long>(team_changes.size());
        plan.to_local = std::move(team_changes);
        return plan;
    }
    const Terms base_terms(base);
    const Terms local_terms(local);
    const std::vector<TermChange> from_local = local_changes(base_terms, local_terms);
    const std::vector<TermChange> from_team = real_team_changes(base_terms, team_changes);

    std::unordered_map<std::string_view, const TermChange*> team_by_english;
    for (const TermChange& change : from_team)
        team_by_english.emplace(change.english, &change);
    std::unordered_map<std::string_view, const TermChange*> local_by_english;
    for (const TermChange& change : from_local)
        local_by_english.emplace(change.english, &change);

    SyncPlan plan;
    std::unordered_set<std::string_view> named; // each 英文 once, in file order
    for (size_t i = 0; i < local.size(); ++i)
        if (!local_terms.first[i] && *local_terms.find(local[i].english) != local[i].chinese &&
            named.insert(local[i].english).second)
            plan.unsynced_records.push_back(local[i].english);
    for (const TermChange& change : from_local) {
        const auto team = team_by_english.find(change.english);
        if (team == team_by_english.end()) {
            plan.push_kinds.push_back(kind_against(base_terms, change));
            plan.pushed.count(plan.push_kinds.back());
            plan.push.push_back(change);
        } else if (!same_end(*team->second, change)) {
            plan.conflicts.push_back({change.english, *team->second, change});
        }
    }
    std::vector<TermChange> pull;
    for (const TermChange& change : from_team) {
        const auto mine = local_by_english.find(change.english);
        if (mine != local_by_english.end() && same_end(*mine->second, change))
            continue;
        plan.pulled.count(kind_against(base_terms, change));
        pull.push_back(change);
    }
    plan.to_local = std::move(pull);
    plan.to_base = from_team;
    return plan;
}
