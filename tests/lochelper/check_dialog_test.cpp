// 检查… in the editor's context menu, on real widgets: the source asked for through
// the prompts, the problems listed, a double-click putting the cursor on the line,
// and the editor's content left as it was.

#include "check_dialog.h"

#include "dictionary_table.h"

#include "editor_cursor.h"
#include "editor_menu.h"
#include "editor_text.h"
#include "file_operations.h"
#include "gbk_codec.h"
#include "main_window.h"
#include "scratch_directory.h"
#include "scripted_prompts.h"
#include <QComboBox>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

const std::string source = gbk_from_utf8("[Menu]\r\n"
                                         "File.New=&New\tCtrl+N\r\n"
                                         "File.Open=&Open...\r\n"
                                         "Msg.Count=%d files\r\n"
                                         "Msg.Bye=Goodbye\r\n");
const std::string translation = gbk_from_utf8("[Menu]\r\n"
                                              "File.New=新建\tCtrl+N(&N)\r\n"
                                              "File.Open=打开(&O)...\r\n"
                                              "Msg.Count=个文件\r\n");

// Each test gets a scratch directory, scripted prompts that answer the window's dialogs in queue
// order and record what was shown, and a visible MainWindow.
class CheckDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<MainWindow>(prompts, dir);
        window->show();
        ASSERT_TRUE(write_file(dir + "/menu.lng", source));
    }

    // Right-clicks the editor, triggers the action whose object name is 检查, and expects its text
    // to be 检查….
    void check_from_context_menu() {
        pick_from_editor_menu(*window, QStringLiteral("检查"), QStringLiteral("检查…"));
    }

    // Looks the dialog up by object name among the window's descendants. It yields nullptr when no
    // check has opened one, as with a clean text or an unreadable source.
    CheckDialog* dialog() {
        return window->findChild<CheckDialog*>(QStringLiteral("check_dialog"));
    }

    // Collects the text of every row in list order. Rows hidden by the kind filter are included,
    // since it reads item(i) for the whole count.
    std::vector<QString> listed() {
        std::vector<QString> items;
        QListWidget* list = dialog()->problem_list();
        for (int i = 0; i < list->count(); ++i)
            items.push_back(list->item(i)->text());
        return items;
    }

    // Members initialize in declaration order, so scratch exists before dir copies its path. The
    // window, declared last, is destroyed first, before prompts and scratch.
    ScratchDirectory scratch;
    const std::string dir = scratch.path();
    ScriptedPrompts prompts;
    std::unique_ptr<MainWindow> window;
};

} // namespace

TEST_F(CheckDialogTest, lists_the_problems_against_the_chosen_source_and_changes_nothing) {
    replace_editor_content(*window->editor(), translation);
    // The queued path is what the open dialog returns when 检查… asks for the English source.
    prompts.choose_next(QString::fromStdString(dir + "/menu.lng"));
    check_from_context_menu();

    // The open-file dialog is the only prompt; finding problems shows the list, not a message.
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].kind, ShownPrompt::Kind::file_dialog);
    EXPECT_EQ(prompts.shown[0].dialog.type, FileDialogSettings::Type::open);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_TRUE(dialog()->isVisible());
    const std::vector<QString> expected = {
        QStringLiteral("第 2 行  快捷键标记: 快捷键标记 &N 落在 Tab 后的快捷键里：\"Ctrl+N(&N)\""),
        QStringLiteral("第 4 行  占位符: 占位符 %d：原文 1 个，译文 0 个"),
        QStringLiteral("menu.lng 第 5 行  键: 译文缺少键 \"Msg.Bye\"")};
    EXPECT_EQ(listed(), expected);
    // The check reads the editor's bytes but must leave them exactly as they were.
    EXPECT_EQ(editor_content_bytes(*window->editor()), translation);
    // Choosing the source must not become the window's own file name.
    EXPECT_TRUE(window->file_dialog().file_name.isEmpty());
}

