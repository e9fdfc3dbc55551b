// Nothing the user typed is lost: a command started from the keyboard while a cell
// editor is open takes what it holds, and closing the window with rows that are not
// in default.edb asks whether to save them.

#include "case_name.h"
#include "dictedit_test_support.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <memory>

namespace {

using Entries = std::vector<DictionaryEntry>;

// The exact question the window must ask when closing with unsaved rows; each close test compares
// against it.
const QString unsaved_question = QStringLiteral("词典有未保存的更改，要保存吗？");

// Each test starts from a shown, active window over apple and pear. The members are public so
// ChangeCase functions can call the helpers on the fixture.
class UnsavedWorkTest : public EditorTest {
public:
    void SetUp() override {
        write_dictionary(dictionary_path(), {{"apple", gbk("苹果")}, {"pear", gbk("梨")}});
        window = std::make_unique<EditorWindow>(prompts, program_directory());
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    QTableView* view() { return window->findChild<QTableView*>(QStringLiteral("记录网格")); }
    // Opens the cell editor on (row, column) and types text into it, without Enter.
    void type_into_cell(int row, int column, const QString& text) {
        const QModelIndex cell = window->grid().index(row, column);
        view()->setCurrentIndex(cell);
        // edit() puts a QLineEdit on the cell as its index widget. selectAll then makes the typed
        // text replace the cell's text rather than add to it.
        view()->edit(cell);
        auto* editor = qobject_cast<QLineEdit*>(view()->indexWidget(cell));
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, text);
    }
    // A command run as its Alt shortcut runs it: click() leaves the focus, and so the
    // open cell editor, where they are.
    void command(const char* name) { click(name); }
    // Types where the focus is, as the keyboard does: the first key opens the editor.
    void type(const char* text) {
        // Each key goes to whichever widget has the focus at that moment. Once the first key opens
        // an editor, the rest land in it.
        for (const char* c = text; *c; ++c)
            QTest::keyClick(QApplication::focusWidget(), *c);
    }
    void click(const char* name) {
        window->findChild<QPushButton*>(QString::fromUtf8(name))->click();
    }

    std::unique_ptr<EditorWindow> window;
};

} // namespace

// ---- Commands started from the keyboard take the text being typed ----

TEST_F(UnsavedWorkTest, save_while_typing_saves_the_typed_text) {
    type_into_cell(2, 2, QStringLiteral("typed"));
    command("保存");
    EXPECT_EQ(read_dictionary_back(dictionary_path()),
              (Entries{{"apple", gbk("苹果")}, {"pear", "typed"}}));
    // The text is in both the file and the grid, so the open editor was committed before the save
    // wrote the file.
    EXPECT_EQ(window->grid().cell(2, 2), "typed");
}

TEST_F(UnsavedWorkTest, add_then_type_then_save_saves_the_new_row) {
    command("添加记录");
    type("typed");
    command("保存");
    EXPECT_EQ(read_dictionary_back(dictionary_path()),
              (Entries{{"apple", gbk("苹果")}, {"pear", gbk("梨")}, {"typed", ""}}));
}

TEST_F(UnsavedWorkTest, add_while_typing_keeps_the_typed_text) {
    type_into_cell(1, 2, QStringLiteral("typed"));
    command("添加记录");
    EXPECT_EQ(window->grid().cell(1, 2), "typed");
    // Header, apple, pear and the added row make four rows.
    EXPECT_EQ(window->grid().row_count(), 4);
}

TEST_F(UnsavedWorkTest, delete_while_typing_deletes_the_row_and_closes_its_editor) {
    type_into_cell(1, 1, QStringLiteral("typed"));
    command("删除记录");
    EXPECT_EQ(grid_cells(window->grid()),
              (std::vector<std::vector<std::string>>{{gbk("序号"), gbk("英文"), gbk("中文")},
                                                     {"2", "pear", gbk("梨")}}));
    // Row 1 and its open editor are both gone, and pear keeps its number 2.
    EXPECT_EQ(view()->indexWidget(window->grid().index(1, 1)), nullptr);
}

