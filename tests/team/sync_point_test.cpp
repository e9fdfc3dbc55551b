// The sync point kept beside a local dictionary.

#include "file_operations.h"
#include "scratch_directory.h"
#include "sync_point.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

TEST(SyncPoint, a_missing_file_is_never_synced_and_a_written_one_reads_back_byte_for_byte) {
    ScratchDirectory scratch;
    const std::string path = sync_point_path(scratch.path() + "/default.edb");
    SyncPoint point;
    Failure failure;
    ASSERT_TRUE(read_sync_point(path, point, failure)) << failure.message();
    EXPECT_TRUE(point.team.empty());
    EXPECT_EQ(point.revision, 0);

    const SyncPoint written{"abc",
                            42,
                            {{"a\tb", "x\\ny"}, {"line\r\nbreak", ""}, {"\xB4\xF2", "k"}},
                            "/home/anna/词典\t1/default.edb",
                            {true, 8, 1234, 4096, 1765000000, 123456789}};
    ASSERT_TRUE(write_sync_point(path, written, failure)) << failure.message();
    ASSERT_TRUE(read_sync_point(path, point, failure)) << failure.message();
    EXPECT_EQ(point.team, "abc");
    EXPECT_EQ(point.revision, 42);
    EXPECT_EQ(point.dictionary, written.dictionary);
    EXPECT_TRUE(point.local == written.local);
    SyncPoint header;
    ASSERT_TRUE(read_sync_point_header(path, header, failure)) << failure.message();
    EXPECT_EQ(header.revision, 42);
    EXPECT_TRUE(header.local == written.local);
    EXPECT_TRUE(header.terms.empty());
    ASSERT_EQ(point.terms.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(point.terms[i].english, written.terms[i].english);
        EXPECT_EQ(point.terms[i].chinese, written.terms[i].chinese);
    }
}

// Read a megabyte at a time: a term cut by a piece's end comes whole.
TEST(SyncPoint, terms_across_the_pieces_it_is_read_in_come_whole_and_in_order) {
    ScratchDirectory scratch;
    const std::string path = sync_point_path(scratch.path() + "/default.edb");
    SyncPoint written{"t", 7, {}, {}, {}};
    for (int i = 0; i < 100000; ++i)
        written.terms.push_back({"term " + std::to_string(i), "\xCA\xF5 " + std::to_string(i)});
    Failure failure;
    ASSERT_TRUE(write_sync_point(path, written, failure)) << failure.message();
    SyncPoint point;
    size_t taken = 0;
    size_t out_of_place = 0;
    ASSERT_TRUE(read_sync_point(
        path, point,
        [&](std::string_view english, std::string_view chinese) {
            if (taken >= written.terms.size() || english != written.terms[taken].english ||
                chinese != written.terms[taken].chinese)
                ++out_of_place;
            ++taken;
        },
        failure))
        << failure.message();
    EXPECT_EQ(taken, written.terms.size());
    EXPECT_EQ(out_of_place, 0u);
    EXPECT_EQ(point.revision, 7);
    EXPECT_TRUE(point.terms.empty());
}

TEST(SyncPoint, a_damaged_file_is_refused_with_its_path_and_what_to_do) {
    ScratchDirectory scratch;
    const std::string path = scratch.path() + "/default.edb.sync";
    // The last: one endless line, refused without being held whole.
    for (const std::string& damaged :
         {std::string("something else\n"), std::string("lexiro-sync 1\nteam t\nrevision x\n"),
          std::string("lexiro-sync 1\nteam t\nrevision 3\nno tab\n"),
          std::string("lexiro-sync 1\nteam t\nrevision 3\na\tb"),
          "lexiro-sync 1\nteam t\nrevision 3\n" + std::string(size_t{65} << 20, 'a') + "\n"}) {
        ASSERT_TRUE(write_file(path, damaged));
        SyncPoint point;
        Failure failure;
        EXPECT_FALSE(read_sync_point(path, point, failure)) << damaged.substr(0, 40);
        EXPECT_NE(failure.message().find(path), std::string::npos) << failure.message();
        EXPECT_NE(failure.message().find("删除它"), std::string::npos) << failure.message();
    }
}

// The dictionary a sync point names: the directory resolved, the file as named.
TEST(SyncPoint, names_its_dictionary_by_an_absolute_path) {
    ScratchDirectory scratch;
    ASSERT_EQ(::mkdir((scratch.path() + "/real").c_str(), 0700), 0);
    ASSERT_EQ(::symlink((scratch.path() + "/real").c_str(), (scratch.path() + "/via").c_str()), 0);
    char* real = ::realpath(scratch.path().c_str(), nullptr);
    const std::string base(real);
    std::free(real);
    EXPECT_EQ(sync_point_dictionary(scratch.path() + "/via/d.edb"), base + "/real/d.edb");
    EXPECT_EQ(sync_point_dictionary(scratch.path() + "/real/d.edb"), base + "/real/d.edb");
    EXPECT_EQ(sync_point_dictionary("/d.edb"), "/d.edb");
}