TEST_F(CheckDialogTest, double_click_puts_the_cursor_on_the_line) {
    // Enough lines that the editor holds them in several blocks.
    std::string content;
    for (int i = 1; i <= 600; ++i)
        content += "K" + std::to_string(i) + "=" + (i == 555 ? "New\tCtrl+N(&N)" : "x") + "\r\n";
    replace_editor_content(*window->editor(), content);
    prompts.choose_next(QString());
    check_from_context_menu();

    ASSERT_NE(dialog(), nullptr);
    QListWidget* list = dialog()->problem_list();
    ASSERT_EQ(list->count(), 1);
    EXPECT_TRUE(list->item(0)->text().startsWith(QStringLiteral("第 555 行")));
    // visualItemRect only gives a usable point once the dialog is laid out and exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog()));
    const QRect item = list->visualItemRect(list->item(0));
    // A double-click as the mouse makes it: press and release, then the second press.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, item.center());
    // cursor_line counts from 1, so 555 is the line the finding names.
    EXPECT_EQ(cursor_line(*window->editor()), 555);
    // After the "=", where the translator types, as F8 puts it.
    EXPECT_EQ(window->editor()->textCursor().positionInBlock(),
              window->editor()->textCursor().block().text().indexOf(QStringLiteral("K555=")) + 5);
    // Moving the cursor must not alter the content.
    EXPECT_EQ(editor_content_bytes(*window->editor()), content);
}

TEST_F(CheckDialogTest, a_clean_text_is_reported_without_a_list) {
    // Every problem of the translation is repaired here: &N comes before the Tab, %d is kept and
    // Msg.Bye is present.
    replace_editor_content(*window->editor(), gbk_from_utf8("[Menu]\r\n"
                                                            "File.New=新建(&N)\tCtrl+N\r\n"
                                                            "File.Open=打开(&O)...\r\n"
                                                            "Msg.Count=%d 个文件\r\n"
                                                            "Msg.Bye=再见\r\n"));
    prompts.choose_next(QString::fromStdString(dir + "/menu.lng"));
    check_from_context_menu();
    // With nothing found, a single information message stands in for the dialog, so no dialog is
    // created.
    EXPECT_EQ(prompts.informations(), std::vector<QString>{QStringLiteral("没有发现问题。")});
    EXPECT_EQ(dialog(), nullptr);
}

TEST_F(CheckDialogTest, a_source_that_cannot_be_read_is_named_and_nothing_is_checked) {
    replace_editor_content(*window->editor(), translation);
    // missing.lng is never written, so reading the source fails.
    prompts.choose_next(QString::fromStdString(dir + "/missing.lng"));
    check_from_context_menu();
    // Exactly one warning, naming the full path. No dialog opens, and the content stays as it was.
    ASSERT_EQ(prompts.warnings().size(), 1u);
    EXPECT_TRUE(prompts.warnings()[0].contains(QString::fromStdString(dir + "/missing.lng")));
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(editor_content_bytes(*window->editor()), translation);
}

TEST(EditorCursor, puts_the_cursor_on_every_line_of_a_large_text) {
    QPlainTextEdit editor;
    std::string content;
    for (int i = 1; i <= 1000; ++i)
        content += "line " + std::to_string(i) + "\r\n";
    replace_editor_content(editor, content);
    // Probes the first line, both sides of 256 and of 512, the last text line and the empty line
    // after the final CRLF.
    for (long line : {1L, 2L, 256L, 257L, 512L, 513L, 1000L, 1001L}) {
        put_cursor_on_line(editor, line);
        EXPECT_EQ(cursor_line(editor), line);
    }
    // A line past the end lands on the last line, 1001.
    put_cursor_on_line(editor, 5000);
    EXPECT_EQ(cursor_line(editor), 1001);
}

