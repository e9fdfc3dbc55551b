/*
 * Tells a server's URI from a file name by its postgres scheme, and finds a password given either
 * as password= or as user:secret@ in the URI's authority.
 */
#include "team_address.h"

bool names_a_server(std::string_view name) {
    return name.rfind("postgresql://", 0) == 0 || name.rfind("postgres://", 0) == 0;
}

bool address_holds_password(std::string_view uri) {
    if (uri.find("password=") != std::string_view::npos)
        return true;
    const size_t start = uri.find("://");
    if (start == std::string_view::npos)
        return false;
    const std::string_view rest = uri.substr(start + 3);
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?"));
    const size_t at = authority.rfind('@');
    return at != std::string_view::npos &&
           authority.substr(0, at).find(':') != std::string_view::npos;
}
