// The dictionary editor's keyboard: Ctrl+S saves, Ctrl+F finds a term in the grid,
// and every button says what it does.

#include "dictedit_test_support.h"
#include "find_dialog.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

// Each test starts from a four-term dictionary and a shown window, waited on until active, whose
// grid view has the focus. The key clicks below then go to the editor's own shortcuts.
class EditorKeys : public EditorTest {
protected:
    void SetUp() override {
        write_dictionary(dictionary_path(), {{"open", gbk("打开")},
                                             {"save", gbk("保存")},
                                             {"save as", gbk("另存为")},
                                             {"print", gbk("打印")}});
        window = std::make_unique<EditorWindow>(prompts, program_directory());
        window->show();
        window->activateWindow();
        // No key is sent before the window is active, so a shortcut press is not lost while the
        // window is still coming up.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        view()->setFocus();
    }
    void TearDown() override {
        // The find dialog is a window of its own, so it is closed here rather than being left open
        // after the test.
        if (window && window->find_dialog())
            window->find_dialog()->close();
    }
    // The grid view is found only by its object name; every test in this suite depends on that
    // name.
    QTableView* view() { return window->findChild<QTableView*>(QStringLiteral("记录网格")); }
    void press(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
        QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
    }
    // Ctrl+F, then the text typed into the find field and Enter pressed `times` times.
    void find(const QString& text, int times) {
        press(view(), Qt::Key_F);
        FindDialog* dialog = window->find_dialog();
        ASSERT_NE(dialog, nullptr);
        // Focus may move into the dialog only after events run, so the test waits until the focus
        // widget is inside it before typing.
        ASSERT_TRUE(QTest::qWaitFor(
            [dialog] { return dialog->isAncestorOf(QApplication::focusWidget()); }));
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("查找内容"));
        ASSERT_EQ(QApplication::focusWidget(), field);
        field->setText(text);
        for (int i = 0; i < times; ++i)
            press(field, Qt::Key_Return, Qt::NoModifier);
    }
    QModelIndex cursor() { return view()->currentIndex(); }

    std::unique_ptr<EditorWindow> window;
};

} // namespace

TEST_F(EditorKeys, ctrl_s_saves_the_grid) {
    // add_record makes row 5 below the four loaded rows. After Ctrl+S the file holds five entries
    // with "copy" first, so the stored order is not the grid's row order.
    window->add_record();
    window->grid().set_cell(5, RecordGrid::english_column, "copy");
    press(view(), Qt::Key_S);
    const std::vector<DictionaryEntry> stored = read_dictionary_back(dictionary_path());
    ASSERT_EQ(stored.size(), 5u);
    EXPECT_EQ(stored[0].english, "copy");
}

TEST_F(EditorKeys, ctrl_f_moves_the_cursor_to_each_matching_row_in_turn) {
    // The match ignores case. SAVE finds "save" in row 2, the next Enter finds "save as" in row 3,
    // and a third Enter goes back to row 2.
    find(QStringLiteral("SAVE"), 1);
    EXPECT_EQ(cursor().row(), 2);
    EXPECT_EQ(cursor().column(), RecordGrid::english_column);
    press(QApplication::focusWidget(), Qt::Key_Return, Qt::NoModifier);
    EXPECT_EQ(cursor().row(), 3);
    press(QApplication::focusWidget(), Qt::Key_Return, Qt::NoModifier);
    EXPECT_EQ(cursor().row(), 2) << "the search goes round past the last row";
}

TEST_F(EditorKeys, ctrl_f_finds_the_chinese_too) {
    find(QStringLiteral("打印"), 1);
    // The term is typed as a QString, yet it matches the GBK bytes of row 4 and lands on the
    // Chinese column rather than the English one.
    EXPECT_EQ(cursor().row(), 4);
    EXPECT_EQ(cursor().column(), RecordGrid::chinese_column);
}

TEST_F(EditorKeys, a_term_in_no_row_is_reported_in_the_dialog) {
    // The cursor is placed on (1, 1) first, so a miss must leave it there and report in the
    // dialog's label, with no prompt shown.
    view()->setCurrentIndex(window->grid().index(1, 1));
    find(QStringLiteral("absent"), 1);
    EXPECT_EQ(cursor().row(), 1);
    auto* result = window->find_dialog()->findChild<QLabel*>(QStringLiteral("查找结果"));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->text(), QStringLiteral("找不到“absent”"));
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(EditorKeys, the_find_dialog_leaves_the_fixed_layout_alone) {
    const QRect frame = window->frameGeometry();
    find(QStringLiteral("open"), 1);
    EXPECT_TRUE(window->find_dialog()->isWindow());
    // The grid view keeps its fixed 440 by 280 rectangle at (16, 16), and the window frame does
    // not move while the dialog is open.
    EXPECT_EQ(view()->geometry(), QRect(16, 16, 440, 280));
    EXPECT_EQ(window->frameGeometry(), frame);
}

TEST_F(EditorKeys, every_button_says_what_it_does_and_its_keys) {
    const std::vector<std::pair<const char*, const char*>> buttons = {{"添加记录", "(Alt+A)"},
                                                                      {"删除记录", "(Alt+D)"},
                                                                      {"清空数据", ""},
                                                                      {"保存", "(Ctrl+S, Alt+S)"}};
    for (const auto& [name, keys] : buttons) {
        auto* button = window->findChild<QPushButton*>(QString::fromUtf8(name));
        ASSERT_NE(button, nullptr) << name;
        // Each tooltip must be longer than four characters and end with its key list. 清空数据 has no
        // keys, and its empty suffix matches any tooltip.
        EXPECT_GT(button->toolTip().size(), 4) << name;
        EXPECT_TRUE(button->toolTip().endsWith(QString::fromUtf8(keys))) << name;
    }
}