TEST_F(CheckDialogTest, a_changed_content_marks_the_list_out_of_date_and_recheck_renews_it) {
    replace_editor_content(*window->editor(), translation);
    prompts.choose_next(QString::fromStdString(dir + "/menu.lng"));
    check_from_context_menu();
    EXPECT_EQ(prompts.shown[0].dialog.title,
              QStringLiteral("选择英文原文（取消则只检查译文本身）"));
    ASSERT_NE(dialog(), nullptr);
    // The label must exist even while the results are current.
    auto* stale = dialog()->findChild<QLabel*>(QStringLiteral("check_out_of_date"));
    ASSERT_NE(stale, nullptr);
    EXPECT_FALSE(dialog()->out_of_date());

    // The problem of line 2 fixed by hand, a line added above it.
    replace_editor_content(*window->editor(), gbk_from_utf8("[Menu]\r\n"
                                                            "File.New=新建(&N)\tCtrl+N\r\n"
                                                            "File.Open=打开(&O)...\r\n"
                                                            "Msg.Count=%d 个文件\r\n"
                                                            "Msg.Bye=再见\r\n"));
    // Changing the content flags the list but does not recheck on its own; the label says so.
    EXPECT_TRUE(dialog()->out_of_date());
    EXPECT_EQ(stale->text(), QStringLiteral("内容已改变，结果可能已过时"));
    QTest::mouseClick(dialog()->findChild<QPushButton*>(QStringLiteral("重新检查")),
                      Qt::LeftButton);
    EXPECT_FALSE(dialog()->out_of_date());
    // The corrected text has no problems, so the recheck empties the list.
    EXPECT_TRUE(listed().empty());
    EXPECT_EQ(prompts.shown.size(), 1u); // the same source, read again without a dialog
}

// The kinds found, each with its count, choose what the list shows.
TEST(CheckDialogKinds, the_list_shows_the_kind_chosen) {
    // No parent, window or file: the findings are handed over directly.
    CheckDialog dialog(nullptr);
    dialog.show_findings({{Finding::File::checked, 2, "untranslated", "a"},
                          {Finding::File::checked, 3, "number", "b"},
                          {Finding::File::checked, 5, "untranslated", "c"}},
                         QStringLiteral("en.lng"));
    QComboBox* kinds = dialog.kind_filter();
    // The first entry counts all three findings; then each kind shows its own count, 2 and 1.
    ASSERT_EQ(kinds->count(), 3);
    EXPECT_EQ(kinds->itemText(0), QStringLiteral("全部（3）"));
    EXPECT_EQ(kinds->itemText(1), QStringLiteral("未翻译（2）"));
    EXPECT_EQ(kinds->itemText(2), QStringLiteral("数字（1）"));
    kinds->setCurrentIndex(2);
    QListWidget* list = dialog.problem_list();
    EXPECT_TRUE(list->item(0)->isHidden());
    EXPECT_FALSE(list->item(1)->isHidden());
    EXPECT_TRUE(list->item(2)->isHidden());
    // Going back to 全部 shows the hidden rows again.
    kinds->setCurrentIndex(0);
    EXPECT_FALSE(list->item(0)->isHidden());
}

// 忽略这条 keeps a problem silent at later checks while its line is unchanged; the
// findings decided intended are kept beside the dictionary.
TEST_F(CheckDialogTest, an_ignored_problem_stays_silent_until_its_line_changes) {
    replace_editor_content(*window->editor(), translation);
    prompts.choose_next(QString::fromStdString(dir + "/menu.lng"));
    check_from_context_menu();
    ASSERT_NE(dialog(), nullptr);
    ASSERT_EQ(listed().size(), 3u);
    dialog()->problem_list()->setCurrentRow(1); // 占位符 on line 4
    ASSERT_TRUE(dialog()->ignore_button()->isEnabled());
    // Ignoring removes the row from the list and writes 忽略的问题.txt into the directory of the
    // dictionary.
    dialog()->ignore_button()->click();
    EXPECT_EQ(listed().size(), 2u);
    EXPECT_TRUE(file_exists(dir + "/忽略的问题.txt"));
    dialog()->problem_list()->setCurrentRow(1); // the missing key: no pair of values
    EXPECT_FALSE(dialog()->ignore_button()->isEnabled());
    put_cursor_in_line(*window->editor(), 4,
                       static_cast<int>(line_text(*window->editor(), 4).size()));
    window->editor()->insertPlainText(QStringLiteral("!"));
    QTest::mouseClick(dialog()->findChild<QPushButton*>(QStringLiteral("重新检查")),
                      Qt::LeftButton);
    EXPECT_EQ(listed().size(), 3u);
}

