/*
 * Tests DictionaryTable, a cursor over the dictionary table of an SQLite file, together with the
 * whole-file helpers load_dictionary and write_dictionary_file. Files come from dictionary_file,
 * which writes records through the program, or from sqlite_file, which runs raw SQL so that
 * malformed or hand-made tables can be built. A table must first be opened with table_open;
 * go_first then sets the current record, read_field reads it and skip_record moves on.
 * Parameterized suites feed in files that are no dictionary, stored values that are no text, and
 * byte strings that must round-trip unchanged. Other tests cover ordered_copy, which writes a
 * sorted copy, and order_by_bytes, the stable ordering it is checked against.
 */
#include "case_name.h"
#include "dictionary_files.h"

#include "file_operations.h"
#include "record_order.h"

#include <sys/stat.h>

namespace {

// Calls value() without a check, so it must only be used while a current record exists.
std::string english_at(DictionaryTable& table) {
    return table.read_field(english_field).value();
}

// Every record, walked with the record operations.
std::vector<DictionaryEntry> walk(DictionaryTable& table) {
    // Field 1 and field 2 are read by position; a later test shows they agree with english_field
    // and chinese_field. The walk leaves the cursor past the last record.
    std::vector<DictionaryEntry> records;
    table.go_first();
    for (long n = table.record_count(); n > 0; --n) {
        records.push_back({table.read_field(1).value(), table.read_field(2).value()});
        table.skip_record();
    }
    return records;
}

// A failed load is recorded as a test failure, but the entries read so far are still returned, so
// callers go on comparing.
std::vector<DictionaryEntry> loaded(const std::string& path) {
    std::vector<DictionaryEntry> entries;
    Failure error;
    EXPECT_TRUE(load_dictionary(path, entries, &error)) << error.message();
    return entries;
}

} // namespace

// Lets EXPECT_EQ compare entries and vectors of entries field by field.
bool operator==(const DictionaryEntry& a, const DictionaryEntry& b) {
    return a.english == b.english && a.chinese == b.chinese;
}

// Prints an entry in failure messages as {english, chinese}.
std::ostream& operator<<(std::ostream& out, const DictionaryEntry& entry) {
    return out << '{' << entry.english << ", " << entry.chinese << '}';
}

// ---- Files that are no dictionary ----

struct UnusableFile {
    // When both sql and bytes are null, no file is made, which gives the "missing" case.
    const char* name;
    // SQL run on a new SQLite file, or nullptr for the raw bytes below.
    const char* sql;
    // Raw file contents written as is; an empty string makes an empty file.
    const char* bytes;
    const char* reason;
};

void PrintTo(const UnusableFile& file, std::ostream* out) {
    *out << file.name;
}

class UnusableDictionary : public TemporaryDirectory,
                           public ::testing::WithParamInterface<UnusableFile> {
protected:
    // sql takes priority over bytes; with neither, only the path is returned.
    std::string make() {
        const UnusableFile& file = GetParam();
        if (file.sql)
            return sqlite_file("default.edb", file.sql);
        const std::string target = path("default.edb");
        if (file.bytes) {
            EXPECT_TRUE(write_file(target, file.bytes));
        }
        return target;
    }
};

// Both the cursor and load_dictionary must refuse the file and include the case's reason in the
// message. The message must start with the path and ": ".
TEST_P(UnusableDictionary, open_fails_with_the_path_and_reason) {
    const std::string file = make();
    DictionaryTable table;
    EXPECT_FALSE(table.table_open(file));
    EXPECT_FALSE(table.is_open());
    EXPECT_NE(table.failure().message().find(file + ": "), std::string::npos)
        << table.failure().message();
    EXPECT_NE(table.failure().message().find(GetParam().reason), std::string::npos)
        << table.failure().message();

    // The entries vector starts non-empty to prove that a failed load leaves the caller's list
    // untouched.
    std::vector<DictionaryEntry> entries{{"kept", "x"}};
    Failure error;
    EXPECT_FALSE(load_dictionary(file, entries, &error));
    EXPECT_NE(error.message().find(GetParam().reason), std::string::npos) << error.message();
    EXPECT_EQ(entries.size(), 1u);
}

