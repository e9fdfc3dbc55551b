// Whole contents kept compressed for Ctrl+Z and Ctrl+Shift+Z, within a budget.
#include "content_history.h"

#include <gtest/gtest.h>

namespace {

// Bytes that barely compress, so each step costs about its own size.
std::string noise(size_t size, unsigned seed) {
    // Starts zero-filled; the loop overwrites every byte.
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        // A linear congruential step. One seed always gives the same bytes, so a test can rebuild
        // the expected content from its seed.
        seed = seed * 1103515245u + 12345u;
        // Takes bits above the lowest 16, which vary less regularly in such a step than the low
        // ones.
        c = static_cast<char>(seed >> 16);
    }
    return bytes;
}

} // namespace

TEST(ContentHistory, undo_and_redo_walk_the_steps_with_their_marks) {
    ContentHistory history;
    // record takes the content and its marks; the first field of the marks is help_view.
    history.record("", {false, {}});
    history.record("opened", {false, {}});
    history.record("help", {true, {}});
    EXPECT_FALSE(history.can_redo());

    // undo is given the present content, "passed", so that redo can return it later.
    const ContentStep help = history.undo("passed", {false, {}});
    EXPECT_EQ(help.content, "help");
    EXPECT_TRUE(help.marks.help_view);
    const ContentStep opened = history.undo(help.content, help.marks);
    EXPECT_EQ(opened.content, "opened");
    EXPECT_FALSE(opened.marks.help_view);
    // Two of the three recorded steps have been undone, leaving "" to undo.
    EXPECT_EQ(history.undo_count(), 1u);

    const ContentStep again = history.redo(opened.content, opened.marks);
    EXPECT_EQ(again.content, "help");
    const ContentStep last = history.redo(again.content, again.marks);
    EXPECT_EQ(last.content, "passed");
    EXPECT_FALSE(last.marks.help_view);
    EXPECT_FALSE(history.can_redo());
    // After both redos the undo side holds "", "opened" and "help" again.
    EXPECT_EQ(history.undo_count(), 3u);
}

TEST(ContentHistory, large_repetitive_content_is_kept_compressed_and_whole) {
    std::string content;
    // About 4 MB of lines that differ only in a number, so compression keeps well under a quarter
    // of it.
    while (content.size() < 4000000)
        content += "IDS_MAINMENU_" + std::to_string(content.size()) + "=&Open File...\r\n";
    ContentHistory history;
    history.record(content, {});
    EXPECT_LT(history.stored_bytes(), content.size() / 4);
    EXPECT_TRUE(history.undo("", {}).content == content);
}

TEST(ContentHistory, a_new_step_forgets_the_steps_forward) {
    ContentHistory history;
    history.record("a", {});
    history.record("b", {});
    // The undo keeps "c" for redo; recording "b typed" then discards it.
    history.undo("c", {});
    ASSERT_TRUE(history.can_redo());
    history.record("b typed", {});
    EXPECT_FALSE(history.can_redo());
    EXPECT_EQ(history.undo("d", {}).content, "b typed");
}

TEST(ContentHistory, full_budget_drops_the_oldest_steps_but_never_the_nearest) {
    // The budget is 250000 bytes. Five 100000-byte steps barely compress, so only the newest two
    // (seeds 4 and 3, 200000 bytes) fit.
    ContentHistory history(250000);
    for (unsigned step = 0; step < 5; ++step)
        history.record(noise(100000, step), {});
    EXPECT_EQ(history.undo_count(), 2u);
    EXPECT_LE(history.stored_bytes(), 250000u);
    EXPECT_EQ(history.undo("", {}).content, noise(100000, 4));
    EXPECT_EQ(history.undo("", {}).content, noise(100000, 3));
    EXPECT_FALSE(history.can_undo());

    // Even with a budget below one step, the newest step is kept.
    ContentHistory tiny(1000);
    tiny.record(noise(100000, 7), {});
    tiny.record(noise(100000, 8), {});
    EXPECT_EQ(tiny.undo_count(), 1u);
    EXPECT_EQ(tiny.undo("", {}).content, noise(100000, 8));
}

TEST(ContentHistory, nearest_work_back_skips_the_help_views) {
    ContentHistory history;
    // An empty history has nothing to return.
    EXPECT_EQ(history.nearest_work_back(), nullptr);
    history.record("typed work", {false, {}});
    history.record("help", {true, {}});
    // The newest step has help_view set, so the walk back passes it and returns "typed work".
    const ContentStep* work = history.nearest_work_back();
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(work->content, "typed work");
}

TEST(ContentHistory, a_pushed_redo_comes_after_the_present_content) {
    ContentHistory history;
    history.record("before", {});
    // The pushed step waits on the redo side. The undo then puts "present" in front of it, so redo
    // gives "present" and then "typed".
    history.push_redo("typed", {});
    const ContentStep back = history.undo("present", {});
    EXPECT_EQ(back.content, "before");
    EXPECT_EQ(history.redo("before", {}).content, "present");
    EXPECT_EQ(history.redo("present", {}).content, "typed");
}
