// What write_file does to whatever stands at the target's name.
#include "case_name.h"
#include "file_operations.h"
#include "name_swapper.h"
#include "other_user.h"
#include "scratch_directory.h"

#include <gtest/gtest.h>

#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Uses lstat, so a link is described itself and not what it points to; is_link and the inode and
// mode checks rely on that.
struct stat status_of(const std::string& path) {
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info;
}

bool is_link(const std::string& path) {
    return S_ISLNK(status_of(path).st_mode);
}

// Sorted, so comparisons against an expected list or an earlier listing do not depend on directory
// order.
std::vector<std::string> names_in(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A target that write_file must write through, and what must hold afterwards.
struct WrittenTargetCase {
    const char* name;
    // Makes the target in the directory and returns the path to write.
    std::string (*prepare)(const std::string& directory);
    // Checks the directory after "new" was written; the bytes are checked by the test.
    void (*check)(const std::string& directory);
    // Where the bytes must have arrived, in the directory; nullptr for the path written.
    const char* written_file;
};

// Each case writes "new" through the returned path; written_file names where the bytes should
// land, which differs from that path whenever a link stands in between.
const WrittenTargetCase written_target_cases[] = {
    {"symlinkToFile",
     [](const std::string& d) {
         write_file(d + "/real.txt", "old");
         fs::create_symlink("real.txt", d + "/link.txt");
         return d + "/link.txt";
     },
     [](const std::string& d) { EXPECT_TRUE(is_link(d + "/link.txt")); }, "real.txt"},
    {"chainOfSymlinksIntoSubdirectory",
     [](const std::string& d) {
         fs::create_directory(d + "/sub");
         write_file(d + "/sub/real.txt", "old");
         fs::create_symlink("sub/real.txt", d + "/first");
         // The second link is absolute and the first is relative, so both kinds are resolved in
         // one chain.
         fs::create_symlink(d + "/first", d + "/second");
         return d + "/second";
     },
     [](const std::string& d) {
         EXPECT_TRUE(is_link(d + "/first"));
         EXPECT_TRUE(is_link(d + "/second"));
         // No extra entry may appear, and neither link may have been replaced by a regular file.
         EXPECT_EQ(names_in(d), (std::vector<std::string>{"first", "second", "sub"}));
     },
     "sub/real.txt"},
    {"danglingSymlink_createsTheFileItNames",
     [](const std::string& d) {
         fs::create_symlink("made.txt", d + "/link.txt");
         return d + "/link.txt";
     },
     [](const std::string& d) { EXPECT_TRUE(is_link(d + "/link.txt")); }, "made.txt"},
    {"hardLinks_stayOneFile",
     [](const std::string& d) {
         write_file(d + "/a.txt", "old");
         fs::create_hard_link(d + "/a.txt", d + "/b.txt");
         return d + "/a.txt";
     },
     [](const std::string& d) {
         // The same inode under both names means the file was written in place; a replaced file
         // would split the two names, and b.txt would keep the old bytes.
         EXPECT_EQ(status_of(d + "/a.txt").st_ino, status_of(d + "/b.txt").st_ino);
         EXPECT_EQ(read_text_file(d + "/a.txt"), "new");
     },
     "b.txt"},
    {"longestName_255Bytes",
     [](const std::string& d) {
         // 251 characters plus ".txt" make a 255-byte name; the one-entry check shows nothing else
         // was left beside it.
         const std::string path = d + "/" + std::string(251, 'n') + ".txt";
         write_file(path, "old");
         return path;
     },
     [](const std::string& d) { EXPECT_EQ(names_in(d).size(), 1u); }, nullptr},
    {"newFileWithLongestName", [](const std::string& d) { return d + "/" + std::string(255, 'm'); },
     [](const std::string& d) { EXPECT_EQ(names_in(d).size(), 1u); }, nullptr},
    {"permissionsKept",
     [](const std::string& d) {
         write_file(d + "/a.txt", "old");
         ::chmod((d + "/a.txt").c_str(), 0640);
         return d + "/a.txt";
     },
     [](const std::string& d) { EXPECT_EQ(status_of(d + "/a.txt").st_mode & 07777, 0640u); },
     "a.txt"},
};

// Each parameterized test gets a fresh scratch directory; dir is initialised after scratch because
// members are initialised in declaration order.
class WrittenTarget : public ::testing::TestWithParam<WrittenTargetCase> {
protected:
    ScratchDirectory scratch;
    const std::string dir = scratch.path();
};

INSTANTIATE_TEST_SUITE_P(Targets, WrittenTarget, ::testing::ValuesIn(written_target_cases),
                         case_name);

TEST_P(WrittenTarget, bytes_reach_the_file_and_the_entries_stay) {
    // prepare builds the target before the write; the returned path may be a link, and the bytes
    // are then looked for through written_file.
    const std::string path = GetParam().prepare(dir);
    Failure error;
    ASSERT_TRUE(write_file(path, "new", &error)) << error.message();
    const char* written = GetParam().written_file;
    // With no written_file, the bytes are read back through the written path itself.
    EXPECT_EQ(read_text_file(written ? dir + "/" + written : path), "new");
    GetParam().check(dir);
}

// Targets that must be refused, unchanged.
struct RefusedTargetCase {
    const char* name;
    std::string (*prepare)(const std::string& directory);
    // Text that the failure message must contain, besides the path.
    const char* reason;
};

std::string read_only_file(const std::string& d) {
    write_file(d + "/a.txt", "old");
    ::chmod((d + "/a.txt").c_str(), 0444);
    return d + "/a.txt";
}

const RefusedTargetCase refused_target_cases[] = {
    {"readOnlyFile", read_only_file, "只读"},
    {"symlinkToReadOnlyFile",
     [](const std::string& d) {
         read_only_file(d);
         fs::create_symlink("a.txt", d + "/link.txt");
         return d + "/link.txt";
     },
     "只读"},
    {"socket",
     [](const std::string& d) {
         const std::string path = d + "/socket";
         // Binding creates the socket's entry in the directory, and closing the descriptor leaves
         // that entry behind as the target.
         const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         // copy leaves room for the terminating zero, which address already holds from its zero
         // initialisation.
         path.copy(address.sun_path, sizeof address.sun_path - 1);
         ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
         ::close(fd);
         return path;
     },
     "不是普通文件"},
};

class RefusedTarget : public ::testing::TestWithParam<RefusedTargetCase> {
protected:
    ScratchDirectory scratch;
    const std::string dir = scratch.path();
};

INSTANTIATE_TEST_SUITE_P(Targets, RefusedTarget, ::testing::ValuesIn(refused_target_cases),
                         case_name);

TEST_P(RefusedTarget, is_refused_with_the_reason_and_left_as_it_was) {
    const std::string path = GetParam().prepare(dir);
    // The listing, inode and mode are taken before the write, so the test can show that nothing
    // was renamed, replaced or given another mode.
    const std::vector<std::string> before = names_in(dir);
    const struct stat status = status_of(path);
    Failure error;
    EXPECT_FALSE(write_file(path, "new", &error));
    // The message must name the path and also give the reason.
    EXPECT_NE(error.message().find(path), std::string::npos) << error.message();
    EXPECT_NE(error.message().find(GetParam().reason), std::string::npos) << error.message();
    EXPECT_EQ(names_in(dir), before);
    EXPECT_EQ(status_of(path).st_ino, status.st_ino);
    EXPECT_EQ(status_of(path).st_mode, status.st_mode);
}

TEST(WriteFileTarget, link_to_a_character_device_writes_into_the_device) {
    ScratchDirectory scratch;
    const std::string link = scratch.path() + "/null";
    // /dev/null accepts any bytes, so success here shows that the write went through the link into
    // the device rather than replacing the link.
    fs::create_symlink("/dev/null", link);
    Failure error;
    ASSERT_TRUE(write_file(link, "new", &error)) << error.message();
    EXPECT_TRUE(is_link(link));
    // The device node must still be a character device, not a regular file put in its place.
    EXPECT_TRUE(S_ISCHR(status_of("/dev/null").st_mode));
}

TEST(WriteFileTarget, fifo_is_written_in_place) {
    ScratchDirectory scratch;
    const std::string fifo = scratch.path() + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    // Opening a FIFO for reading blocks until a writer opens it, so the reader runs on its own
    // thread while write_file opens the FIFO for writing.
    std::thread reader([&] {
        const int fd = ::open(fifo.c_str(), O_RDONLY);
        read_all(fd, received);
        ::close(fd);
    });
    Failure error;
    const bool written = write_file(fifo, "through the pipe", &error);
    // Joined before the checks, so received is complete and no longer touched by the thread.
    reader.join();
    EXPECT_TRUE(written) << error.message();
    EXPECT_EQ(received, "through the pipe");
    // Still a FIFO: the bytes went into the pipe, and the pipe was not replaced.
    EXPECT_TRUE(S_ISFIFO(status_of(fifo).st_mode));
}

// The new file is anonymous until it is complete, so no name but the finished
// target ever shows in the directory, and killing the writer leaves nothing.
TEST(WriteFileTarget, killed_write_leaves_no_file_behind) {
    ScratchDirectory scratch;
    const std::string target = scratch.path() + "/big.txt";
    // 64 MiB, large enough that the write is usually still running when the signal arrives.
    const std::string bytes(64 << 20, 'x');
    int kills = 0;
    for (int round = 0; round < 6; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            write_file(target, bytes);
            ::_exit(0);
        }
        ::usleep(static_cast<useconds_t>(2000 + round * 3000));
        // Counts the rounds in which the signal could be sent at all.
        if (::kill(child, SIGTERM) == 0)
            ++kills;
        int status = 0;
        ::waitpid(child, &status, 0);
        const std::vector<std::string> names = names_in(scratch.path());
        // An empty directory means the child died before the file was finished; the only other
        // outcome allowed is the whole target.
        if (names.empty())
            continue;
        ASSERT_EQ(names, std::vector<std::string>{"big.txt"});
        // If the name is there, it must hold every byte.
        EXPECT_EQ(read_text_file(target).size(), bytes.size());
        ::unlink(target.c_str());
    }
    EXPECT_GT(kills, 0);
}

