/*
 * Runs commands through run_command with scripted prompts. A command throwing std::bad_alloc
 * yields exactly one warning containing the out-of-memory text, and one that returns shows nothing
 * and runs once.
 */
#include "command_guard.h"
#include "scripted_prompts.h"

#include <gtest/gtest.h>

#include <new>

TEST(CommandGuard, command_out_of_memory_says_so_and_the_program_goes_on) {
    ScriptedPrompts prompts;
    // Thrown as the allocator throws it; the sanitizers' allocator reports instead.
    run_command(nullptr, prompts, [] { throw std::bad_alloc(); });
    ASSERT_EQ(prompts.warnings().size(), 1u);
    EXPECT_TRUE(prompts.warnings()[0].contains(QStringLiteral("内存不足")));
}

TEST(CommandGuard, command_that_succeeds_shows_nothing) {
    ScriptedPrompts prompts;
    int runs = 0;
    run_command(nullptr, prompts, [&] { ++runs; });
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(prompts.shown.empty());
}
