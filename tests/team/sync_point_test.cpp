// The sync point kept beside a local dictionary.

#include "file_operations.h"
#include "scratch_directory.h"
#include "sync_point.h"

#include <gtest/gtest.h>

TEST(SyncPoint, a_missing_file_is_never_synced_and_a_written_one_reads_back_byte_for_byte) {
    ScratchDirectory scratch;
    const std::string path = sync_point_path(scratch.path() + "/default.edb");
    SyncPoint point;
    Failure failure;
    ASSERT_TRUE(read_sync_point(path, point, failure)) << failure.message();
    EXPECT_TRUE(point.team.empty());
    EXPECT_EQ(point.revision, 0);

    const SyncPoint written{
        "abc", 42, {{"a\tb", "x\\ny"}, {"line\r\nbreak", ""}, {"\xB4\xF2", "k"}}};
    ASSERT_TRUE(write_sync_point(path, written, failure)) << failure.message();
    ASSERT_TRUE(read_sync_point(path, point, failure)) << failure.message();
    EXPECT_EQ(point.team, "abc");
    EXPECT_EQ(point.revision, 42);
    ASSERT_EQ(point.terms.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(point.terms[i].english, written.terms[i].english);
        EXPECT_EQ(point.terms[i].chinese, written.terms[i].chinese);
    }
}

TEST(SyncPoint, a_damaged_file_is_refused_with_its_path_and_what_to_do) {
    ScratchDirectory scratch;
    const std::string path = scratch.path() + "/default.edb.sync";
    for (const char* damaged : {"something else\n", "lexiro-sync 1\nteam t\nrevision x\n",
                                "lexiro-sync 1\nteam t\nrevision 3\nno tab\n",
                                "lexiro-sync 1\nteam t\nrevision 3\na\tb"}) {
        ASSERT_TRUE(write_file(path, damaged));
        SyncPoint point;
        Failure failure;
        EXPECT_FALSE(read_sync_point(path, point, failure)) << damaged;
        EXPECT_NE(failure.message().find(path), std::string::npos) << failure.message();
        EXPECT_NE(failure.message().find("删除它"), std::string::npos) << failure.message();
    }
}
