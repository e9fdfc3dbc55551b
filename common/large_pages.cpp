#include "large_pages.h"

#include <cstdlib>
#include <sys/auxv.h>
#include <unistd.h>

namespace {

constexpr const char* tunables_variable = "GLIBC_TUNABLES";
constexpr const char* huge_pages_tunable = "glibc.malloc.hugetlb";
// What GLIBC_TUNABLES was before the restart: empty when it was unset, else "=" and
// its value.
constexpr const char* tunables_before_variable = "LEXIRO_GLIBC_TUNABLES_BEFORE";

} // namespace

std::optional<std::string> tunables_with_large_pages(const char* present) {
    const std::string tunables = present ? present : "";
    if (tunables.find(huge_pages_tunable) != std::string::npos)
        return std::nullopt;
    return tunables + (tunables.empty() ? "" : ":") + huge_pages_tunable + "=1";
}

bool restore_tunables_after_restart() {
    const char* before = std::getenv(tunables_before_variable);
    if (!before)
        return false;
    if (*before == '=')
        ::setenv(tunables_variable, before + 1, 1);
    else
        ::unsetenv(tunables_variable);
    ::unsetenv(tunables_before_variable);
    return true;
}

void restart_with_large_pages(char** argv) {
#if defined(__GLIBC__)
    if (restore_tunables_after_restart())
        return;
    // Started through the dynamic loader by name ("ld.so ./lochelper"), the program
    // is the loader itself, which would not know the arguments: no interpreter base
    // tells that case apart.
    if (::getauxval(AT_BASE) == 0)
        return;
    const char* const present = std::getenv(tunables_variable);
    const std::optional<std::string> before =
        present ? std::optional<std::string>(present) : std::nullopt;
    const std::optional<std::string> tunables = tunables_with_large_pages(present);
    if (!tunables ||
        ::setenv(tunables_before_variable, before ? ("=" + *before).c_str() : "", 1) != 0)
        return;
    if (::setenv(tunables_variable, tunables->c_str(), 1) != 0) {
        ::unsetenv(tunables_before_variable);
        return;
    }
    // The program's own path rather than the /proc/self/exe link: a tool that runs
    // the program under itself (valgrind) reads the link as the program, but
    // executing it would start the tool.
    char path[4096];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length > 0) {
        path[length] = '\0';
        ::execv(path, argv);
    }
    // Not started again: run on as before.
    restore_tunables_after_restart();
#else
    (void)argv;
#endif
}
