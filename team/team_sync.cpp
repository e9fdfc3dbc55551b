#include "team_sync.h"

#include "file_operations.h"
#include "sync_point.h"
#include "team_dictionary.h"

namespace {

bool may_push(const TeamRights& rights, ChangeKind kind) {
    if (kind == ChangeKind::added)
        return rights.insert;
    if (kind == ChangeKind::changed)
        return rights.update;
    return rights.remove;
}

} // namespace

bool sync_with_team(const std::string& local_path, const std::string& uri, SyncOutcome& outcome,
                    Failure& failure) {
    outcome = SyncOutcome{};
    // Held to the end, so no other writer of the local file slips in between.
    DictionaryWriteLock lock;
    if (!lock.acquire(local_path, &failure))
        return false;
    SyncPoint point;
    if (!read_sync_point(sync_point_path(local_path), point, failure))
        return false;
    const bool existed = file_exists(local_path);
    std::vector<DictionaryEntry> local;
    // About as many as at the last sync: room made once.
    local.reserve(point.terms.size() + point.terms.size() / 16);
    if (existed && !read_dictionary(
                       local_path,
                       [&](std::string_view english, std::string_view chinese) {
                           local.push_back({std::string(english), std::string(chinese)});
                       },
                       &failure))
        return false;

    const std::unique_ptr<TeamDictionary> team = TeamDictionary::connect(uri, failure);
    TeamRights rights;
    std::string team_id;
    if (!team || !team->begin_sync(rights, team_id, failure))
        return false;
    outcome.server = team->server();
    // A sync point of another team's dictionary says nothing of this one: the two
    // sides then meet as if never synced.
    const bool same_team = point.team == team_id;
    std::vector<TermChange> team_changes;
    int64_t latest = 0;
    if (!team->changes_since(same_team ? point.revision : 0, team_changes, latest, failure))
        return false;
    SyncPlan plan = plan_sync(same_team ? std::move(point.terms) : std::vector<DictionaryEntry>{},
                              std::move(local), team_changes);

    std::vector<TermChange> pushing;
    plan.pushed = {};
    for (size_t i = 0; i < plan.push.size(); ++i)
        if (may_push(rights, plan.push_kinds[i])) {
            pushing.push_back(plan.push[i]);
            plan.pushed.count(plan.push_kinds[i]);
        }
    outcome.not_pushed = static_cast<long>(plan.push.size() - pushing.size());

    // The local versions are written down before anything can replace them.
    if (!plan.conflicts.empty()) {
        outcome.conflict_file = conflict_file_path(local_path);
        if (!keep_conflicts(outcome.conflict_file, plan.conflicts, failure))
            return false;
    }
    if (!team->push(pushing, failure) || !team->latest_revision(latest, failure) ||
        !team->commit(failure))
        return false;
    if ((!existed || plan.pulled.total() > 0) &&
        !write_dictionary_file(lock, local_path, plan.local, &failure))
        return false;
    apply_term_changes(plan.base, pushing);
    if (!write_sync_point(sync_point_path(local_path), {team_id, latest, std::move(plan.base)},
                          failure))
        return false;
    outcome.pulled = plan.pulled;
    outcome.pushed = plan.pushed;
    outcome.conflicts = std::move(plan.conflicts);
    return true;
}