// Another user's file in a directory everyone may write: replacing it would make it
// ours, so it is refused as read-only. Needs root to become that other user.
TEST(WriteFileTarget, another_users_file_is_refused_as_read_only) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    ScratchDirectory scratch;
    const std::string path = scratch.path() + "/theirs.txt";
    ASSERT_TRUE(write_file(path, "old"));
    ::chmod(scratch.path().c_str(), 0777);
    // The lambda's string is what comes back into report, so the verdict from the other user's run
    // is read out of it.
    const std::string report = report_as_nobody([&] {
        Failure error;
        if (write_file(path, "new", &error))
            return std::string("written");
        return "refused: " + error.message();
    });
    EXPECT_NE(report.find("只读"), std::string::npos) << report;
    EXPECT_EQ(read_text_file(path), "old");
    // The owner is still root, so the file was not replaced by one that the other user owns.
    EXPECT_EQ(status_of(path).st_uid, 0u);
}

// A link another user planted in a shared sticky directory such as /tmp is not
// followed, as the kernel would not follow it either.
TEST(WriteFileTarget, another_users_link_in_a_sticky_directory_is_not_written_through) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    ScratchDirectory scratch;
    ::chmod(scratch.path().c_str(), 01777);
    const std::string link = scratch.path() + "/out.txt";
    const std::string victim = scratch.path() + "/victim.txt";
    const std::string report = report_as_nobody([&] {
        // The other user creates the link, so its owner differs from the root process that writes.
        return ::symlink(victim.c_str(), link.c_str()) == 0 ? std::string("planted")
                                                            : std::string("no link");
    });
    ASSERT_EQ(report, "planted");
    Failure error;
    EXPECT_FALSE(write_file(link, "root's bytes", &error));
    EXPECT_NE(error.message().find("符号链接"), std::string::npos) << error.message();
    // victim must not exist, since following the dangling link would have created it.
    EXPECT_FALSE(file_exists(victim));
    // The same link of one's own is followed as before.
    ASSERT_EQ(::unlink(link.c_str()), 0);
    // Recreated by root, the same link belongs to the writer and is followed.
    ASSERT_EQ(::symlink(victim.c_str(), link.c_str()), 0);
    EXPECT_TRUE(write_file(link, "mine", &error)) << error.message();
    EXPECT_EQ(read_text_file(victim), "mine");
}

// Another user swaps the name between a file and a link to a root-only file while
// root writes it: the name is looked at once, so root never writes through the link.
TEST(WriteFileTarget, a_name_swapped_for_a_link_while_it_is_written_never_leads_elsewhere) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    // ready must hold before the swapper is started.
    const SharedDirectoryAttack attack;
    ASSERT_TRUE(attack.ready);
    const std::string target = attack.shared + "/out.txt";
    const NameSwapper swapper(target, attack.victim);
    ASSERT_TRUE(swapper.running());
    // A thousand rounds give the swapper many chances to land between the look at the name and the
    // open.
    for (int run = 0; run < 1000; ++run) {
        write_file(target, "root's bytes");
        // The victim's content must never change, and the assertion stops at the first run in
        // which it does.
        ASSERT_EQ(read_text_file(attack.victim), "root only") << "run " << run;
        // The sticky bit keeps the attacker from replacing root's file: it goes.
        ::unlink(target.c_str());
    }
}

} // namespace
