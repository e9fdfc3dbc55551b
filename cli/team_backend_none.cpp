// lochelper-cli: no way to a server of its own (team_backend.h).

#include "team_backend.h"

const TeamBackend* team_backend() {
    return nullptr;
}
