// A save's three-way merge: the editor's changes since loading applied to the
// dictionary as another program left it.

#include "case_name.h"
#include "three_way_merge.h"

#include <gtest/gtest.h>

namespace {

using Records = std::vector<DictionaryEntry>;

// Flattens records into "english=chinese " pairs, in order and with a trailing space, to compare
// with the expected strings.
std::string text(const Records& records) {
    std::string out;
    for (const DictionaryEntry& record : records)
        out += record.english + "=" + record.chinese + " ";
    return out;
}

// Builds the snapshot of what the editor loaded; the first argument to take is left empty, and
// each record is read by index through the callback.
DictionarySnapshot snapshot_of(const Records& loaded) {
    DictionarySnapshot snapshot;
    snapshot.take({}, loaded.size(), [&](size_t i) {
        return DictionaryRecordView{loaded[i].english, loaded[i].chinese};
    });
    return snapshot;
}

struct MergeCase {
    const char* name;
    Records loaded;
    Records editor;
    Records file;
    bool keep_mine; // the answer to every conflict
    // The expected result in the format text produces.
    const char* merged;
    // How many times the merge must call the conflict callback.
    int conflicts;
};

class ThreeWayMerge : public ::testing::TestWithParam<MergeCase> {};

} // namespace

TEST_P(ThreeWayMerge, applies_the_editors_changes_to_the_file_as_it_is_now) {
    const MergeCase& merge = GetParam();
    int conflicts = 0;
    // The callback counts each conflict and answers every one with keep_mine; true keeps the
    // editor's version.
    const Records merged = merge_changes(snapshot_of(merge.loaded), merge.editor, merge.file,
                                         [&](const SaveConflict&) {
                                             ++conflicts;
                                             return merge.keep_mine;
                                         });
    EXPECT_EQ(text(merged), merge.merged);
    EXPECT_EQ(conflicts, merge.conflicts);
}

// Trace of the first case: the editor changed neither loaded record and only added new=n, so the
// file's change to "file" and its deletion of "edit" stand, and the addition is appended. A record
// the editor changed and the file deleted, once kept, goes after the file's records, as "b=2
// a=mine" shows.
INSTANTIATE_TEST_SUITE_P(
    Cases, ThreeWayMerge,
    ::testing::Values(
        // One window changed file and deleted edit and saved; the other added a row.
        MergeCase{"other_window_changed_and_deleted",
                  {{"edit", "e"}, {"file", "f"}},
                  {{"edit", "e"}, {"file", "f"}, {"new", "n"}},
                  {{"file", "F2"}},
                  false,
                  "file=F2 new=n ",
                  0},
        MergeCase{"my_change_to_an_untouched_record_replaces_it",
                  {{"a", "1"}, {"b", "2"}},
                  {{"a", "1"}, {"b", "changed"}},
                  {{"a", "1"}, {"b", "2"}, {"c", "3"}},
                  false,
                  "a=1 b=changed c=3 ",
                  0},
        MergeCase{"my_deletion_of_an_untouched_record_stays",
                  {{"a", "1"}, {"b", "2"}},
                  {{"a", "1"}},
                  {{"a", "1"}, {"b", "2"}, {"c", "3"}},
                  false,
                  "a=1 c=3 ",
                  0},
        MergeCase{"both_changed_takes_the_files_by_default",
                  {{"a", "1"}},
                  {{"a", "mine"}},
                  {{"a", "theirs"}},
                  false,
                  "a=theirs ",
                  1},
        MergeCase{"both_changed_keeping_mine_gives_one_record",
                  {{"a", "1"}},
                  {{"a", "mine"}},
                  {{"a", "theirs"}},
                  true,
                  "a=mine ",
                  1},
        MergeCase{"changed_here_deleted_there_stays_deleted_by_default",
                  {{"a", "1"}, {"b", "2"}},
                  {{"a", "mine"}, {"b", "2"}},
                  {{"b", "2"}},
                  false,
                  "b=2 ",
                  1},
        MergeCase{"changed_here_deleted_there_kept_when_asked",
                  {{"a", "1"}, {"b", "2"}},
                  {{"a", "mine"}, {"b", "2"}},
                  {{"b", "2"}},
                  true,
                  "b=2 a=mine ",
                  1},
        MergeCase{"deleted_on_both_sides_never_comes_back",
                  {{"a", "1"}, {"b", "2"}},
                  {{"b", "2"}},
                  {{"b", "2"}},
                  false,
                  "b=2 ",
                  0},
        MergeCase{"the_same_addition_on_both_sides_is_one_record",
                  {{"a", "1"}},
                  {{"a", "1"}, {"n", "new"}},
                  {{"a", "1"}, {"n", "new"}},
                  false,
                  "a=1 n=new ",
                  0},
        MergeCase{"clear_all_keeps_only_what_came_since",
                  {{"a", "1"}, {"b", "2"}},
                  {},
                  {{"a", "1"}, {"b", "2"}, {"c", "3"}},
                  false,
                  "c=3 ",
                  0}),
    case_name);

// What the question before a merge says the other program did: records there now
// that were not loaded, and loaded ones gone; a changed 中文 counts in both.
TEST(FileChangesSinceLoading, counts_records_appeared_and_disappeared) {
    // "c" is loaded twice but appears once in the file, so one c counts as gone; records match as
    // a multiset, and the reordered second call finds no change.
    const DictionarySnapshot loaded = snapshot_of({{"a", "1"}, {"b", "2"}, {"c", "3"}, {"c", "3"}});
    const FileChanges changes =
        changes_since(loaded, {{"a", "1"}, {"b", "9"}, {"c", "3"}, {"d", "4"}});
    EXPECT_EQ(changes.appeared, 2);    // b=9, d
    EXPECT_EQ(changes.disappeared, 2); // b=2, the second c
    const FileChanges none =
        changes_since(loaded, {{"c", "3"}, {"a", "1"}, {"c", "3"}, {"b", "2"}});
    EXPECT_EQ(none.appeared + none.disappeared, 0);
}
