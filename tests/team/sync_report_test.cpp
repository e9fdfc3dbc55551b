// What a sync tells the user and dictedit reads back: the counts line, the conflict
// file, and an address that must not carry a password.

#include "file_operations.h"
#include "gbk_codec.h"
#include "scratch_directory.h"
#include "sync_report.h"
#include "team_address.h"

#include <gtest/gtest.h>

TEST(SyncReport, the_counts_line_reads_back) {
    SyncOutcome outcome;
    outcome.pulled = {1, 2, 3};
    outcome.pushed = {4, 0, 6};
    SyncCounts pulled;
    SyncCounts pushed;
    ASSERT_TRUE(read_sync_counts("lochelper-cli: sync: " + sync_counts_text(outcome) +
                                     "; 0 conflicts\nmore\n",
                                 pulled, pushed));
    EXPECT_EQ(pulled.changed, 2);
    EXPECT_EQ(pulled.deleted, 3);
    EXPECT_EQ(pushed.added, 4);
    EXPECT_EQ(pushed.deleted, 6);
    EXPECT_FALSE(read_sync_counts("lochelper-cli: something else\n", pulled, pushed));
}

// Each sync adds its conflicts below the earlier ones; a reader asks from where.
TEST(SyncReport, conflicts_are_added_to_the_file_and_read_back_from_a_place) {
    ScratchDirectory scratch;
    const std::string path = conflict_file_path(scratch.path() + "/default.edb");
    const TermChange team{{}, gbk_from_utf8("开启"), false};
    const TermChange deleted{{}, {}, true};
    const TermChange odd{{}, gbk_from_utf8("制表\t符\\"), false};
    Failure failure;
    ASSERT_TRUE(keep_conflicts(path, {{"open", team, deleted}}, failure)) << failure.message();
    ASSERT_TRUE(keep_conflicts(path, {{"save\tas", odd, team}}, failure)) << failure.message();
    EXPECT_EQ(read_text_file(path), "英文\t团队的中文\t本地的中文\n"
                                    "open\t开启\t（已删除）\n"
                                    "save\\tas\t制表\\t符\\\\\t开启\n");
    const std::vector<SyncConflict> all = listed_conflicts(path);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_TRUE(all[0].local.deleted);
    EXPECT_EQ(all[1].english, "save\tas");
    EXPECT_EQ(all[1].team.chinese, odd.chinese);
    const std::vector<SyncConflict> later = listed_conflicts(path, 1);
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(later[0].english, "save\tas");
}

TEST(TeamAddress, a_password_in_the_address_is_found) {
    const struct {
        const char* uri;
        bool password;
    } cases[] = {
        {"postgresql://host/db", false},
        {"postgresql://anna@host:5432/db?sslmode=require", false},
        {"postgresql://anna:secret@host/db", true},
        {"postgresql://host/db?user=anna&password=secret", true},
        {"postgresql://[::1]:5432/db", false},
        {"postgresql:///db?host=/tmp/a:b@c", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(address_holds_password(c.uri), c.password) << c.uri;
    EXPECT_TRUE(names_a_server("postgres://h/d"));
    EXPECT_FALSE(names_a_server("default.edb"));
}
