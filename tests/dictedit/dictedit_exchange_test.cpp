// 导入… and 导出… in the grid's context menu, files dropped on the grid, and the
// mark on a 英文 that can never match.

#include "dictedit_test_support.h"

#include <QAction>
#include <QApplication>
#include <QColor>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QUrl>

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Looks the grid up by its object name, so these tests depend on that name and not on the layout.
QTableView* view(EditorWindow& window) {
    return window.findChild<QTableView*>(QStringLiteral("记录网格"));
}

// The view's own actions form its context menu, and the lookup is by object name, not by the shown
// text; a missing entry is recorded as a failure and returns nullptr.
QAction* menu_action(EditorWindow& window, const char* name) {
    for (QAction* action : view(window)->actions())
        if (action->objectName() == QString::fromUtf8(name))
            return action;
    ADD_FAILURE() << "no context menu entry " << name;
    return nullptr;
}

// Clicks the button found by its object name, which runs the same slot as a user's click.
void click_save(EditorWindow& window) {
    window.findChild<QPushButton*>(QStringLiteral("保存"))->click();
}

class GridExchangeTest : public EditorTest {
protected:
    // Writes a file beside the dictionary and returns its full path, ready to be handed to a
    // queued file dialog.
    std::string file(const std::string& name, const std::string& content) {
        const std::string path = program_directory() + "/" + name;
        EXPECT_TRUE(write_file(path, content));
        return path;
    }
};

// The grid's first row, built with gbk like the Chinese text of every expected row.
const std::vector<std::string> header = {gbk("序号"), gbk("英文"), gbk("中文")};

} // namespace

TEST_F(GridExchangeTest, context_menu_offers_import_and_export) {
    EditorWindow window(prompts, program_directory());
    // ActionsContextMenu makes Qt build the menu from the view's actions.
    EXPECT_EQ(view(window)->contextMenuPolicy(), Qt::ActionsContextMenu);
    ASSERT_NE(menu_action(window, "导入"), nullptr);
    EXPECT_EQ(menu_action(window, "导入")->text(), QStringLiteral("导入…"));
    ASSERT_NE(menu_action(window, "导出"), nullptr);
    EXPECT_EQ(menu_action(window, "导出")->text(), QStringLiteral("导出…"));
}

TEST_F(GridExchangeTest, right_click_on_the_grid_opens_the_menu_with_exchange_find_and_sync) {
    EditorWindow window(prompts, program_directory());
    window.show();
    QStringList shown;
    // The menu runs its own event loop; a timer reads it and closes it from inside.
    QTimer::singleShot(0, [&shown] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* action : menu->actions())
                shown << action->text();
            menu->close();
        }
    });
    QWidget* viewport = view(window)->viewport();
    // The mouse reason and the global point mapped from the viewport make the event match a real
    // right click.
    QContextMenuEvent right_click(QContextMenuEvent::Mouse, QPoint(20, 20),
                                  viewport->mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(viewport, &right_click);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("导入…"), QStringLiteral("导出…"),
                                  QStringLiteral("查找…"), QStringLiteral("与团队词典同步…")}));
}

TEST_F(GridExchangeTest, import_appends_new_records_as_unsaved_rows_numbered_on) {
    write_dictionary(dictionary_path(), {{"open", gbk("打开")}, {"close", gbk("关闭")}});
    EditorWindow window(prompts, program_directory());
    // "close" is removed from the grid only, so the imported row takes number 2 after the
    // remaining row while the file on disk still holds both.
    window.grid().delete_row(2);
    const std::string glossary =
        file("glossary.csv", "english,chinese\n&Open,开启\nSave &As...,另存为(&A)...\nExit,\n");
    // Kept to show that the import by itself writes nothing to disk.
    const std::string before = read_text_file(dictionary_path());

    // Queued before the trigger, because the dialog is answered while the action runs.
    prompts.choose_next(QString::fromStdString(glossary));
    menu_action(window, "导入")->trigger();

    ASSERT_EQ(prompts.shown.front().kind, ShownPrompt::Kind::file_dialog);
    EXPECT_EQ(prompts.shown.front().dialog.type, FileDialogSettings::Type::open);
    EXPECT_NE(prompts.shown.front().dialog.filter.indexOf(QStringLiteral("*.tbx")), -1);
    EXPECT_EQ(grid_cells(window.grid()),
              (Rows{header, {"1", "open", gbk("打开")}, {"2", "save as...", gbk("另存为...")}}));
    EXPECT_TRUE(window.grid().has_unsaved_changes());
    EXPECT_EQ(read_text_file(dictionary_path()), before);
    ASSERT_EQ(prompts.informations().size(), 1u);
    const QString report = prompts.informations().front();
    EXPECT_NE(report.indexOf(QStringLiteral("添加 1 条记录，尚未保存")), -1)
        << report.toStdString();
    EXPECT_NE(report.indexOf(QStringLiteral("已有的词条 1 条")), -1) << report.toStdString();
    EXPECT_NE(report.indexOf(QStringLiteral("没有译文 1 条")), -1) << report.toStdString();

    // Only saving writes the imported row; the saved dictionary then lacks "close", since the
    // grid's deletion is saved along with the import.
    click_save(window);
    EXPECT_EQ(
        read_dictionary_back(dictionary_path()),
        (std::vector<DictionaryEntry>{{"open", gbk("打开")}, {"save as...", gbk("另存为...")}}));
}

