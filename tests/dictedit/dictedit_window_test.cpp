/*
 * Drives the dictionary editor window through its widgets and a scripted prompt recorder, prompts,
 * to check layout, grid loading, record commands, clearing and saving against a dictionary file in
 * the program directory. Each test builds an EditorWindow from the fixture's prompts and
 * program_directory(), and the window reads the dictionary while it is constructed, so tests write
 * the file before constructing the window. Answers are queued on prompts before the click that
 * asks for them. The recorded warnings, questions and shown dialogs are checked afterwards.
 * Parameterised suites cover unreadable files, failing writers, record numbering, and the three
 * answers given when another program changed the file after it was loaded.
 */
#include "case_name.h"
#include "dictedit_test_support.h"
#include "process_runner.h"
#include "write_target.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QKeySequence>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>

#include "sqlite_database.h"

#include <chrono>
#include <cstdlib>
#include <future>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using Rows = std::vector<std::vector<std::string>>;
using Entries = std::vector<DictionaryEntry>;

// The exact confirmation text that ClearAllTest compares with the single question clear all asks.
// It is kept as UTF-8 with its CRLF line breaks, so any change to the window's wording must be
// made here too.
const char* const clear_question =
    "确实要清空所有数据吗?\r\n\r\n清空数据后不能恢复,请慎重使用这个功能.";