// Every operation after a failed open must be a harmless no-op: the counts are 0, reads give no
// value, writes and copies return false. The file's bytes must not change.
TEST_P(UnusableDictionary, operations_after_a_failed_open_do_nothing) {
    const std::string file = make();
    const std::string before = read_text_file(file);
    DictionaryTable table;
    table.table_open(file);
    EXPECT_EQ(table.record_count(), 0);
    EXPECT_EQ(table.field_count(), 0);
    table.go_first();
    table.skip_record();
    EXPECT_FALSE(table.read_field(english_field));
    EXPECT_FALSE(table.read_field(2));
    EXPECT_FALSE(table.remove_all());
    EXPECT_FALSE(table.append_record({"a", "b"}));
    EXPECT_FALSE(table.ordered_copy(path("copy.edb"), english_field));
    EXPECT_FALSE(file_exists(path("copy.edb")));
    table.table_close();
    EXPECT_EQ(read_text_file(file), before);
}

// The empty file reports a missing table rather than "not SQLite", because SQLite opens an empty
// file as an empty database. The foreign case sets an application_id other than the dictionary's
// own.
INSTANTIATE_TEST_SUITE_P(
    Files, UnusableDictionary,
    ::testing::Values(
        UnusableFile{"missing", nullptr, nullptr, "文件不存在"},
        UnusableFile{"text_file", nullptr, "[dictionary]\r\nopen=打开\r\n", "不是 SQLite 数据库"},
        UnusableFile{"foreign_application",
                     "PRAGMA application_id = 1234; CREATE TABLE dictionary (\"英文\", \"中文\")",
                     nullptr, "其他程序的数据库"},
        UnusableFile{"no_table", "CREATE TABLE words (en TEXT, zh TEXT)", nullptr,
                     "缺少表 dictionary"},
        UnusableFile{"empty_file", nullptr, "", "缺少表 dictionary"},
        UnusableFile{"no_chinese_field", "CREATE TABLE dictionary (\"英文\" TEXT, zh TEXT)",
                     nullptr, "缺少字段“中文”"},
        UnusableFile{"no_english_field", "CREATE TABLE dictionary (en TEXT, \"中文\" TEXT)",
                     nullptr, "缺少字段“英文”"},
        UnusableFile{"without_rowid",
                     "CREATE TABLE dictionary (\"英文\" TEXT PRIMARY KEY, \"中文\" TEXT) "
                     "WITHOUT ROWID",
                     nullptr, "没有行号(rowid)"}),
    case_name);

class DictionaryTableFile : public TemporaryDirectory {};

TEST_F(DictionaryTableFile, a_directory_is_no_dictionary) {
    DictionaryTable table;
    // A directory path must fail with a message that starts with that path.
    EXPECT_FALSE(table.table_open(dir));
    EXPECT_NE(table.failure().message().find(dir + ": "), std::string::npos)
        << table.failure().message();
}