TEST_F(GridExchangeTest, a_file_that_cannot_be_read_is_reported_and_changes_nothing) {
    write_dictionary(dictionary_path(), {{"open", gbk("打开")}});
    EditorWindow window(prompts, program_directory());
    // An unclosed TBX document that cannot be parsed.
    const std::string broken = file("terms.tbx", "<martif><text><body><termEntry>");
    prompts.choose_next(QString::fromStdString(broken));
    menu_action(window, "导入")->trigger();
    // The grid and its unsaved flag are left as they were.
    EXPECT_EQ(grid_cells(window.grid()), (Rows{header, {"1", "open", gbk("打开")}}));
    EXPECT_FALSE(window.grid().has_unsaved_changes());
    ASSERT_EQ(prompts.warnings().size(), 1u);
    EXPECT_NE(prompts.warnings().front().indexOf(QString::fromStdString(broken)), -1);
}

TEST_F(GridExchangeTest, cancelling_the_dialog_imports_nothing) {
    EditorWindow window(prompts, program_directory());
    // An empty choice cancels the dialog; a row count of 1 is the header row alone.
    prompts.choose_next(QString());
    menu_action(window, "导入")->trigger();
    EXPECT_EQ(window.grid().row_count(), 1);
    EXPECT_TRUE(prompts.informations().empty());
}

TEST_F(GridExchangeTest, files_dropped_on_the_grid_are_imported) {
    EditorWindow window(prompts, program_directory());
    const std::string first = file("a.tsv", "Open\t打开\n");
    const std::string second = file("b.tsv", "Close\t关闭\n");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(first)),
                  QUrl::fromLocalFile(QString::fromStdString(second))});
    QWidget* viewport = view(window)->viewport();
    // The drag must be accepted on entering, or Qt delivers no drop.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    EXPECT_TRUE(drop.isAccepted());
    // Rows from both files follow in the order the files were dropped.
    EXPECT_EQ(grid_cells(window.grid()),
              (Rows{header, {"1", "open", gbk("打开")}, {"2", "close", gbk("关闭")}}));
}

TEST_F(GridExchangeTest, export_writes_what_the_dictionary_holds_not_the_grid) {
    write_dictionary(dictionary_path(), {{"open", gbk("打开")}, {"close", gbk("关闭")}});
    EditorWindow window(prompts, program_directory());
    // An unsaved edit to row 1's Chinese cell must not reach the export.
    window.grid().set_cell(1, 2, gbk("未保存"));
    const std::string target = program_directory() + "/out.tsv";
    prompts.choose_next(QString::fromStdString(target));
    menu_action(window, "导出")->trigger();
    EXPECT_EQ(prompts.shown.front().dialog.type, FileDialogSettings::Type::save);
    EXPECT_EQ(prompts.shown.front().dialog.title, QStringLiteral("导出词典"));
    EXPECT_EQ(prompts.shown.front().dialog.filter.indexOf(QStringLiteral("*.po")), -1);
    // Records come in the dictionary's stored order, with no header line.
    EXPECT_EQ(read_text_file(target), "open\t打开\nclose\t关闭\n");
    ASSERT_EQ(prompts.informations().size(), 1u);
    EXPECT_NE(prompts.informations().front().indexOf(QStringLiteral("2 条记录")), -1);
}

TEST_F(GridExchangeTest, export_offers_default_tsv_and_asks_before_replacing_a_glossary) {
    write_dictionary(dictionary_path(), {{"open", gbk("打开")}});
    EditorWindow window(prompts, program_directory());
    const std::string glossary = file("glossary.tsv", "close\t关闭\n");
    prompts.choose_next(QString::fromStdString(glossary));
    // The import leaves the glossary on disk, so the export that follows has an existing file to
    // ask about.
    menu_action(window, "导入")->trigger();

    prompts.choose_next(QString::fromStdString(glossary));
    prompts.answer_next(false);     // 否: back to the dialog
    prompts.choose_next(QString()); // then cancelled
    menu_action(window, "导出")->trigger();
    // Three prompts from the end is the first dialog: the dialog, then the question, then the
    // second, cancelled dialog.
    const ShownPrompt& dialog = prompts.shown[prompts.shown.size() - 3];
    // Before any export has been made, the dialog proposes default.tsv.
    EXPECT_EQ(dialog.dialog.file_name, QStringLiteral("default.tsv"));
    EXPECT_EQ(prompts.questions().back(), QStringLiteral("“glossary.tsv”已存在，要替换它吗？"));
    EXPECT_EQ(read_text_file(glossary), "close\t关闭\n");

    // After an export to mine.csv, the next dialog still proposes default.tsv under the program
    // directory, not the name just used.
    prompts.choose_next(QString::fromStdString(program_directory() + "/mine.csv"));
    menu_action(window, "导出")->trigger();
    prompts.choose_next(QString());
    menu_action(window, "导出")->trigger();
    EXPECT_EQ(prompts.shown.back().dialog.file_name,
              QString::fromStdString(program_directory() + "/default.tsv"));
}

