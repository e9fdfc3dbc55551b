// What a sync tells the user and dictedit reads back: the counts line, the conflict
// file, and an address that must not carry a password.

#include "file_operations.h"
#include "gbk_codec.h"
#include "scratch_directory.h"
#include "sync_report.h"
#include "team_address.h"

#include <gtest/gtest.h>

// What dictedit reads instead of messages: every field back as written, a deleted side
// told from a translation that reads like the deleted mark.
TEST(SyncReport, the_report_reads_back_whole) {
    ScratchDirectory scratch;
    const std::string path = scratch.path() + "/report.txt";
    SyncOutcome outcome;
    outcome.pulled = {1, 2, 3};
    outcome.pushed = {4, 0, 6};
    outcome.not_pushed = 7;
    outcome.server = "host/db";
    outcome.conflict_file = scratch.path() + "/d.edb.conflicts.txt";
    outcome.notes = {"一行\t说明"};
    const TermChange deleted{{}, {}, true};
    const TermChange lookalike{{}, gbk_from_utf8("（已删除）"), false};
    outcome.conflicts = {{"open", lookalike, deleted}, {"save\nas", deleted, lookalike}};
    Failure failure;
    ASSERT_TRUE(write_sync_report(path, outcome, failure)) << failure.message();
    SyncOutcome back;
    ASSERT_TRUE(read_sync_report(path, back, failure)) << failure.message();
    EXPECT_EQ(back.pulled.deleted, 3);
    EXPECT_EQ(back.pushed.added, 4);
    EXPECT_EQ(back.not_pushed, 7);
    EXPECT_EQ(back.server, outcome.server);
    EXPECT_EQ(back.conflict_file, outcome.conflict_file);
    EXPECT_EQ(back.notes, outcome.notes);
    ASSERT_EQ(back.conflicts.size(), 2u);
    EXPECT_EQ(back.conflicts[1].english, "save\nas");
    EXPECT_FALSE(back.conflicts[0].team.deleted);
    EXPECT_EQ(back.conflicts[0].team.chinese, lookalike.chinese);
    EXPECT_TRUE(back.conflicts[0].local.deleted);
    EXPECT_TRUE(back.conflicts[1].team.deleted);
}

TEST(SyncReport, a_file_that_is_no_whole_report_is_refused) {
    ScratchDirectory scratch;
    const std::string path = scratch.path() + "/report.txt";
    const char* const broken[] = {
        "",
        "lexiro-sync-report 2\npulled\t1\t0\t0\n",
        "lexiro-sync-report 1\npulled\t1\t0\n",
        "lexiro-sync-report 1\nconflict\topen\tgone\t\tterm\t\n",
        "lexiro-sync-report 1\npulled\t1\t0\t0", // cut short
    };
    for (const char* bytes : broken) {
        ASSERT_TRUE(write_file(path, bytes));
        SyncOutcome outcome;
        Failure failure;
        EXPECT_FALSE(read_sync_report(path, outcome, failure)) << bytes;
        EXPECT_NE(failure.message().find(path), std::string::npos);
    }
    // A later version's new kinds of line are skipped.
    ASSERT_TRUE(write_file(path, "lexiro-sync-report 1\nduration\t3\npulled\t1\t0\t0\n"));
    SyncOutcome outcome;
    Failure failure;
    ASSERT_TRUE(read_sync_report(path, outcome, failure)) << failure.message();
    EXPECT_EQ(outcome.pulled.added, 1);
}

// Each sync adds its conflicts below the earlier ones; a translation that reads like
// the deleted mark stays a translation.
TEST(SyncReport, conflicts_are_added_to_the_file_and_read_back) {
    ScratchDirectory scratch;
    const std::string path = conflict_file_path(scratch.path() + "/default.edb");
    const TermChange team{{}, gbk_from_utf8("开启"), false};
    const TermChange deleted{{}, {}, true};
    const TermChange odd{{}, gbk_from_utf8("制表\t符\\"), false};
    const TermChange lookalike{{}, gbk_from_utf8("（已删除）"), false};
    Failure failure;
    ASSERT_TRUE(keep_conflicts(path, {{"open", team, deleted}}, failure)) << failure.message();
    ASSERT_TRUE(keep_conflicts(path, {{"save\tas", odd, lookalike}}, failure)) << failure.message();
    EXPECT_EQ(read_text_file(path), "英文\t团队的中文\t本地的中文\n"
                                    "open\t开启\t（已删除）\n"
                                    "save\\tas\t制表\\t符\\\\\t\\（已删除）\n");
    const std::vector<SyncConflict> all = listed_conflicts(path);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_TRUE(all[0].local.deleted);
    EXPECT_EQ(all[1].english, "save\tas");
    EXPECT_EQ(all[1].team.chinese, odd.chinese);
    EXPECT_FALSE(all[1].local.deleted);
    EXPECT_EQ(all[1].local.chinese, lookalike.chinese);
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
