#pragma once
// Runs a step as the user nobody in a child process, for what another user sees
// of our files. Needs root to change user; callers skip otherwise.
#include "file_operations.h"

#include <string>
#include <sys/wait.h>
#include <unistd.h>

// What `step` reports when run as nobody, or "no pipe" / "no process".
template <typename Step> std::string report_as_nobody(Step step) {
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0)
        return "no pipe";
    const pid_t child = ::fork();
    if (child < 0)
        return "no process";
    if (child == 0) {
        const bool became_nobody = ::setgid(65534) == 0 && ::setuid(65534) == 0;
        write_all(pipe_ends[1], became_nobody ? step() : std::string("not nobody"));
        ::_exit(0);
    }
    ::close(pipe_ends[1]);
    std::string report;
    read_all(pipe_ends[0], report);
    ::close(pipe_ends[0]);
    ::waitpid(child, nullptr, 0);
    return report;
}
