/*
 * Tests RecordMerge, which offers records from another file to a record list, and
 * update_dictionary, which runs such a merge on a dictionary file. RecordMerge changes the
 * caller's vector in place: each offered English term is normalised, accelerator marks are
 * stripped from translations, new terms are appended after the existing records, and each offer's
 * outcome is tallied in a MergeSummary. update_dictionary loads the file, hands a RecordMerge to a
 * callback, and stores the result only when the callback returns true; otherwise the file's bytes
 * stay the same.
 */
#include "dictionary_update.h"
#include "record_merge.h"

#include "dictionary_files.h"
#include "file_operations.h"

#include <gtest/gtest.h>

namespace {

using Records = std::vector<DictionaryEntry>;

// Gives just the English side so that the order and content of records compare as one vector.
std::vector<std::string> englishes(const Records& records) {
    std::vector<std::string> out;
    for (const DictionaryEntry& record : records)
        out.push_back(record.english);
    return out;
}

class DictionaryUpdate : public TemporaryDirectory {
protected:
    // Uses EXPECT rather than ASSERT so a failed load reports its message and still returns
    // whatever was read.
    Records stored(const std::string& file) {
        Records records;
        Failure error;
        EXPECT_TRUE(load_dictionary(file, records, &error)) << error.message();
        return records;
    }
};

} // namespace

// Trace: "&Open" normalises to "open", already present (already=1); "Print" is added as "print"
// with 打印(&P) cut to 打印; "print" with 打印 repeats it (repeated=1); "PRINT" with Y disagrees
// (conflicting=1); "Close" has no translation and is skipped; "&Exit" is added as "exit". The two
// stored "open" records stay as they were, and first_added is 3, the index of the first appended
// record.
TEST(RecordMerge, appends_new_records_after_the_existing_ones_first_one_winning) {
    Records records{{"open", "A"}, {"open", "B"}, {"save", "C"}};
    RecordMerge merge(records);
    merge.offer_from_file("&Open", "X");
    merge.offer_from_file("Print", gbk("打印(&P)"));
    merge.offer_from_file("print", gbk("打印"));
    merge.offer_from_file("PRINT", "Y");
    merge.offer_from_file("Close", "");
    merge.offer_from_file("&Exit", "Z");

    EXPECT_EQ(englishes(records),
              (std::vector<std::string>{"open", "open", "save", "print", "exit"}));
    EXPECT_EQ(records[3].chinese, gbk("打印"));
    EXPECT_EQ(merge.first_added(), 3u);
    const MergeSummary& summary = merge.summary();
    EXPECT_EQ(summary.added, 2);
    EXPECT_EQ(summary.already, 1);
    EXPECT_EQ(summary.repeated, 1);
    EXPECT_EQ(summary.conflicting, 1);
    EXPECT_EQ(summary.skipped[static_cast<size_t>(SkipReason::no_translation)], 1);
    EXPECT_EQ(summary.skipped_total(), 1);
}

// A callback that offers nothing still leads to a stored, empty dictionary at a path that did not
// exist before.
TEST_F(DictionaryUpdate, creates_a_missing_dictionary_even_without_records) {
    MergeSummary summary;
    Failure error;
    ASSERT_TRUE(update_dictionary(
        path("new.edb"), [](RecordMerge&, Failure&) { return true; }, summary, error))
        << error.message();
    EXPECT_TRUE(stored(path("new.edb")).empty());
}

TEST_F(DictionaryUpdate, appends_to_the_file_and_leaves_no_partial_file) {
    // Stored records are not normalised, so "Open" and "open" both stay; the offered "open" counts
    // as already there, and "Save" is added as "save".
    const std::string file = dictionary_file("d.edb", {{"Open", "A"}, {"open", "B"}});
    MergeSummary summary;
    Failure error;
    ASSERT_TRUE(update_dictionary(
        file,
        [](RecordMerge& merge, Failure&) {
            merge.offer_from_file("open", "C");
            merge.offer_from_file("Save", "D");
            return true;
        },
        summary, error))
        << error.message();
    EXPECT_EQ(englishes(stored(file)), (std::vector<std::string>{"Open", "open", "save"}));
    EXPECT_EQ(summary.added, 1);
    EXPECT_EQ(summary.already, 1);
    EXPECT_FALSE(file_exists(file + ".partial"));
}

TEST_F(DictionaryUpdate, a_failing_source_leaves_the_file_unchanged) {
    const std::string file = dictionary_file("d.edb", {{"open", "A"}});
    const std::string before = read_text_file(file);
    MergeSummary summary;
    Failure error;
    // The callback offers a record and then fails: the message it set becomes the returned error,
    // and the record it offered never reaches the file.
    EXPECT_FALSE(update_dictionary(
        file,
        [](RecordMerge& merge, Failure& reason) {
            merge.offer_from_file("save", "B");
            reason = {"", "bad file"};
            return false;
        },
        summary, error));
    EXPECT_EQ(error.message(), "bad file");
    EXPECT_EQ(read_text_file(file), before);
}

TEST_F(DictionaryUpdate, an_unusable_dictionary_is_refused_and_kept) {
    const std::string file = path("d.edb");
    ASSERT_TRUE(write_file(file, "not a database"));
    MergeSummary summary;
    Failure error;
    // A file that is not a database is refused; the error names the file's path and its content is
    // left as it was.
    EXPECT_FALSE(update_dictionary(
        file, [](RecordMerge&, Failure&) { return true; }, summary, error));
    EXPECT_NE(error.message().find(file), std::string::npos);
    EXPECT_EQ(read_text_file(file), "not a database");
}
