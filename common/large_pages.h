#pragma once
// A window running a pass on a large file holds it several times over: the editor's
// text, the bytes read out of it, the pass's output; the command-line tool holds a
// large dictionary or previous release whole. Each is fresh memory, and taken a
// small page at a time every page costs the kernel a fault: on a million-line file
// the faults took longer than the pass. glibc puts its large blocks on huge pages
// when its tunables ask for it, and it reads them only as a program starts, so such
// a program starts itself once more with that asked for.

#include <optional>
#include <string>

// The tunables to start with, given those of the environment (null when unset); none
// when they already say how to use huge pages, which is then the user's choice.
std::optional<std::string> tunables_with_large_pages(const char* present);

// Starts the program again on the same arguments with huge pages asked for, unless
// they are already; returns, changing nothing, when it cannot. In the program started
// again, glibc has read its tunables: the environment is given back as it was, so no
// child the program starts inherits them.
void restart_with_large_pages(char** argv);

// In a program started again: puts GLIBC_TUNABLES back as it was before and says
// true; false, changing nothing, in a program started as usual.
bool restore_tunables_after_restart();
