// Outside a desktop session the programs name their runtime directory themselves,
// made as Qt would make it, so Qt has nothing to warn about at every start.
#include "runtime_directory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Runs `step` with XDG_RUNTIME_DIR unset, and puts back what was there.
template <typename Step> std::string runtime_directory_after(Step step) {
    const char* present = std::getenv("XDG_RUNTIME_DIR");
    const std::string kept = present ? present : "";
    ::unsetenv("XDG_RUNTIME_DIR");
    step();
    const char* named = std::getenv("XDG_RUNTIME_DIR");
    const std::string result = named ? named : "";
    if (present)
        ::setenv("XDG_RUNTIME_DIR", kept.c_str(), 1);
    else
        ::unsetenv("XDG_RUNTIME_DIR");
    return result;
}

} // namespace

TEST(RuntimeDirectory, an_unset_one_is_made_private_and_named) {
    const std::string expected = "/tmp/runtime-" + std::to_string(::geteuid());
    EXPECT_EQ(runtime_directory_after(provide_runtime_directory), expected);
    struct stat info {};
    ASSERT_EQ(::lstat(expected.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(RuntimeDirectory, one_open_to_others_is_left_to_qt) {
    const std::string directory = "/tmp/runtime-" + std::to_string(::geteuid());
    ::mkdir(directory.c_str(), 0700);
    ASSERT_EQ(::chmod(directory.c_str(), 0755), 0);
    EXPECT_EQ(runtime_directory_after(provide_runtime_directory), "");
    ::chmod(directory.c_str(), 0700);
}