TEST_F(UnsavedWorkTest, clear_all_cancelled_while_typing_keeps_the_typed_text) {
    type_into_cell(1, 2, QStringLiteral("typed"));
    // false declines the clear-all question. The typed text is still committed to the grid and its
    // editor closed.
    prompts.answer_next(false);
    command("清空数据");
    EXPECT_EQ(window->grid().cell(1, 2), "typed");
    EXPECT_EQ(view()->indexWidget(window->grid().index(1, 2)), nullptr);
}

// ---- Closing the window ----

struct ChangeCase {
    const char* name;
    // Makes the unsaved change on the fixture before the close is tried.
    void (*change)(UnsavedWorkTest&);
    // default.edb after 保存.
    Entries saved;
};

class UnsavedChangeTest : public UnsavedWorkTest,
                          public ::testing::WithParamInterface<ChangeCase> {};

const ChangeCase change_cases[] = {
    {"typedCell",
     [](UnsavedWorkTest& test) { test.type_into_cell(1, 2, QStringLiteral("typed")); },
     {{"apple", "typed"}, {"pear", gbk("梨")}}},
    {"addedRow",
     [](UnsavedWorkTest& test) { test.click("添加记录"); },
     {{"", ""}, {"apple", gbk("苹果")}, {"pear", gbk("梨")}}},
    {"deletedRow",
     [](UnsavedWorkTest& test) {
         // The cursor goes on apple's row so that 删除记录 removes apple.
         test.view()->setCurrentIndex(test.window->grid().index(1, 1));
         test.click("删除记录");
     },
     {{"pear", gbk("梨")}}},
};

INSTANTIATE_TEST_SUITE_P(Changes, UnsavedChangeTest, ::testing::ValuesIn(change_cases), case_name);

TEST_P(UnsavedChangeTest, close_answered_cancel_keeps_window_and_rows) {
    GetParam().change(*this);
    // The raw file text is kept to show that answering cancel writes nothing.
    const std::string before = read_text_file(dictionary_path());
    prompts.choose_next(SaveChoice::cancel);
    // close() returns false when the close is refused; the window stays shown and its changes stay
    // flagged.
    EXPECT_FALSE(window->close());
    EXPECT_EQ(prompts.questions(), std::vector<QString>{unsaved_question});
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->grid().has_unsaved_changes());
    EXPECT_EQ(read_text_file(dictionary_path()), before);
}

TEST_P(UnsavedChangeTest, close_answered_discard_closes_and_leaves_table) {
    GetParam().change(*this);
    const std::string before = read_text_file(dictionary_path());
    prompts.choose_next(SaveChoice::discard);
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(read_text_file(dictionary_path()), before);
}

TEST_P(UnsavedChangeTest, close_answered_save_saves_and_closes) {
    GetParam().change(*this);
    prompts.choose_next(SaveChoice::save);
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(read_dictionary_back(dictionary_path()), GetParam().saved);
}

TEST_F(UnsavedWorkTest, close_without_changes_closes_at_once) {
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(UnsavedWorkTest, close_after_save_closes_at_once) {
    type_into_cell(1, 2, QStringLiteral("typed"));
    click("保存");
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(prompts.questions().empty());
}

// Opening an editor and typing nothing counts as no change, so the close asks no question.
TEST_F(UnsavedWorkTest, editor_opened_and_left_unchanged_is_no_change) {
    const QModelIndex cell = window->grid().index(1, 1);
    view()->setCurrentIndex(cell);
    view()->edit(cell);
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(prompts.questions().empty());
}

TEST_F(UnsavedWorkTest, close_answered_save_but_save_fails_keeps_window_and_rows) {
    type_into_cell(1, 2, QStringLiteral("typed"));
    // A directory where the ordered copy goes: the save cannot write it.
    ASSERT_TRUE(QDir().mkdir(QString::fromStdString(window->temporary_path())));
    prompts.choose_next(SaveChoice::save);
    // The failed save is shown as one warning, and the close is refused, so the typed text stays
    // in the grid.
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(prompts.warnings().size(), 1u);
    EXPECT_EQ(window->grid().cell(1, 2), "typed");
}
