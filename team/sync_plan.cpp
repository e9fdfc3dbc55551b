/*
 * Works out one sync by comparing three views of a dictionary, each keyed by English. plan_sync
 * takes the local side's changes from the SyncBase and LocalTerms, and keeps only the team changes
 * that differ from the base. It then splits them into push, pull and conflicts, counting each one
 * by kind. apply_term_changes carries a plan's changes into a vector in place. ChangedRecords
 * reaches the same records through an index view over the unchanged LocalTerms. each_synced_term
 * streams the base with the pulled and then the pushed changes laid over it. Every map here is
 * keyed by string_view into the change vectors, so those vectors must not be moved or resized
 * while a map is in use.
 */
#include "sync_plan.h"

#include "gbk_codec.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace {

// A deletion is always deleted. A live change is changed when the base holds its English and added
// when it does not; for example, setting an English the base lacks counts as added.
ChangeKind kind_against(const SyncBase& base, const TermChange& change) {
    if (change.deleted)
        return ChangeKind::deleted;
    return base.find(change.english) ? ChangeKind::changed : ChangeKind::added;
}

bool same_end(const TermChange& a, const TermChange& b) {
    // Two changes end the same when both delete, or when both keep the term with equal Chinese. A
    // deletion never matches a live change, and the Chinese of a deletion is ignored.
    return a.deleted == b.deleted && (a.deleted || a.chinese == b.chinese);
}

// What the local side changed since the base: in the local file's order, then the
// deletions in the base's.
std::vector<TermChange> local_changes(const SyncBase& base, const LocalTerms& local) {
    std::vector<TermChange> changes;
    const std::vector<DictionaryEntry>& records = local.records();
    // Only the first record of each English counts, since it is the term. A first record the base
    // reports as held the same is skipped.
    for (size_t i = 0; i < records.size(); ++i)
        if (local.is_first(i) && !base.holds_the_same(i))
            changes.push_back({records[i].english, records[i].chinese, false});
    // Deletions are the base's terms that the local side lacks, each with an empty Chinese.
    base.each_missing_locally([&](std::string_view english) {
        changes.push_back({std::string(english), {}, true});
    });
    return changes;
}

// The team's changes that change something against the base.
std::vector<TermChange> real_team_changes(const SyncBase& base,
                                          const std::vector<TermChange>& team_changes) {
    std::vector<TermChange> changes;
    for (const TermChange& change : team_changes) {
        const std::string* before = base.find(change.english);
        // A team deletion counts only while the base still holds the English. A live change counts
        // when the base lacks the English or holds another Chinese. If the team sets a term to
        // exactly the base's Chinese, it is dropped, so it can be neither pulled nor in conflict.
        if (change.deleted ? before != nullptr : !before || *before != change.chinese)
            changes.push_back(change);
    }
    return changes;
}

} // namespace

std::string conflict_side_text(const TermChange& side) {
    // The GBK Chinese is converted to UTF-8 for display. A deletion shows the fixed mark whatever
    // its Chinese field holds.
    return side.deleted ? "（已删除）" : utf8_from_gbk(side.chinese);
}

