#pragma once
// Another user attacking a name in a shared sticky directory: as nobody, in a
// child process, it swaps the name between a file of its own and a link to a
// victim file as fast as it can, until the object goes. Needs root.
#include "file_operations.h"
#include "scratch_directory.h"
#include "write_target.h"

#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

class NameSwapper {
public:
    NameSwapper(const std::string& name, const std::string& victim) {
        child_ = ::fork();
        if (child_ != 0)
            return;
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(1);
        const std::string as_link = name + ".link";
        const std::string as_file = name + ".file";
        for (;;) {
            ::symlink(victim.c_str(), as_link.c_str());
            ::rename(as_link.c_str(), name.c_str());
            ::close(::open(as_file.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0666));
            ::rename(as_file.c_str(), name.c_str());
        }
    }
    ~NameSwapper() {
        if (child_ > 0) {
            ::kill(child_, SIGKILL);
            ::waitpid(child_, nullptr, 0);
        }
    }
    NameSwapper(const NameSwapper&) = delete;
    NameSwapper& operator=(const NameSwapper&) = delete;
    bool running() const { return child_ > 0; }

private:
    pid_t child_ = -1;
};

// Where such an attack plays: a shared sticky directory everyone may write, as /tmp
// is, beside a root-only file in a directory of its own. False `ready` when it
// could not be made.
struct SharedDirectoryAttack {
    ScratchDirectory scratch;
    std::string shared = scratch.path() + "/shared";
    std::string victim = scratch.path() + "/secret/victim.txt";
    bool ready = false;

    SharedDirectoryAttack() {
        const std::string secret = directory_part(victim);
        ready = ::chmod(scratch.path().c_str(), 0755) == 0 && ::mkdir(secret.c_str(), 0700) == 0 &&
                ::mkdir(shared.c_str(), 0777) == 0 && ::chmod(shared.c_str(), 01777) == 0 &&
                write_file(victim, "root only") && ::chmod(victim.c_str(), 0600) == 0;
    }
};
