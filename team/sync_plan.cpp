#include "sync_plan.h"

#include "gbk_codec.h"

#include <string_view>
#include <unordered_map>

namespace {

// The 中文 of the first record of each 英文. Only looked up, never walked.
using Terms = std::unordered_map<std::string_view, std::string_view>;

Terms terms_of(const std::vector<DictionaryEntry>& records) {
    Terms terms;
    terms.reserve(records.size());
    for (const DictionaryEntry& record : records)
        terms.emplace(record.english, record.chinese);
    return terms;
}

ChangeKind kind_against(const Terms& base, const TermChange& change) {
    if (change.deleted)
        return ChangeKind::deleted;
    return base.count(change.english) ? ChangeKind::changed : ChangeKind::added;
}

bool same_end(const TermChange& a, const TermChange& b) {
    return a.deleted == b.deleted && (a.deleted || a.chinese == b.chinese);
}

// What the local side changed since the base: in the local file's order, then the
// deletions in the base's.
std::vector<TermChange> local_changes(const std::vector<DictionaryEntry>& base,
                                      const Terms& base_terms,
                                      const std::vector<DictionaryEntry>& local,
                                      const Terms& local_terms) {
    std::vector<TermChange> changes;
    Terms seen;
    for (const DictionaryEntry& record : local) {
        if (!seen.emplace(record.english, record.chinese).second)
            continue;
        const auto before = base_terms.find(record.english);
        if (before == base_terms.end() || before->second != record.chinese)
            changes.push_back({record.english, record.chinese, false});
    }
    seen.clear();
    for (const DictionaryEntry& record : base)
        if (seen.emplace(record.english, record.chinese).second &&
            !local_terms.count(record.english))
            changes.push_back({record.english, {}, true});
    return changes;
}

// The team's changes that change something against the base.
std::vector<TermChange> real_team_changes(const Terms& base_terms,
                                          const std::vector<TermChange>& team_changes) {
    std::vector<TermChange> changes;
    for (const TermChange& change : team_changes) {
        const auto before = base_terms.find(change.english);
        const bool known = before != base_terms.end();
        if (change.deleted ? known : !known || before->second != change.chinese)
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
    std::unordered_map<std::string_view, const TermChange*> by_english;
    for (const TermChange& change : changes)
        by_english.emplace(change.english, &change);
    std::vector<DictionaryEntry> result;
    result.reserve(records.size() + changes.size());
    std::unordered_map<std::string_view, bool> placed;
    for (DictionaryEntry& record : records) {
        const auto change = by_english.find(record.english);
        if (change == by_english.end()) {
            result.push_back(std::move(record));
            continue;
        }
        if (change->second->deleted)
            continue;
        // A later record of the 英文 was never the term; it stays as it was.
        if (placed.emplace(change->second->english, true).second)
            record.chinese = change->second->chinese;
        result.push_back(std::move(record));
    }
    for (const TermChange& change : changes)
        if (!change.deleted && !placed.count(change.english))
            result.push_back({change.english, change.chinese});
    records = std::move(result);
}

SyncPlan plan_sync(std::vector<DictionaryEntry> base, std::vector<DictionaryEntry> local,
                   const std::vector<TermChange>& team_changes) {
    const Terms base_terms = terms_of(base);
    const Terms local_terms = terms_of(local);
    const std::vector<TermChange> from_local = local_changes(base, base_terms, local, local_terms);
    const std::vector<TermChange> from_team = real_team_changes(base_terms, team_changes);

    std::unordered_map<std::string_view, const TermChange*> team_by_english;
    for (const TermChange& change : from_team)
        team_by_english.emplace(change.english, &change);
    std::unordered_map<std::string_view, const TermChange*> local_by_english;
    for (const TermChange& change : from_local)
        local_by_english.emplace(change.english, &change);

    SyncPlan plan;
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
    plan.local = std::move(local);
    apply_term_changes(plan.local, pull);
    plan.base = std::move(base);
    apply_term_changes(plan.base, from_team);
    return plan;
}