void apply_term_changes(std::vector<DictionaryEntry>& records,
                        const std::vector<TermChange>& changes) {
    // With no changes the records stay exactly as they are.
    if (changes.empty())
        return;
    if (records.empty()) {
        // Nothing to change in place (a first sync): every term is new, and a
        // million of them need no table.
        records.reserve(changes.size());
        // Deletions are skipped here because there is no record for them to remove.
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
    // Marks the English values whose first record has already taken its new Chinese. Its keys
    // point into `changes`, not into records, so records may grow later without making them
    // dangle.
    std::unordered_map<std::string_view, bool> placed;
    bool any_deleted = false;
    for (DictionaryEntry& record : records) {
        const auto change = by_english.find(record.english);
        if (change == by_english.end())
            continue;
        if (change->second->deleted) {
            // Deleted records are only noted here. They are removed in one pass below, so the loop
            // never erases from the vector it walks.
            any_deleted = true;
            continue;
        }
        // A later record of the 英文 was never the term; it stays as it was.
        if (placed.emplace(change->second->english, true).second)
            record.chinese = change->second->chinese;
    }
    // remove_if drops every record of a deleted English in a single pass and keeps the rest in
    // order.
    if (any_deleted)
        records.erase(std::remove_if(records.begin(), records.end(),
                                     [&](const DictionaryEntry& record) {
                                         const auto change = by_english.find(record.english);
                                         return change != by_english.end() &&
                                                change->second->deleted;
                                     }),
                      records.end());
    // Live changes whose English no record held are appended in the order of the changes. For
    // example, records [a:1, b:2, a:3] with changes {a→9, b deleted, c→5} become [a:9, a:3, c:5].
    for (const TermChange& change : changes)
        if (!change.deleted && !placed.count(change.english))
            records.push_back({change.english, change.chinese});
}

SyncPlan plan_sync(const std::vector<DictionaryEntry>& base,
                   const std::vector<DictionaryEntry>& local,
                   std::vector<TermChange> team_changes) {
    const LocalTerms local_terms(local);
    // The SyncBase is built against local_terms before the base records are added in their own
    // order. Both objects are only read by the plan_sync below.
    SyncBase base_terms(local_terms);
    for (const DictionaryEntry& term : base)
        base_terms.add(term.english, term.chinese);
    return plan_sync(base_terms, local_terms, std::move(team_changes));
}

SyncPlan plan_sync(const SyncBase& base, const LocalTerms& local,
                   std::vector<TermChange> team_changes) {
    // A first sync into an empty dictionary: every live term of the team comes in,
    // without the tables a comparison needs (a million terms).
    if (base.empty() && local.size() == 0) {
        SyncPlan plan;
        plan.first_sync = true;
        // A first sync has nothing to delete, so deletions are dropped and every live change
        // counts as added. to_base stays empty.
        team_changes.erase(std::remove_if(team_changes.begin(), team_changes.end(),
                                          [](const TermChange& change) { return change.deleted; }),
                           team_changes.end());
        plan.pulled.added = static_cast<long>(team_changes.size());
        plan.to_local = std::move(team_changes);
        return plan;
    }
    // Both lists are already reduced to real changes against the base, so every entry left here
    // differs from the last sync.
    const std::vector<TermChange> from_local = local_changes(base, local);
    const std::vector<TermChange> from_team = real_team_changes(base, team_changes);

    std::unordered_map<std::string_view, const TermChange*> team_by_english;
    for (const TermChange& change : from_team)
        team_by_english.emplace(change.english, &change);
    std::unordered_map<std::string_view, const TermChange*> local_by_english;
    for (const TermChange& change : from_local)
        local_by_english.emplace(change.english, &change);

    SyncPlan plan;
    const std::vector<DictionaryEntry>& records = local.records();
    std::unordered_set<std::string_view> named; // each 英文 once, in file order
    // A later record is listed when its Chinese differs from its English's first record, and each
    // English at most once. For records [a:1, a:2, a:1], "a" is listed once because of the second
    // record; the third record matches the first and adds nothing.
    for (size_t i = 0; i < records.size(); ++i)
        if (!local.is_first(i) &&
            records[local.index_of(records[i].english)].chinese != records[i].chinese &&
            named.insert(records[i].english).second)
            plan.unsynced_records.push_back(records[i].english);
    // A local change the team did not touch is pushed, with its kind judged against the base. One
    // the team made identically is dropped. One the team ended differently becomes a conflict with
    // the team's version kept.
    for (const TermChange& change : from_local) {
        const auto team = team_by_english.find(change.english);
        if (team == team_by_english.end()) {
            plan.push_kinds.push_back(kind_against(base, change));
            plan.pushed.count(plan.push_kinds.back());
            plan.push.push_back(change);
        } else if (!same_end(*team->second, change)) {
            plan.conflicts.push_back({change.english, *team->second, change});
        }
    }
    std::vector<TermChange> pull;
    // Every team change is pulled unless the local side made the same one. Conflicting team
    // changes are pulled and counted too, so the team's version replaces the local one.
    for (const TermChange& change : from_team) {
        const auto mine = local_by_english.find(change.english);
        if (mine != local_by_english.end() && same_end(*mine->second, change))
            continue;
        plan.pulled.count(kind_against(base, change));
        pull.push_back(change);
    }
    plan.to_local = std::move(pull);
    // to_base takes all real team changes, including those the local side already had, because the
    // base held none of them.
    plan.to_base = from_team;
    return plan;
}

void each_synced_term(const SyncBase& base, const std::vector<TermChange>& pulled,
                      const std::vector<TermChange>& pushed, const DictionaryVisitor& take) {
    // Pushed changes are stored after pulled ones, so for an English in both lists the pushed
    // state is the one that wins.
    std::unordered_map<std::string_view, const TermChange*> last;
    for (const std::vector<TermChange>* changes : {&pulled, &pushed})
        for (const TermChange& change : *changes)
            last[change.english] = &change;
    std::unordered_set<std::string_view> met;
    // Base terms come out in the base's order. A changed term takes its last Chinese, and a
    // deleted term is left out.
    base.each_term([&](std::string_view english, std::string_view chinese) {
        const auto change = last.find(english);
        if (change == last.end()) {
            take(english, chinese);
            return;
        }
        met.insert(english);
        if (!change->second->deleted)
            take(english, change->second->chinese);
    });
    // An English absent from the base is emitted once, at its last change (pulled first, then
    // pushed), and only when that last state is live.
    for (const std::vector<TermChange>* changes : {&pulled, &pushed})
        for (const TermChange& change : *changes)
            if (last.at(change.english) == &change && !change.deleted && !met.count(change.english))
                take(change.english, change.chinese);
}

ChangedRecords::ChangedRecords(const LocalTerms& local, const std::vector<TermChange>& changes)
    : local_(local) {
    std::unordered_map<std::string_view, const TermChange*> by_english;
    for (const TermChange& change : changes)
        by_english.emplace(change.english, &change);
    const std::vector<DictionaryEntry>& records = local.records();
    kept_.reserve(records.size());
    // kept_ holds the positions of the records that survive, meaning every record whose English is
    // not deleted.
    for (size_t i = 0; i < records.size(); ++i) {
        const auto change = by_english.find(records[i].english);
        if (change != by_english.end() && change->second->deleted)
            continue;
        // A later record of the 英文 was never the term; it stays as it was.
        if (change != by_english.end() && local.is_first(i))
            changed_.emplace(kept_.size(), &change->second->chinese);
        kept_.push_back(static_cast<uint32_t>(i));
    }
    for (const TermChange& change : changes)
        if (!change.deleted && local.index_of(change.english) == LocalTerms::none)
            appended_.push_back(&change);
}

DictionaryRecords ChangedRecords::records() const {
    // Indices below kept_.size() read a kept record, using its new Chinese when changed_ has one.
    // Higher indices read the appended changes in order. The lambda captures this, so the object
    // must outlive the result.
    return {kept_.size() + appended_.size(), [this](size_t i) {
                if (i >= kept_.size()) {
                    const TermChange& change = *appended_[i - kept_.size()];
                    return DictionaryRecordView{change.english, change.chinese};
                }
                const DictionaryEntry& record = local_.records()[kept_[i]];
                const auto changed = changed_.find(i);
                return DictionaryRecordView{
                    record.english, changed == changed_.end() ? std::string_view(record.chinese)
                                                              : std::string_view(*changed->second)};
            }};
}