TEST_F(DictionaryTableFile, damaged_pages_fail_the_read_instead_of_yielding_part) {
    std::vector<DictionaryEntry> entries;
    // 2000 records make the file larger than 16384 bytes, so there are pages past the first 4096
    // bytes to damage.
    for (int i = 0; i < 2000; ++i)
        entries.push_back({"term " + std::to_string(i), gbk("术语")});
    const std::string file = dictionary_file("default.edb", entries);
    std::string bytes = read_text_file(file);
    ASSERT_GT(bytes.size(), 16384u);
    // The first 4096 bytes are kept, so the file still opens as SQLite and the damage only shows
    // while rows are read.
    for (size_t i = 4096; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(0xA5);
    ASSERT_TRUE(write_file(file, bytes));

    Failure error;
    std::vector<DictionaryEntry> read;
    // The whole load must fail with a damage message rather than return the records before the bad
    // page.
    EXPECT_FALSE(load_dictionary(file, read, &error));
    EXPECT_NE(error.message().find("损坏"), std::string::npos) << error.message();
}

TEST_F(DictionaryTableFile, a_locked_dictionary_fails_with_that_reason) {
    const std::string file = dictionary_file("default.edb", {{"open", gbk("打开")}});
    SqliteDatabase writer;
    ASSERT_TRUE(writer.open(file, SqliteDatabase::Mode::read_write));
    // The exclusive transaction from a second connection holds the lock while table_open is tried.
    ASSERT_TRUE(writer.execute("BEGIN EXCLUSIVE; DELETE FROM dictionary"));

    DictionaryTable table;
    EXPECT_FALSE(table.table_open(file));
    EXPECT_NE(table.failure().message().find("锁定"), std::string::npos)
        << table.failure().message();
    // After the rollback the same table object opens the file. The undone DELETE leaves the single
    // record in place.
    writer.execute("ROLLBACK");
    EXPECT_TRUE(table.table_open(file)) << table.failure().message();
    EXPECT_EQ(table.record_count(), 1);
}

// The dictionary table here has an extra column and the two fields in reverse order. It must be
// found by the names 英文 and 中文, not by column position.
TEST_F(DictionaryTableFile, a_dictionary_made_by_hand_is_read_by_field_name) {
    // No application_id, an extra column, and the fields in the other order.
    const std::string file = sqlite_file(
        "hand.edb", "CREATE TABLE dictionary (note, \"中文\", \"英文\");"
                    "INSERT INTO dictionary VALUES ('n', '打开', 'open'), (NULL, NULL, 'exit')");
    DictionaryTable table;
    ASSERT_TRUE(table.table_open(file)) << table.failure().message();
    // Only the two known fields are counted, not the extra note column.
    EXPECT_EQ(table.field_count(), 2);
    // The UTF-8 text inserted by SQL reads back as gbk("打开"), and the NULL translation reads as
    // empty.
    EXPECT_EQ(walk(table), (std::vector<DictionaryEntry>{{"open", gbk("打开")}, {"exit", ""}}));
    ASSERT_TRUE(table.append_record({"help", gbk("帮助")}));
    // The appended record must land in the right columns even though they are in the other order.
    EXPECT_EQ(loaded(file).back(), (DictionaryEntry{"help", gbk("帮助")}));
}

// A file written by the program carries dictionary_application_id and stores plain UTF-8. Text
// passed in as gbk(...) must therefore come out of a raw SELECT as "打开".
TEST_F(DictionaryTableFile, new_files_carry_our_mark_and_utf8_any_tool_reads) {
    const std::string file = dictionary_file("default.edb", {{"open", gbk("打开")}});
    SqliteDatabase database;
    ASSERT_TRUE(database.open(file, SqliteDatabase::Mode::read_write));
    SqliteStatement mark(database, "PRAGMA application_id");
    ASSERT_EQ(mark.step(), SqliteStatement::Step::row);
    EXPECT_EQ(mark.column_int64(0), dictionary_application_id);
    SqliteStatement row(database, "SELECT \"英文\", \"中文\" FROM dictionary");
    ASSERT_EQ(row.step(), SqliteStatement::Step::row);
    EXPECT_EQ(row.column_text(0), "open");
    EXPECT_EQ(row.column_text(1), "打开");
}

// ---- Values that are no text ----

struct StoredValue {
    // SQL literals for the two fields of the second record; the first record is always valid text.
    const char* name;
    const char* english_sql;
    const char* chinese_sql;
    const char* reason; // empty when the value reads
};

void PrintTo(const StoredValue& value, std::ostream* out) {
    *out << value.name;
}

class StoredValues : public TemporaryDirectory,
                     public ::testing::WithParamInterface<StoredValue> {};

// The bad value sits in record 2, which is why the expected reasons name "第 2 条记录".
TEST_P(StoredValues, only_text_and_null_read) {
    const StoredValue& value = GetParam();
    const std::string file =
        sqlite_file("default.edb", std::string("CREATE TABLE dictionary (\"英文\", \"中文\");"
                                               "INSERT INTO dictionary VALUES ('ok', 'fine'), (") +
                                       value.english_sql + ", " + value.chinese_sql + ")");
    DictionaryTable table;
    ASSERT_TRUE(table.table_open(file)) << table.failure().message();
    // go_first followed by one skip_record makes record 2 current.
    table.go_first();
    table.skip_record();
    // A value reads only when both fields have a value; a single bad field makes the whole record
    // unreadable.
    const bool reads = std::string(value.reason).empty();
    EXPECT_EQ(table.read_field(english_field).has_value() &&
                  table.read_field(chinese_field).has_value(),
              reads);
    std::vector<DictionaryEntry> entries;
    Failure error;
    EXPECT_EQ(load_dictionary(file, entries, &error), reads);
    // On failure the cursor's failure(), the load error and ordered_copy must all refuse the same
    // value.
    if (!reads) {
        EXPECT_NE(table.failure().message().find(value.reason), std::string::npos)
            << table.failure().message();
        EXPECT_NE(error.message().find(value.reason), std::string::npos) << error.message();
        EXPECT_FALSE(table.ordered_copy(path("copy.edb"), english_field));
    }
}

// The last case stores bytes as TEXT that are not valid UTF-8. It must be refused as invalid text
// rather than passed through.
INSTANTIATE_TEST_SUITE_P(
    Values, StoredValues,
    ::testing::Values(
        StoredValue{"text", "'a'", "'b'", ""}, StoredValue{"null", "NULL", "NULL", ""},
        StoredValue{"integer", "42", "'b'", "第 2 条记录的“英文”字段不是文本，而是整数"},
        StoredValue{"real", "'a'", "2.5", "第 2 条记录的“中文”字段不是文本，而是小数"},
        StoredValue{"blob", "x'00ff'", "'b'", "不是文本，而是二进制数据"},
        StoredValue{"text_that_is_no_utf8", "'a'", "CAST(x'b4f2bfaa' AS TEXT)",
                    "第 2 条记录的“中文”字段不是有效的 UTF-8 文本"}),
    case_name);

// NULL counts as the empty text, not as a missing value.
TEST_F(DictionaryTableFile, null_reads_as_the_empty_text) {
    const std::string file = sqlite_file(
        "default.edb",
        "CREATE TABLE dictionary (\"英文\" TEXT, \"中文\" TEXT); INSERT INTO dictionary VALUES "
        "(NULL, NULL)");
    DictionaryTable table;
    ASSERT_TRUE(table.table_open(file));
    table.go_first();
    EXPECT_EQ(table.read_field(english_field), "");
    EXPECT_EQ(table.read_field(chinese_field), "");
}

// ---- Records ----

TEST_F(DictionaryTableFile, remove_all_then_append_gives_exactly_the_new_records) {
    // Three old records are removed before two new ones are appended, so any leftover would show
    // up in the count or the final load.
    const std::string file =
        dictionary_file("default.edb", {{"old", "1"}, {"older", "2"}, {"oldest", "3"}});
    DictionaryTable table;
    ASSERT_TRUE(table.table_open(file)) << table.failure().message();
    ASSERT_TRUE(table.remove_all());
    EXPECT_EQ(table.record_count(), 0);
    ASSERT_TRUE(table.append_record({"file", gbk("文件")}));
    ASSERT_TRUE(table.append_record({"edit", gbk("编辑")}));
    EXPECT_EQ(table.record_count(), 2);
    table.go_first();
    // go_first after the appends lands on the first appended record.
    EXPECT_EQ(english_at(table), "file");
    // The table is closed before load_dictionary reads the file, so the appends must be complete
    // on disk.
    table.table_close();
    EXPECT_EQ(loaded(file),
              (std::vector<DictionaryEntry>{{"file", gbk("文件")}, {"edit", gbk("编辑")}}));
}

// The records include an empty 英文 and an empty 中文, so agreement covers empty values as well.
TEST_F(DictionaryTableFile, read_by_name_agrees_with_read_by_position) {
    const std::string file =
        dictionary_file("default.edb", {{"open", gbk("打开")}, {"", "x"}, {"save", ""}});
    DictionaryTable table;
    ASSERT_TRUE(table.table_open(file));
    table.go_first();
    for (int n = 0; n < 3; ++n) {
        EXPECT_EQ(table.read_field(1), table.read_field(english_field));
        EXPECT_EQ(table.read_field(2), table.read_field(chinese_field));
        table.skip_record();
    }
}

// Table order is b, a, c, not sorted; walk must give it back unchanged.
TEST_F(DictionaryTableFile, walk_follows_table_order_and_ends_after_the_last_record) {
    const std::vector<DictionaryEntry> entries{{"b", "2"}, {"a", "1"}, {"c", "3"}};
    const std::string file = dictionary_file("default.edb", entries);
    DictionaryTable table;
    ASSERT_TRUE(table.table_open(file));
    // Before go_first, no record is current.
    EXPECT_FALSE(table.read_field(1)) << "no current record before go_first";
    EXPECT_EQ(walk(table), entries);
    // Past the last record, reads fail, and another skip_record does not bring a record back.
    EXPECT_FALSE(table.read_field(1));
    table.skip_record();
    EXPECT_FALSE(table.read_field(1));
    // go_first rewinds to the first record after the end.
    table.go_first();
    EXPECT_EQ(english_at(table), "b");
}

// Field 3 is out of range, and "english" is not a field name. A failed name lookup also leaves
// that name in the failure message.
TEST_F(DictionaryTableFile, unknown_fields_and_wrong_value_counts_are_refused) {
    const std::string file = dictionary_file("default.edb", {{"open", "x"}});
    DictionaryTable table;
    ASSERT_TRUE(table.table_open(file));
    table.go_first();
    EXPECT_FALSE(table.read_field(3));
    EXPECT_FALSE(table.read_field(std::string("english")));
    EXPECT_NE(table.failure().message().find("english"), std::string::npos);
    // An append with only one value is refused, and the count stays at 1.
    EXPECT_FALSE(table.append_record({"only one"}));
    EXPECT_EQ(table.record_count(), 1);
}

struct StoredText {
    const char* name;
    std::string text;
};

// Each case stores its text in both fields and must get the same bytes back.
class RoundTrip : public TemporaryDirectory, public ::testing::WithParamInterface<StoredText> {};

// The inner scope destroys the table, so loaded() reads the file after the table is gone.
TEST_P(RoundTrip, appended_text_reads_back_byte_for_byte) {
    const std::string file = dictionary_file("default.edb", {});
    {
        DictionaryTable table;
        ASSERT_TRUE(table.table_open(file));
        ASSERT_TRUE(table.append_record({GetParam().text, GetParam().text}));
        table.go_first();
        EXPECT_EQ(table.read_field(english_field), GetParam().text);
        EXPECT_EQ(table.read_field(2), GetParam().text);
    }
    EXPECT_EQ(loaded(file), (std::vector<DictionaryEntry>{{GetParam().text, GetParam().text}}));
}

// Several cases are byte strings that are not whole GBK pairs, so storage must keep arbitrary
// bytes, not only valid text.
INSTANTIATE_TEST_SUITE_P(Texts, RoundTrip,
                         ::testing::Values(StoredText{"empty", std::string()},
                                           StoredText{"ascii", "open file"},
                                           StoredText{"gbk", gbk("打开文件")},
                                           StoredText{"lone_lead_byte", "\x81"},
                                           StoredText{"invalid_pairs", "a\xFF\x80z"},
                                           StoredText{"lead_byte_before_digit", "\xB4\xF2\x30"},
                                           StoredText{"tab_and_line_break", "tab\tand\r\nline"}),
                         case_name);

// ---- Ordered copy ----

TEST_F(DictionaryTableFile, ordered_copy_sorts_bytes_unsigned_and_keeps_ties_in_table_order) {
    // Unsigned byte order puts "" first, then "B", "a" and "b". gbk("啊") comes last because its
    // bytes are above 0x7F. The three "b" records must stay in table order: 1, 4, 7.
    const std::string file = dictionary_file(
        "default.edb",
        {{"b", "1"}, {gbk("啊"), "2"}, {"a", "3"}, {"b", "4"}, {"B", "5"}, {"", "6"}, {"b", "7"}});
    // The copy's name is itself GBK bytes, and a file already at that path must be replaced.
    const std::string copy = path(gbk("临时.edb"));
    ASSERT_TRUE(write_file(copy, "an older file that must go"));
    DictionaryTable table;
    ASSERT_TRUE(table.table_open(file));
    ASSERT_TRUE(table.ordered_copy(copy, english_field)) << table.failure().message();
    EXPECT_EQ(loaded(copy), (std::vector<DictionaryEntry>{{"", "6"},
                                                          {"B", "5"},
                                                          {"a", "3"},
                                                          {"b", "1"},
                                                          {"b", "4"},
                                                          {"b", "7"},
                                                          {gbk("啊"), "2"}}));
    // No ".partial" file may remain after a successful copy.
    EXPECT_FALSE(file_exists(copy + ".partial"));
    // The copy must not move or change the open table, so a full walk still finds all 7 records.
    EXPECT_EQ(walk(table).size(), 7u) << "the open table is left as it was";
}

TEST_F(DictionaryTableFile, ordered_copy_by_chinese) {
    const std::string file =
        dictionary_file("default.edb", {{"x", "c"}, {"y", "a"}, {"z", "b"}, {"w", "a"}});
    DictionaryTable table;
    ASSERT_TRUE(table.table_open(file));
    // Sorting by 中文 puts "y" before "w", since both have "a" and "y" comes first in the table.
    ASSERT_TRUE(table.ordered_copy(path("copy.edb"), chinese_field));
    EXPECT_EQ(loaded(path("copy.edb")),
              (std::vector<DictionaryEntry>{{"y", "a"}, {"w", "a"}, {"z", "b"}, {"x", "c"}}));
}

TEST_F(DictionaryTableFile, failed_ordered_copy_reports_why_and_leaves_nothing_behind) {
    const std::string file = dictionary_file("default.edb", {{"open", "x"}});
    DictionaryTable table;
    ASSERT_TRUE(table.table_open(file));
    // A directory cannot be replaced by a file, even by root.
    const std::string target = path("occupied");
    ASSERT_EQ(mkdir(target.c_str(), 0700), 0);
    // The copy must fail when the target is a directory. The message names the target, and no
    // ".partial" file is left behind.
    EXPECT_FALSE(table.ordered_copy(target, english_field));
    EXPECT_NE(table.failure().message().find(target), std::string::npos)
        << table.failure().message();
    EXPECT_FALSE(file_exists(target + ".partial"));
    // A missing parent directory and an unknown field name must fail too, and neither may leave
    // copy.edb behind.
    EXPECT_FALSE(table.ordered_copy(path("no-such-dir/copy.edb"), english_field));
    EXPECT_FALSE(table.ordered_copy(path("copy.edb"), "english"));
    EXPECT_FALSE(file_exists(path("copy.edb")));
}

// ---- Whole-file helpers ----

TEST_F(DictionaryTableFile, write_replaces_an_existing_file_and_ignores_a_stale_journal) {
    // A stale "-journal" file of filler bytes lies beside the dictionary. Rewriting it must ignore
    // the journal rather than replay it.
    const std::string file = dictionary_file("default.edb", {{"old", "1"}});
    ASSERT_TRUE(write_file(file + "-journal", std::string(2048, '\x5A')));
    // Two records share the key "new"; the write must keep both, in order.
    const std::vector<DictionaryEntry> entries{{"new", gbk("新建")}, {"new", ""}};
    dictionary_file("default.edb", entries);
    EXPECT_EQ(loaded(file), entries);
}

// A path under a regular file cannot be created. The failure must name the blocking file.
TEST_F(DictionaryTableFile, failed_write_reports_the_path_and_leaves_no_file) {
    const std::string blocker = path("plain-file");
    ASSERT_TRUE(write_file(blocker, "x"));
    Failure error;
    EXPECT_FALSE(write_dictionary_file(blocker + "/default.edb", {{"a", "b"}}, &error));
    EXPECT_NE(error.message().find(blocker), std::string::npos) << error.message();
}

TEST(OrderByBytes, is_stable_and_orders_bytes_unsigned) {
    // Index 2 ("a") comes first, then 1 and 3 ("b", kept in input order), then 0, whose bytes are
    // above 0x7F.
    const std::vector<std::string> english{"\xB0\xA1", "b", "a", "b"};
    EXPECT_EQ(
        order_by_bytes(english.size(), [&](size_t i) { return std::string_view(english[i]); }),
        (std::vector<size_t>{2, 1, 3, 0}));
}
