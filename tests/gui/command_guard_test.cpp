#include "command_guard.h"
#include "scripted_prompts.h"

#include <gtest/gtest.h>

#include <vector>

TEST(CommandGuard, commandOutOfMemory_saysSoAndTheProgramGoesOn) {
    ScriptedPrompts prompts;
    bool finished = false;
    run_command(nullptr, prompts, [&] {
        std::vector<char> rows;
        rows.reserve(rows.max_size());
        finished = true;
    });
    EXPECT_FALSE(finished);
    ASSERT_EQ(prompts.warnings().size(), 1u);
    EXPECT_TRUE(prompts.warnings()[0].contains(QStringLiteral("内存不足")));
}

TEST(CommandGuard, commandThatSucceeds_showsNothing) {
    ScriptedPrompts prompts;
    int runs = 0;
    run_command(nullptr, prompts, [&] { ++runs; });
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(prompts.shown.empty());
}