// EXPECT_NE records a failure that names the missing button but does not end the test, and the
// pointer is returned either way.
QPushButton* button(EditorWindow& window, const char* name) {
    auto* found = window.findChild<QPushButton*>(QString::fromUtf8(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// The view is found by the object name the window gives it. The result is null when no child has
// that name, and nothing here checks for that.
QTableView* view(EditorWindow& window) {
    return window.findChild<QTableView*>(QStringLiteral("记录网格"));
}

// Found by object name in the same way as the grid view. The result is null if the name is absent.
QProgressBar* progress(EditorWindow& window) {
    return window.findChild<QProgressBar*>(QStringLiteral("进度条"));
}

// Widths of columns 0, 1 and 2 in that order: the number, English and Chinese columns. After a
// load or a clear they are compared with {30, 200, 200}.
std::vector<int> column_widths(EditorWindow& window) {
    QTableView* grid = view(window);
    return {grid->columnWidth(0), grid->columnWidth(1), grid->columnWidth(2)};
}

// Starts at row 1 so the header row is skipped, which yields the record numbers as shown. A grid
// holding only the header gives an empty vector.
std::vector<std::string> numbers(const RecordGrid& grid) {
    std::vector<std::string> shown;
    for (int row = 1; row < grid.row_count(); ++row)
        shown.push_back(grid.cell(row, 0));
    return shown;
}

// Fills the grid below the header with these records, as a user would type them.
void type_records(EditorWindow& window, const Entries& records) {
    RecordGrid& grid = window.grid();
    // Cutting the grid back to the header first makes the typed records replace any loaded ones
    // instead of following them.
    grid.set_row_count(1);
    for (const DictionaryEntry& record : records) {
        // Each record goes through the add-record button, so the window numbers column 0 itself
        // and the new row is always the last. Only columns 1 and 2 are filled here. With two
        // records, rows 1 and 2 are added and numbered 1 and 2.
        button(window, "添加记录")->click();
        const int row = grid.row_count() - 1;
        grid.set_cell(row, 1, record.english);
        grid.set_cell(row, 2, record.chinese);
    }
}

// Tests compare these raw bytes to show that a file was left byte for byte unchanged, not merely
// that its records read back the same.
std::string file_bytes(const std::string& path) {
    return read_text_file(path);
}

} // namespace

// ---- The window and grid loading ----

class WindowLayoutTest : public EditorTest {};

TEST_F(WindowLayoutTest, window_has_caption_rectangle_and_controls) {
    EditorWindow window(prompts, program_directory());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Lexiro 数据库编辑器"));
    // frameGeometry is the outer rectangle including any window frame. The test that shows the
    // window checks that this outer size survives being shown.
    EXPECT_EQ(window.frameGeometry(), QRect(50, 50, 557, 350));
    EXPECT_EQ(view(window)->geometry(), QRect(16, 16, 440, 280));
    EXPECT_EQ(progress(window)->geometry(), QRect(16, 304, 440, 16));
    struct Control {
        const char* name;
        const char* caption;
        int top;
        QKeySequence accelerator;
    };
    // Every button sits at x 464 with an 80 by 24 size, and only the top differs. The clear
    // button's caption has no ampersand, so mnemonic finds no accelerator and the expected
    // sequence is empty.
    const Control controls[] = {
        {"添加记录", "添加记录(&a)", 40, QKeySequence(Qt::ALT | Qt::Key_A)},
        {"删除记录", "删除记录(&d)", 72, QKeySequence(Qt::ALT | Qt::Key_D)},
        {"清空数据", "清空数据(K)", 152, QKeySequence()},
        {"保存", "保存更改(&s)", 248, QKeySequence(Qt::ALT | Qt::Key_S)},
    };
    for (const Control& control : controls) {
        QPushButton* found = button(window, control.name);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->text(), QString::fromUtf8(control.caption));
        EXPECT_EQ(found->geometry(), QRect(464, control.top, 80, 24)) << control.name;
        // QKeySequence::mnemonic derives the Alt shortcut from the ampersand marker in the
        // caption. This therefore checks the caption itself, not a separately installed shortcut.
        EXPECT_EQ(QKeySequence::mnemonic(found->text()), control.accelerator) << control.name;
    }
}

TEST_F(WindowLayoutTest, shown_window_keeps_its_rectangle) {
    EditorWindow window(prompts, program_directory());
    window.show();
    // Lets the show and the layout and resize events it causes run before the size is read.
    QApplication::processEvents();
    EXPECT_EQ(window.frameGeometry().size(), QSize(557, 350));
}

class GridLoadingTest : public EditorTest {};

TEST_F(GridLoadingTest, empty_table_shows_header_row_alone) {
    write_dictionary(dictionary_path(), {});
    EditorWindow window(prompts, program_directory());
    // The header labels pass through gbk just like the stored Chinese values, because grid cells
    // are compared as std::string in that form.
    EXPECT_EQ(grid_cells(window.grid()), (Rows{{gbk("序号"), gbk("英文"), gbk("中文")}}));
    EXPECT_TRUE(prompts.warnings().empty());
}

TEST_F(GridLoadingTest, three_records_are_numbered_in_table_order) {
    write_dictionary(dictionary_path(),
                     {{"Open", gbk("打开")}, {"Close", gbk("关闭")}, {"About", gbk("关于")}});
    EditorWindow window(prompts, program_directory());
    EXPECT_EQ(grid_cells(window.grid()), (Rows{{gbk("序号"), gbk("英文"), gbk("中文")},
                                               {"1", "Open", gbk("打开")},
                                               {"2", "Close", gbk("关闭")},
                                               {"3", "About", gbk("关于")}}));
    // Loading always sets the fixed 30/200/200 widths. The reload test expects the same widths
    // after a manual resize.
    EXPECT_EQ(column_widths(window), (std::vector<int>{30, 200, 200}));
}

// Scrolled to the last record, the header row still stands at the top of the grid,
// where row 0 stood, with the grid's column widths.
TEST_F(GridLoadingTest, the_header_row_stays_in_sight_while_the_records_scroll) {
    Entries records;
    // Two hundred records are taller than the 280-pixel view, so scrolling to the bottom moves row
    // 0 out of the viewport.
    for (int i = 0; i < 200; ++i)
        records.push_back({"term " + std::to_string(i), gbk("术语")});
    write_dictionary(dictionary_path(), records);
    EditorWindow window(prompts, program_directory());
    window.show();
    QTableView* grid = view(window);
    // The header that stays in sight is a separate QTableView child of the grid, found by its
    // object name.
    auto* header = grid->findChild<QTableView*>(QStringLiteral("标题行"));
    ASSERT_NE(header, nullptr);
    grid->scrollToBottom();
    QApplication::processEvents();
    EXPECT_TRUE(header->isVisible());
    EXPECT_EQ(header->model()->index(0, 1).data().toString(), QStringLiteral("英文"));
    EXPECT_EQ(header->columnWidth(1), 200);
    // The overlay's bottom edge plus one equals the viewport's top, so the header sits directly
    // above the records with no gap or overlap.
    EXPECT_EQ(header->geometry().bottom() + 1, grid->viewport()->geometry().top());
    EXPECT_TRUE(grid->isRowHidden(0)) << "row 0 is shown once, above";
    // Row 0 is the header, so the records fill model rows 1 to 200. The last visible pixel row
    // therefore lands on model row 200, the 200th record.
    EXPECT_EQ(grid->rowAt(grid->viewport()->height() - 1), 200) << "the last record in sight";
}

TEST_F(GridLoadingTest, empty_chinese_shows_empty_cell) {
    write_dictionary(dictionary_path(), {{"Open", ""}});
    EditorWindow window(prompts, program_directory());
    // An empty Chinese value must read back as empty both through cell() and through the Qt
    // model's data().
    EXPECT_EQ(window.grid().cell(1, 2), "");
    EXPECT_EQ(window.grid().data(window.grid().index(1, 2)).toString(), QString());
}

TEST_F(GridLoadingTest, reload_replaces_typed_rows_and_resets_widths) {
    write_dictionary(dictionary_path(), {{"Open", gbk("打开")}});
    EditorWindow window(prompts, program_directory());
    // type_records first cuts the grid to the header, so the grid holds the header and two typed
    // rows. The expected size of 2 after load_grid is the header plus the single stored record.
    type_records(window, {{"typed", "t"}, {"more", "m"}});
    view(window)->setColumnWidth(1, 77);
    window.load_grid();
    EXPECT_EQ(grid_cells(window.grid()).size(), 2u);
    EXPECT_EQ(window.grid().cell(1, 1), "Open");
    EXPECT_EQ(column_widths(window), (std::vector<int>{30, 200, 200}));
}

TEST_F(GridLoadingTest, missing_file_shows_header_row_without_message) {
    // No dictionary is written, so the window starts from a missing file. The last check shows
    // that loading does not create it.
    EditorWindow window(prompts, program_directory());
    EXPECT_EQ(window.grid().row_count(), 1);
    EXPECT_TRUE(prompts.warnings().empty());
    EXPECT_FALSE(file_exists(dictionary_path()));
}

// Files that exist but are no dictionary of ours.
struct UnreadableCase {
    // Passed to case_name to label the instance.
    const char* name;
    // Writes the file at the given path. SetUp calls it before any window opens.
    void (*make)(const std::string& path);
};

class UnreadableDictionaryTest : public EditorTest,
                                 public ::testing::WithParamInterface<UnreadableCase> {
protected:
    // Runs the case's make before each test body. original captures the resulting bytes so each
    // test can show the window never rewrote the file unasked.
    void SetUp() override {
        GetParam().make(dictionary_path());
        original = file_bytes(dictionary_path());
    }
    std::string original;
};

const UnreadableCase unreadable_cases[] = {
    {"corruptFile", [](const std::string& path) { write_file(path, std::string(8192, '\x5A')); }},
    {"foreignDatabase",
     [](const std::string& path) {
         // Another program's SQLite file: a proper database, but not a dictionary.
         write_dictionary_file(path, {{"a", "b"}});
         // Sets an application_id and replaces the dictionary table with an unrelated one. The
         // file still opens as SQLite but holds no dictionary table.
         const std::string command =
             "sqlite3 '" + path +
             "' 'PRAGMA application_id=7; DROP TABLE dictionary; CREATE TABLE invoices(n INTEGER)'";
         // std::system returns 0 only when the shell and sqlite3 both succeeded, so a missing
         // sqlite3 tool stops the case during setup.
         ASSERT_EQ(std::system(command.c_str()), 0);
     }},
    {"numberInChinese",
     [](const std::string& path) {
         // Made with the sqlite3 tool, columns without a type: a dictionary but for
         // one value.
         const std::string command =
             "sqlite3 '" + path +
             "' \"CREATE TABLE dictionary ('英文', '中文'); INSERT INTO dictionary VALUES "
             "('a', '1'), ('b', '2'), ('c', '3'), ('n', 42)\"";
         // Columns without a declared type keep each value as given. The first three rows
         // therefore hold text in the Chinese column, while row n holds the integer 42.
         ASSERT_EQ(std::system(command.c_str()), 0);
     }},
    {"damagedPageAmongThousands",
     [](const std::string& path) {
         Entries entries;
         for (int i = 0; i < 3000; ++i)
             entries.push_back({"term " + std::to_string(i), "translation"});
         write_dictionary_file(path, entries);
         // One page in the middle of the records, the schema left sound.
         std::string bytes = read_text_file(path);
         // Rounds half the file size down to a multiple of 4096 to land on a page boundary near
         // the middle. For a 200000-byte file, 100000 rounds down to 98304, and those 4096 bytes
         // are overwritten.
         const size_t page = bytes.size() / 2 / 4096 * 4096;
         bytes.replace(page, 4096, std::string(4096, '\xA5'));
         write_file(path, bytes);
     }},
};

INSTANTIATE_TEST_SUITE_P(Files, UnreadableDictionaryTest, ::testing::ValuesIn(unreadable_cases),
                         case_name);

// Start-up must fall back to the header row alone, raise exactly one warning that names the file
// path, and leave the file's bytes as they were.
TEST_P(UnreadableDictionaryTest, start_up_says_why_and_shows_header_row_alone) {
    EditorWindow window(prompts, program_directory());
    EXPECT_EQ(window.grid().row_count(), 1);
    ASSERT_EQ(prompts.warnings().size(), 1u);
    EXPECT_TRUE(prompts.warnings()[0].contains(QString::fromStdString(dictionary_path())))
        << prompts.warnings()[0].toStdString();
    EXPECT_EQ(file_bytes(dictionary_path()), original);
}

TEST_P(UnreadableDictionaryTest, save_answered_cancel_leaves_file_and_rows) {
    EditorWindow window(prompts, program_directory());
    type_records(window, {{"new", "n"}});
    // Answers are consumed in order by the questions asked. This single false answers the question
    // about replacing the unreadable file.
    prompts.answers = {false};
    button(window, "保存")->click();
    ASSERT_EQ(prompts.questions().size(), 1u);
    EXPECT_TRUE(prompts.questions()[0].contains(QString::fromStdString(dictionary_path())));
    EXPECT_EQ(file_bytes(dictionary_path()), original);
    EXPECT_EQ(window.grid().cell(1, 1), "new");
}

TEST_P(UnreadableDictionaryTest, save_answered_ok_replaces_file_with_rows) {
    EditorWindow window(prompts, program_directory());
    type_records(window, {{"new", "n"}});
    prompts.answers = {true};
    button(window, "保存")->click();
    EXPECT_EQ(read_dictionary_back(dictionary_path()), (Entries{{"new", "n"}}));
    EXPECT_EQ(window.grid().cell(1, 1), "new");
    // The only warning is the one raised while loading. The save itself, answered OK, adds none.
    EXPECT_EQ(prompts.warnings().size(), 1u); // the start-up one only
}

// Clear all asks two questions here: the usual confirmation, then whether to replace the
// unreadable file. Answering true then false stops at the second question.
TEST_P(UnreadableDictionaryTest, clear_all_answered_cancel_to_replace_leaves_file) {
    EditorWindow window(prompts, program_directory());
    prompts.answers = {true, false};
    button(window, "清空数据")->click();
    EXPECT_EQ(prompts.questions().size(), 2u);
    EXPECT_EQ(file_bytes(dictionary_path()), original);
}

TEST_P(UnreadableDictionaryTest, clear_all_answered_ok_to_replace_leaves_empty_dictionary) {
    EditorWindow window(prompts, program_directory());
    // With both questions answered true, the file is replaced by an empty dictionary that reads
    // back with no entries.
    prompts.answers = {true, true};
    button(window, "清空数据")->click();
    EXPECT_EQ(read_dictionary_back(dictionary_path()), Entries{});
    EXPECT_EQ(window.grid().row_count(), 1);
}

// Another program holds default.edb locked (here another connection, on a thread of
// its own) from before the window starts until release(), or for `hold` when given.
class LockHolder {
public:
    // The constructor blocks until the other connection holds BEGIN EXCLUSIVE, so any window built
    // after it is built while the lock is held.
    explicit LockHolder(const std::string& path,
                        std::chrono::milliseconds hold = std::chrono::milliseconds(0)) {
        std::promise<void> locked;
        // locked lives on the constructor's stack and is captured by reference. This works because
        // the constructor waits on its future before returning, and set_value is the thread's last
        // use of it.
        holder_ = std::thread([this, path, hold, &locked] {
            SqliteDatabase other;
            other.open(path, SqliteDatabase::Mode::read_write);
            other.execute("BEGIN EXCLUSIVE");
            locked.set_value();
            // The future of the member promise is taken once, inside the thread. release() joins
            // the thread, so the promise outlives every use of it.
            std::future<void> released = release_.get_future();
            // With a hold time, the lock ends once that time passes even if release is never
            // called. Without one, the lock lasts until release().
            if (hold.count() > 0)
                released.wait_for(hold);
            else
                released.wait();
            // Ending the exclusive transaction unlocks the file. Nothing was written, so the
            // file's bytes are unchanged.
            other.execute("ROLLBACK");
        });
        locked.get_future().wait();
    }
    ~LockHolder() { release(); }
    // The joinable guard lets release run twice, once from the test and once from the destructor.
    // Without the guard, a second set_value on the promise would throw.
    void release() {
        if (!holder_.joinable())
            return;
        release_.set_value();
        holder_.join();
    }

private:
    std::promise<void> release_;
    std::thread holder_;
};

class LockedDictionaryTest : public EditorTest {};

// The lock lasts 1600 ms and is not released before the constructor returns. Loading must
// therefore wait it out and then read all three records: a row count of 4 is the header plus
// three, with no warning.
TEST_F(LockedDictionaryTest, locked_briefly_at_start_up_is_waited_for) {
    write_dictionary(dictionary_path(), {{"a", "1"}, {"b", "2"}, {"c", "3"}});
    LockHolder other_program(dictionary_path(), std::chrono::milliseconds(1600));
    EditorWindow window(prompts, program_directory());
    other_program.release();
    EXPECT_EQ(window.grid().row_count(), 4);
    EXPECT_TRUE(prompts.warnings().empty());
}

// The lock is held until the window is built, so loading reports it. The lock is released before
// the save, yet the save still asks before replacing, with cancel as the default, and a false
// answer keeps both the file and the typed row.
TEST_F(LockedDictionaryTest, locked_at_start_up_says_so_and_save_asks_before_replacing) {
    write_dictionary(dictionary_path(), {{"a", "1"}, {"b", "2"}, {"c", "3"}});
    const std::string original = file_bytes(dictionary_path());
    LockHolder other_program(dictionary_path());
    EditorWindow window(prompts, program_directory());
    other_program.release();
    ASSERT_EQ(prompts.warnings().size(), 1u);
    EXPECT_TRUE(prompts.warnings()[0].contains(QStringLiteral("其他程序锁定")))
        << prompts.warnings()[0].toStdString();
    type_records(window, {{"new", "n"}});
    prompts.answers = {false};
    button(window, "保存")->click();
    ASSERT_EQ(prompts.questions().size(), 1u);
    EXPECT_TRUE(prompts.questions()[0].contains(QStringLiteral("其他程序锁定")))
        << prompts.questions()[0].toStdString();
    EXPECT_TRUE(prompts.shown.back().cancel_is_default);
    EXPECT_EQ(file_bytes(dictionary_path()), original);
    EXPECT_EQ(window.grid().cell(1, 1), "new");
}

// ---- Record commands ----

struct NumberingCase {
    const char* name;
    // Holds the number texts placed below the header. The next new number is derived from the last
    // of them.
    std::vector<std::string> numbers;  // column 0 of the rows below the header
    int deleted_row;                   // 0 deletes nothing
    std::vector<std::string> expected; // after the delete and one add record
};

class NumberingTest : public EditorTest, public ::testing::WithParamInterface<NumberingCase> {};

// A new number is one more than the number in the last row, or 1 when there is no record row or
// its text is not a number; earlier rows and gaps play no part. For {"4","9","2"} the add gives 3.
// Deleting the middle of 1,2,3 leaves 3 last, so the add gives 4. Deleting row 3 leaves 2 last, so
// the add gives 3 again.
const NumberingCase numbering_cases[] = {
    {"headerAlone_addNumbersOne", {}, 0, {"1"}},
    {"afterSeven_addNumbersEight", {"7"}, 0, {"7", "8"}},
    {"middleDeleted_addNumbersFour", {"1", "2", "3"}, 2, {"1", "3", "4"}},
    {"lastDeleted_addNumbersThree", {"1", "2", "3"}, 3, {"1", "2", "3"}},
    {"noNumberAbove_addNumbersOne", {"abc"}, 0, {"abc", "1"}},
    {"gapsKept_addFollowsLastRow", {"4", "9", "2"}, 0, {"4", "9", "2", "3"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, NumberingTest, ::testing::ValuesIn(numbering_cases), case_name);

TEST_P(NumberingTest, delete_then_add_numbers_from_last_row) {
    EditorWindow window(prompts, program_directory());
    RecordGrid& grid = window.grid();
    const NumberingCase& c = GetParam();
    // The grid is sized and column 0 filled directly, without loading anything. Only a positive
    // deleted_row puts the cursor in that row's English cell before the delete.
    grid.set_row_count(static_cast<int>(c.numbers.size()) + 1);
    for (size_t i = 0; i < c.numbers.size(); ++i)
        grid.set_cell(static_cast<int>(i) + 1, 0, c.numbers[i]);
    if (c.deleted_row > 0) {
        view(window)->setCurrentIndex(grid.index(c.deleted_row, 1));
        button(window, "删除记录")->click();
    }
    button(window, "添加记录")->click();
    EXPECT_EQ(numbers(grid), c.expected);
    const int last = grid.row_count() - 1;
    // After an add, the cursor stands in the new last row's English cell, and both of its text
    // cells are empty.
    EXPECT_EQ(view(window)->currentIndex(), grid.index(last, 1));
    EXPECT_EQ(grid.cell(last, 1), "");
    EXPECT_EQ(grid.cell(last, 2), "");
}

// The braces end the window's life before the file is read. The add leaves the cursor on the new
// row, so the delete removes that same typed row. The queued discard is there in case closing asks
// about unsaved changes.
TEST_F(NumberingTest, add_then_close_without_saving_leaves_table_unchanged) {
    write_dictionary(dictionary_path(), {{"Open", gbk("打开")}});
    const std::string before = file_bytes(dictionary_path());
    {
        EditorWindow window(prompts, program_directory());
        button(window, "添加记录")->click();
        window.grid().set_cell(2, 1, "typed");
        button(window, "删除记录")->click();
        prompts.choose_next(SaveChoice::discard);
        window.close();
    }
    EXPECT_EQ(file_bytes(dictionary_path()), before);
}

class DeleteRecordTest : public EditorTest {};

// Deleting does nothing both when there is no current index and when the cursor is on header row
// 0.
TEST_F(DeleteRecordTest, cursor_on_header_or_nowhere_deletes_nothing) {
    write_dictionary(dictionary_path(), {{"a", "1"}, {"b", "2"}});
    EditorWindow window(prompts, program_directory());
    const Rows before = grid_cells(window.grid());
    view(window)->setCurrentIndex(QModelIndex());
    button(window, "删除记录")->click();
    EXPECT_EQ(grid_cells(window.grid()), before);
    view(window)->setCurrentIndex(window.grid().index(0, 1));
    button(window, "删除记录")->click();
    EXPECT_EQ(grid_cells(window.grid()), before);
}

class ClearAllTest : public EditorTest {};

// Clear all writes the empty table at once, with no save click, after exactly one question with
// the fixed text. The unsaved added row disappears too, and the column widths are reset.
TEST_F(ClearAllTest, answered_ok_empties_table_at_once) {
    write_dictionary(dictionary_path(), {{"a", "1"}, {"b", "2"}});
    EditorWindow window(prompts, program_directory());
    button(window, "添加记录")->click();
    prompts.answers = {true};
    button(window, "清空数据")->click();
    ASSERT_EQ(prompts.questions().size(), 1u);
    EXPECT_EQ(prompts.questions()[0], QString::fromUtf8(clear_question));
    EXPECT_EQ(read_dictionary_back(dictionary_path()), Entries{});
    EXPECT_EQ(grid_cells(window.grid()), (Rows{{gbk("序号"), gbk("英文"), gbk("中文")}}));
    EXPECT_EQ(column_widths(window), (std::vector<int>{30, 200, 200}));
}

// A cancel answer leaves both the file and the grid as they were, including the added but unsaved
// row.
TEST_F(ClearAllTest, answered_cancel_changes_nothing) {
    write_dictionary(dictionary_path(), {{"a", "1"}, {"b", "2"}});
    const std::string before = file_bytes(dictionary_path());
    EditorWindow window(prompts, program_directory());
    button(window, "添加记录")->click();
    const Rows rows = grid_cells(window.grid());
    prompts.answers = {false};
    button(window, "清空数据")->click();
    EXPECT_EQ(file_bytes(dictionary_path()), before);
    EXPECT_EQ(grid_cells(window.grid()), rows);
}

// After clear all, saving the header-only grid writes an empty table and raises no warning.
TEST_F(ClearAllTest, then_save_writes_empty_table) {
    write_dictionary(dictionary_path(), {{"a", "1"}});
    EditorWindow window(prompts, program_directory());
    prompts.answers = {true};
    button(window, "清空数据")->click();
    button(window, "保存")->click();
    EXPECT_EQ(read_dictionary_back(dictionary_path()), Entries{});
    EXPECT_TRUE(prompts.warnings().empty());
}

// ---- Saving ----

class SaveTest : public EditorTest {};

// The expected order compares bytes. The empty English value comes first, then "B" before "a", and
// the gbk value last. The two "b" rows keep their grid order. The duplicate "a" rows and the blank
// row are all stored.
TEST_F(SaveTest, rows_stored_ordered_by_english_with_ties_in_grid_order) {
    write_dictionary(dictionary_path(), {{"old", "o"}});
    EditorWindow window(prompts, program_directory());
    type_records(window, {{"b", "first b"},
                          {"a", "first a"},
                          {"", ""},
                          {"b", "second b"},
                          {"a", "first a"},
                          {gbk("中"), gbk("中间")},
                          {"B", "upper"}});
    // Whatever sits in the number column is not stored.
    window.grid().set_cell(2, 0, "999");
    // The only capital letter is in "B", so the question counts 1. Answering false stores it
    // unchanged.
    prompts.answer_next(false); // "B" stays as typed
    button(window, "保存")->click();
    EXPECT_EQ(prompts.questions(), std::vector<QString>{QStringLiteral(
                                       "有 1 条英文含大写字母，查词时找不到。要改成小写吗？")});
    const Entries expected = {
        {"", ""},         {"B", "upper"},    {"a", "first a"},        {"a", "first a"},
        {"b", "first b"}, {"b", "second b"}, {gbk("中"), gbk("中间")}};
    EXPECT_EQ(read_dictionary_back(dictionary_path()), expected);
    Rows shown = {{gbk("序号"), gbk("英文"), gbk("中文")}};
    for (size_t i = 0; i < expected.size(); ++i)
        shown.push_back({std::to_string(i + 1), expected[i].english, expected[i].chinese});
    // After saving, the grid is reloaded in stored order and renumbered 1 to 7. The "999" typed
    // into column 0 does not survive.
    EXPECT_EQ(grid_cells(window.grid()), shown);
    // The progress maximum is the number of saved rows, 7, and the value returns to 0 once the
    // save ends. The temporary file is gone after a save that succeeds.
    EXPECT_EQ(progress(window)->maximum(), 7);
    EXPECT_EQ(progress(window)->value(), 0);
    EXPECT_TRUE(prompts.warnings().empty());
    EXPECT_FALSE(file_exists(window.temporary_path()));
}

// Taking the offer lower-cases every English value before sorting, so "EXIT" becomes "exit" and
// sorts first. The dialog offers two answers, with lower-case first.
TEST_F(SaveTest, capitals_in_english_are_lower_cased_when_the_user_takes_the_offer) {
    write_dictionary(dictionary_path(), {});
    EditorWindow window(prompts, program_directory());
    type_records(window, {{"Open File", "a"}, {"save", "b"}, {"EXIT", "c"}});
    prompts.answer_next(true);
    button(window, "保存")->click();
    ASSERT_EQ(prompts.shown.back().answers,
              (QStringList{QStringLiteral("改成小写"), QStringLiteral("保持原样")}));
    EXPECT_EQ(read_dictionary_back(dictionary_path()),
              (Entries{{"exit", "c"}, {"open file", "a"}, {"save", "b"}}));
}

// When no file exists, the save creates one without asking anything.
TEST_F(SaveTest, missing_dictionary_is_created) {
    EditorWindow window(prompts, program_directory());
    type_records(window, {{"first", "1"}});
    button(window, "保存")->click();
    EXPECT_EQ(read_dictionary_back(dictionary_path()), (Entries{{"first", "1"}}));
    EXPECT_TRUE(prompts.questions().empty());
}

// A grid with only the header replaces the stored record with an empty table.
TEST_F(SaveTest, header_row_alone_leaves_empty_table) {
    write_dictionary(dictionary_path(), {{"a", "1"}});
    EditorWindow window(prompts, program_directory());
    window.grid().set_row_count(1);
    button(window, "保存")->click();
    EXPECT_EQ(read_dictionary_back(dictionary_path()), Entries{});
    EXPECT_EQ(window.grid().row_count(), 1);
}

TEST_F(SaveTest, busy_cursor_shows_while_saving_only) {
    EditorWindow window(prompts, program_directory());
    type_records(window, {{"a", "1"}, {"b", "2"}});
    std::vector<bool> busy;
    // Samples the override cursor at each progress step. Every sample must be the wait cursor, and
    // no override may remain after the click. The non-empty check shows that progress moved at
    // least once.
    QObject::connect(progress(window), &QProgressBar::valueChanged, [&] {
        const QCursor* cursor = QApplication::overrideCursor();
        busy.push_back(cursor && cursor->shape() == Qt::WaitCursor);
    });
    button(window, "保存")->click();
    ASSERT_FALSE(busy.empty());
    EXPECT_EQ(busy, std::vector<bool>(busy.size(), true));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Ways a save cannot reach the disk; each must leave the old file and the grid alone.
struct FailingWriterCase {
    const char* name;
    // Breaks the directory; false when this environment cannot be broken this way.
    bool (*prepare)(const std::string& directory);
};

// The chmod result is not checked. Writing a probe file is what decides: if the write still
// succeeds, the directory cannot be made read-only here and the case returns false.
bool make_read_only(const std::string& directory) {
    ::chmod(directory.c_str(), 0555);
    // Root writes into read-only directories regardless.
    const std::string probe = directory + "/probe";
    const bool writable = write_file(probe, "x");
    delete_file(probe);
    return !writable;
}

const FailingWriterCase failing_writer_cases[] = {
    {"readOnlyDirectory", make_read_only},
    {"temporaryPathIsDirectory",
     [](const std::string& directory) {
         // Puts a directory at the name this case treats as the temporary file. mkdir returning
         // false skips the case.
         return QDir().mkdir(QString::fromStdString(directory + "/临时.edb"));
     }},
};

class FailingSaveTest : public EditorTest, public ::testing::WithParamInterface<FailingWriterCase> {
protected:
    // Runs after every case, including the one that never changed permissions, so later tests can
    // write to the directory again.
    void TearDown() override { ::chmod(program_directory().c_str(), 0755); }
};

INSTANTIATE_TEST_SUITE_P(Writers, FailingSaveTest, ::testing::ValuesIn(failing_writer_cases),
                         case_name);

// The failure is prepared only after the window has loaded and the rows are typed, so only the
// save meets it. The save must raise one warning that names the directory and leave the grid,
// file, progress bar and cursor as they were.
TEST_P(FailingSaveTest, save_reports_path_and_keeps_file_and_rows) {
    write_dictionary(dictionary_path(), {{"old", "o"}});
    const std::string before = file_bytes(dictionary_path());
    EditorWindow window(prompts, program_directory());
    type_records(window, {{"new", "n"}, {"another", "a"}});
    const Rows typed = grid_cells(window.grid());
    if (!GetParam().prepare(program_directory()))
        GTEST_SKIP() << "this environment cannot make that failure";
    button(window, "保存")->click();
    ASSERT_EQ(prompts.warnings().size(), 1u);
    EXPECT_TRUE(prompts.warnings()[0].contains(QString::fromStdString(program_directory())))
        << prompts.warnings()[0].toStdString();
    EXPECT_EQ(grid_cells(window.grid()), typed);
    EXPECT_EQ(file_bytes(dictionary_path()), before);
    EXPECT_EQ(progress(window)->value(), 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(SaveTest, another_save_running_says_so_and_keeps_file_and_rows) {
    write_dictionary(dictionary_path(), {{"old", "o"}});
    const std::string before = file_bytes(dictionary_path());
    EditorWindow window(prompts, program_directory());
    type_records(window, {{"new", "n"}});
    const Rows typed = grid_cells(window.grid());
    // A write lock taken on the same path before the click. The save must report another save in
    // progress and write nothing.
    DictionaryWriteLock other_save;
    ASSERT_TRUE(other_save.acquire(dictionary_path()));
    button(window, "保存")->click();
    ASSERT_EQ(prompts.warnings().size(), 1u);
    EXPECT_TRUE(prompts.warnings()[0].contains(QStringLiteral("另一个程序正在保存")))
        << prompts.warnings()[0].toStdString();
    EXPECT_EQ(grid_cells(window.grid()), typed);
    EXPECT_EQ(file_bytes(dictionary_path()), before);
}

TEST_F(SaveTest, rename_refused_reports_path_and_keeps_rows) {
    // A directory where the dictionary belongs: the new file cannot take its place.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dictionary_path() + "/inside")));
    EditorWindow window(prompts, program_directory());
    type_records(window, {{"new", "n"}});
    const Rows typed = grid_cells(window.grid());
    button(window, "保存")->click();
    ASSERT_EQ(prompts.warnings().size(), 1u);
    EXPECT_TRUE(prompts.warnings()[0].contains(QString::fromStdString(dictionary_path())))
        << prompts.warnings()[0].toStdString();
    EXPECT_EQ(grid_cells(window.grid()), typed);
    EXPECT_TRUE(QDir(QString::fromStdString(dictionary_path() + "/inside")).exists());
    // The ordered copy stays beside it, so the rows are not lost either way.
    EXPECT_EQ(read_dictionary_back(window.temporary_path()), (Entries{{"new", "n"}}));
}

// ---- Another program wrote the dictionary since it was loaded ----

namespace {

struct ChangedOnDiskCase {
    // Passed to case_name to label the instance.
    const char* name;
    // The choice queued for the changed-on-disk question.
    SaveChoice answer;
    // What must read back after the save. It is not consulted for cancel.
    Entries stored;
};

class ChangedOnDisk : public EditorTest, public ::testing::WithParamInterface<ChangedOnDiskCase> {};

} // namespace

// The user deletes cherry, then the file gains banana. cherry is still in the file, so the
// question counts one extra record and none missing. Merging keeps the deletion and adds banana,
// overwriting stores only apple, and cancelling leaves the bytes alone.
TEST_P(ChangedOnDisk, save_asks_and_merges_overwrites_or_keeps_the_file) {
    write_dictionary(dictionary_path(), {{"apple", "a"}, {"cherry", "c"}});
    EditorWindow window(prompts, program_directory());
    window.grid().delete_row(2); // cherry: deleted by the user, stays deleted
    // An import from the command line, while the window is open.
    write_dictionary(dictionary_path(), {{"apple", "a"}, {"cherry", "c"}, {"banana", "b"}});
    const std::string before = read_text_file(dictionary_path());
    prompts.choose_next(GetParam().answer);
    button(window, "保存")->click();
    ASSERT_EQ(prompts.questions(),
              std::vector<QString>{
                  QStringLiteral("词典在打开后已被其他程序修改：多了 1 条记录，少了 0 条记录。")});
    EXPECT_EQ(prompts.shown.back().answers,
              (QStringList{QStringLiteral("合并后保存"), QStringLiteral("覆盖"),
                           QStringLiteral("取消")}));
    EXPECT_FALSE(prompts.shown.back().cancel_is_default);
    if (GetParam().answer == SaveChoice::cancel)
        EXPECT_EQ(read_text_file(dictionary_path()), before);
    else
        EXPECT_EQ(read_dictionary_back(dictionary_path()), GetParam().stored);
}

// As these cases pair them, save answers merge, discard answers overwrite, and cancel answers
// cancel.
INSTANTIATE_TEST_SUITE_P(Answers, ChangedOnDisk,
                         ::testing::Values(
                             ChangedOnDiskCase{
                                 "merge", SaveChoice::save, {{"apple", "a"}, {"banana", "b"}}},
                             ChangedOnDiskCase{"overwrite", SaveChoice::discard, {{"apple", "a"}}},
                             ChangedOnDiskCase{"cancel", SaveChoice::cancel, {}}),
                         case_name);

namespace {

// lochelper-cli importing one term into the dictionary, as a translator's script does.
void import_from_the_command_line(const std::string& dictionary, const std::string& term) {
    // Writes a one-line tab-separated glossary named after the term beside the dictionary, for
    // example cherry.tsv holding "cherry", a tab and "cherry-zh". It then runs the importer in
    // that directory. A nonzero exit stops the test and shows its error output.
    const std::string glossary = directory_part(dictionary) + "/" + term + ".tsv";
    ASSERT_TRUE(write_file(glossary, term + "\t" + term + "-zh\n"));
    const ProcessResult result = run_process(
        LOCHELPER_CLI, {"--dict", dictionary, "import", glossary}, "", directory_part(dictionary));
    ASSERT_EQ(result.exit_code, 0) << result.err;
}

} // namespace

// The lower-case question is open when the import lands: the save still sees it.
TEST_F(SaveTest, an_import_while_a_save_asks_about_capitals_is_kept) {
    // The import lands while the capital-letter question is open. Answering true lower-cases
    // Banana, and the merge chosen next still picks up cherry.
    write_dictionary(dictionary_path(), {{"apple", "a"}});
    EditorWindow window(prompts, program_directory());
    type_records(window, {{"apple", "a"}, {"Banana", "b"}});
    prompts.while_next_question_open(
        [&] { import_from_the_command_line(dictionary_path(), "cherry"); });
    prompts.answer_next(true);
    prompts.choose_next(SaveChoice::save);
    button(window, "保存")->click();
    EXPECT_EQ(read_dictionary_back(dictionary_path()),
              (Entries{{"apple", "a"}, {"banana", "b"}, {"cherry", "cherry-zh"}}));
}

// Whatever lands while the merge question is open is asked about again, not
// written over.
TEST_F(SaveTest, an_import_while_the_merge_question_is_open_is_asked_about_again) {
    // banana arrives before the save and cherry while the first question is open. The first
    // answer, overwrite, is not acted on, because the file changed again and the save asks a
    // second time. Merging on that second question keeps both imports.
    write_dictionary(dictionary_path(), {{"apple", "a"}});
    EditorWindow window(prompts, program_directory());
    import_from_the_command_line(dictionary_path(), "banana");
    prompts.while_next_question_open(
        [&] { import_from_the_command_line(dictionary_path(), "cherry"); });
    prompts.choose_next(SaveChoice::discard);
    prompts.choose_next(SaveChoice::save);
    button(window, "保存")->click();
    EXPECT_EQ(prompts.questions().size(), 2u);
    EXPECT_EQ(read_dictionary_back(dictionary_path()),
              (Entries{{"apple", "a"}, {"banana", "banana-zh"}, {"cherry", "cherry-zh"}}));
}

// Two windows: one changes 中文 of "file", deletes "edit" and saves; the other,
// opened before, adds a row and merges. Neither a deleted record nor a stale one
// comes back.
TEST_F(SaveTest, merging_after_another_window_saved_keeps_its_changes_and_deletions) {
    // prompts is shared by both windows. The first window's save asks nothing, because the file
    // has not changed since it loaded. The second window's merge keeps F2 and the deletion of
    // edit, because it never changed those rows itself, and adds its own row.
    write_dictionary(dictionary_path(), {{"edit", "e"}, {"file", "f"}});
    EditorWindow first(prompts, program_directory());
    EditorWindow second(prompts, program_directory());
    first.grid().set_cell(2, 2, "F2");
    first.grid().delete_row(1);
    button(first, "保存")->click();
    button(second, "添加记录")->click();
    second.grid().set_cell(3, 1, "new");
    second.grid().set_cell(3, 2, "n");
    prompts.choose_next(SaveChoice::save);
    button(second, "保存")->click();
    EXPECT_EQ(read_dictionary_back(dictionary_path()), (Entries{{"file", "F2"}, {"new", "n"}}));
}

// Both windows change the same record. The second save asks to merge and then asks about the
// conflict, for two dialogs in all. Cancel is the default there, and answering false takes the
// file's value.
TEST_F(SaveTest, a_record_changed_in_both_windows_is_asked_about_with_the_files_as_default) {
    write_dictionary(dictionary_path(), {{"file", "f"}});
    EditorWindow first(prompts, program_directory());
    EditorWindow second(prompts, program_directory());
    first.grid().set_cell(1, 2, "theirs");
    button(first, "保存")->click();
    second.grid().set_cell(1, 2, "mine");
    prompts.choose_next(SaveChoice::save);
    prompts.answer_next(false);
    button(second, "保存")->click();
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown.back().answers,
              (QStringList{QStringLiteral("保留我的"), QStringLiteral("采用文件里的")}));
    EXPECT_TRUE(prompts.shown.back().cancel_is_default);
    EXPECT_EQ(read_dictionary_back(dictionary_path()), (Entries{{"file", "theirs"}}));
}

// The second save compares against the file the first save wrote, so neither save asks anything.
TEST_F(SaveTest, an_unchanged_file_is_saved_without_a_question) {
    write_dictionary(dictionary_path(), {{"apple", "a"}});
    EditorWindow window(prompts, program_directory());
    button(window, "保存")->click();
    button(window, "保存")->click();
    EXPECT_TRUE(prompts.questions().empty());
}

// The true answer confirms clear all, and the merge chosen next decides what is written. apple was
// loaded and then cleared by the user, so it goes. banana arrived from outside after loading, so
// it stays.
TEST_F(SaveTest, clear_all_after_an_import_keeps_the_imported_records_when_merging) {
    write_dictionary(dictionary_path(), {{"apple", "a"}});
    EditorWindow window(prompts, program_directory());
    write_dictionary(dictionary_path(), {{"apple", "a"}, {"banana", "b"}});
    prompts.answer_next(true);
    prompts.choose_next(SaveChoice::save);
    button(window, "清空数据")->click();
    EXPECT_EQ(read_dictionary_back(dictionary_path()), (Entries{{"banana", "b"}}));
}
