// lochelper-team: the team's dictionary through libpq (team_backend.h).

#include "team_backend.h"

#include "team_dictionary.h"
#include "team_sync.h"
#include "team_update.h"

namespace {

// Each helper opens its own connection for one call. When connect returns null, the && stops
// before the method runs, and `failure` holds what connect reported. The unique_ptr drops the
// connection on return.
bool init_team_dictionary(const std::string& uri, bool& created, Failure& failure) {
    const std::unique_ptr<TeamDictionary> team = TeamDictionary::connect(uri, failure);
    return team && team->init(created, failure);
}

bool grant_team_role(const std::string& uri, TeamRole role, const std::string& member,
                     Failure& failure) {
    const std::unique_ptr<TeamDictionary> team = TeamDictionary::connect(uri, failure);
    return team && team->grant(role, member, failure);
}

bool purge_team_dictionary(const std::string& uri, int days, long& purged, Failure& failure) {
    const std::unique_ptr<TeamDictionary> team = TeamDictionary::connect(uri, failure);
    return team && team->purge(days, purged, failure);
}

// Aggregate initialisation fills TeamBackend's members in declaration order, so these seven must
// follow that order. The table lives for the whole program, which lets team_backend hand out its
// address.
const TeamBackend postgres = {init_team_dictionary, grant_team_role, update_team_dictionary,
                              each_team_record,     load_team_index, sync_with_team,
                              purge_team_dictionary};

} // namespace

const TeamBackend* team_backend() {
    return &postgres;
}