TEST_F(GridExchangeTest, export_to_a_read_only_format_says_which_formats_work) {
    write_dictionary(dictionary_path(), {{"open", gbk("打开")}});
    EditorWindow window(prompts, program_directory());
    // A .po name typed into the save dialog must be refused with a warning that lists an extension
    // that works, and no file may be made.
    prompts.choose_next(QString::fromStdString(program_directory() + "/out.po"));
    menu_action(window, "导出")->trigger();
    ASSERT_EQ(prompts.warnings().size(), 1u);
    EXPECT_NE(prompts.warnings().front().indexOf(QStringLiteral(".tsv")), -1);
    EXPECT_FALSE(file_exists(program_directory() + "/out.po"));
}

TEST_F(GridExchangeTest, import_summary_names_the_conflicts_it_skipped) {
    write_dictionary(dictionary_path(), {});
    EditorWindow window(prompts, program_directory());
    prompts.choose_next(QString::fromStdString(
        file("glossary.tsv", "close\t关闭\nclose\t结束\nopen\t打开\nopen\t打开\n")));
    menu_action(window, "导入")->trigger();
    ASSERT_EQ(prompts.informations().size(), 1u);
    const QString report = prompts.informations().front();
    EXPECT_NE(
        report.indexOf(QStringLiteral("译文不同而跳过的词条（英文：保留的中文 / 跳过的中文）：\n"
                                      "  close：关闭 / 结束")),
        -1)
        << report.toStdString();
    EXPECT_EQ(report.indexOf(QStringLiteral("open：")), -1) << report.toStdString();
}

TEST_F(GridExchangeTest, a_capital_letter_in_english_is_tinted_with_a_reason_and_saved_as_typed) {
    write_dictionary(dictionary_path(), {{"Open", gbk("打开")}, {"close", gbk("关闭")}});
    EditorWindow window(prompts, program_directory());
    RecordGrid& grid = window.grid();
    // An invalid QColor means no tint, so validity is the test for a tint.
    EXPECT_TRUE(grid.data(grid.index(1, 1), Qt::BackgroundRole).value<QColor>().isValid());
    EXPECT_NE(
        grid.data(grid.index(1, 1), Qt::ToolTipRole).toString().indexOf(QStringLiteral("大写")),
        -1);
    // The English cell of a lowercase row, the Chinese column and the header row all stay
    // untinted.
    EXPECT_FALSE(grid.data(grid.index(2, 1), Qt::BackgroundRole).isValid());
    EXPECT_FALSE(grid.data(grid.index(1, 2), Qt::BackgroundRole).isValid());
    EXPECT_FALSE(grid.data(grid.index(0, 1), Qt::BackgroundRole).isValid());

    // False is queued for any question that the save puts.
    prompts.answer_next(false);
    click_save(window);
    EXPECT_EQ(read_dictionary_back(dictionary_path()).front().english, "Open");
}

TEST_F(GridExchangeTest, closing_after_an_import_asks_before_dropping_the_imported_rows) {
    write_dictionary(dictionary_path(), {{"open", gbk("打开")}});
    EditorWindow window(prompts, program_directory());
    window.show();
    prompts.choose_next(QString::fromStdString(file("a.tsv", "Close\t关闭\n")));
    menu_action(window, "导入")->trigger();
    // Cancel at the save question keeps the window open with its three rows: the header, "open"
    // and the imported "close".
    prompts.choose_next(SaveChoice::cancel);
    EXPECT_FALSE(window.close());
    EXPECT_EQ(prompts.questions().size(), 1u);
    EXPECT_EQ(window.grid().row_count(), 3);
    // Save writes the import before closing, and the dictionary is read back ordered by English.
    prompts.choose_next(SaveChoice::save);
    EXPECT_TRUE(window.close());
    EXPECT_EQ(read_dictionary_back(dictionary_path()),
              (std::vector<DictionaryEntry>{{"close", gbk("关闭")}, {"open", gbk("打开")}}));
}
