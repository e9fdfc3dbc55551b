// The tunables a window program starts with so that glibc puts large blocks on huge
// pages.

#include "large_pages.h"

#include <gtest/gtest.h>

#include <cstdlib>

struct TunablesCase {
    const char* present; // null: unset
    std::optional<std::string> expected;
};

class TunablesWithLargePages : public ::testing::TestWithParam<TunablesCase> {};

TEST_P(TunablesWithLargePages, asks_for_huge_pages_once_and_keeps_the_users_own) {
    EXPECT_EQ(tunables_with_large_pages(GetParam().present), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Environments, TunablesWithLargePages,
    ::testing::Values(TunablesCase{nullptr, "glibc.malloc.hugetlb=1"},
                      TunablesCase{"", "glibc.malloc.hugetlb=1"},
                      TunablesCase{"glibc.malloc.check=3",
                                   "glibc.malloc.check=3:glibc.malloc.hugetlb=1"},
                      // Already asked for, or turned off by the user: left alone.
                      TunablesCase{"glibc.malloc.hugetlb=1", std::nullopt},
                      TunablesCase{"glibc.malloc.check=3:glibc.malloc.hugetlb=0", std::nullopt}));

// The program started again gives the environment back as it was, so what it starts
// does not inherit the tunables.
TEST(RestartedProgram, gives_the_tunables_back_as_they_were) {
    ::setenv("GLIBC_TUNABLES", "glibc.malloc.hugetlb=1", 1);
    ::setenv("LEXIRO_GLIBC_TUNABLES_BEFORE", "", 1);
    EXPECT_TRUE(restore_tunables_after_restart());
    EXPECT_EQ(std::getenv("GLIBC_TUNABLES"), nullptr);
    EXPECT_EQ(std::getenv("LEXIRO_GLIBC_TUNABLES_BEFORE"), nullptr);

    ::setenv("GLIBC_TUNABLES", "glibc.malloc.check=3:glibc.malloc.hugetlb=1", 1);
    ::setenv("LEXIRO_GLIBC_TUNABLES_BEFORE", "=glibc.malloc.check=3", 1);
    EXPECT_TRUE(restore_tunables_after_restart());
    EXPECT_STREQ(std::getenv("GLIBC_TUNABLES"), "glibc.malloc.check=3");

    EXPECT_FALSE(restore_tunables_after_restart());
    EXPECT_STREQ(std::getenv("GLIBC_TUNABLES"), "glibc.malloc.check=3");
    ::unsetenv("GLIBC_TUNABLES");
}