// A three-line layout holds its English: 检查… asks for no file and checks each
// translation line against the English above it.
TEST_F(CheckDialogTest, a_three_line_layout_is_checked_without_asking_for_the_source) {
    // The English line, the translation line with the same key, and an empty line: the three-line
    // layout.
    replace_editor_content(*window->editor(),
                           gbk_from_utf8("File.Open=&Open...\r\nFile.Open=打开\r\n\r\n"));
    check_from_context_menu();
    // No prompt at all is expected. The streamed text is only evaluated on failure, when shown has
    // an element.
    ASSERT_TRUE(prompts.shown.empty()) << prompts.shown[0].text.toStdString();
    ASSERT_NE(dialog(), nullptr);
    const std::vector<QString> items = listed();
    ASSERT_FALSE(items.empty());
    EXPECT_TRUE(std::any_of(items.begin(), items.end(), [](const QString& item) {
        // The &O of "&Open..." has no counterpart in "打开".
        return item.contains(QStringLiteral("原文有快捷键 &O，译文没有"));
    })) << items[0].toStdString();
}

// 检查术语… checks with the dictionary's terms too: a term of the English whose
// dictionary translation the line lacks is listed (kind 术语); 检查… leaves it out.
TEST_F(CheckDialogTest, the_dictionary_terms_are_checked_when_asked) {
    // The dictionary maps "open" to 打开, while the line says 开启, so the term is missing.
    ASSERT_TRUE(write_dictionary_file(dir + "/default.edb", {{"open", gbk_from_utf8("打开")}}));
    replace_editor_content(*window->editor(), gbk_from_utf8("A=&Open file\r\nA=开启文件\r\n\r\n"));
    // Rereads the list on each call, since every check replaces its items.
    const auto has_term = [&] {
        const std::vector<QString> items = listed();
        return std::any_of(items.begin(), items.end(), [](const QString& item) {
            return item.contains(QStringLiteral("术语"));
        });
    };
    check_from_context_menu();
    ASSERT_NE(dialog(), nullptr);
    // Plain 检查… leaves the dictionary out.
    EXPECT_FALSE(has_term());
    pick_from_editor_menu(*window, QStringLiteral("检查术语"), QStringLiteral("检查术语…"));
    EXPECT_TRUE(has_term()) << listed().front().toStdString();
    // 重新检查 keeps the terms.
    QTest::mouseClick(dialog()->findChild<QPushButton*>(QStringLiteral("重新检查")),
                      Qt::LeftButton);
    // A recheck repeats the kind of check last asked for, terms included.
    EXPECT_TRUE(has_term());
}

// Docked and floated again with Ctrl+Shift+D, the list keeps its problems, and a
// second check shows it where the translator put it.
TEST_F(CheckDialogTest, the_list_docks_into_the_window_and_a_recheck_shows_it_there) {
    replace_editor_content(*window->editor(),
                           gbk_from_utf8("File.Open=&Open...\r\nFile.Open=打开\r\n\r\n"));
    check_from_context_menu();
    ASSERT_NE(dialog(), nullptr);
    // The page holds the list. Its top-level window tells whether it floats in the dialog or is
    // docked in the main window.
    QWidget* page = dialog()->page();
    ASSERT_EQ(page->window(), dialog());
    const std::vector<QString> before = listed();
    // Ctrl+Shift+D on the list moves the page between the dialog and the main window.
    QTest::keyClick(dialog()->problem_list(), Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(page->window(), window.get());
    // Docking moves the same widgets, so the items stay as they were.
    EXPECT_EQ(listed(), before);
    window->activateWindow();
    // Waits until the main window is active before the key click, so the click is handled with the
    // page docked in the active window.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window.get(); }));
    dialog()->problem_list()->setFocus();
    // Escape hides the docked page.
    QTest::keyClick(dialog()->problem_list(), Qt::Key_Escape);
    EXPECT_FALSE(page->isVisible());
    // A new check shows the page again, still docked where it was left.
    check_from_context_menu();
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(page->window(), window.get());
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window.get(); }));
    dialog()->problem_list()->setFocus();
    // The same keys float the page back into the dialog, which becomes visible.
    QTest::keyClick(dialog()->problem_list(), Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(page->window(), dialog());
    EXPECT_TRUE(dialog()->isVisible());
}
