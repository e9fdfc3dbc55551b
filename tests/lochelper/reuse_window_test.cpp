// 沿用旧译…, 同文填充 and 整理快捷键 in the editor's context menu, on real widgets:
// the previous release asked for through the prompts, one undo step each, the
// review window and 采用建议.

#include "dictionary_table.h"
#include "editor_cursor.h"
#include "editor_menu.h"
#include "editor_text.h"
#include "file_operations.h"
#include "gbk_codec.h"
#include "hints_dialog.h"
#include "layout_highlighter.h"
#include "main_window_fixture.h"
#include "review_dialog.h"
#include "scratch_directory.h"
#include "scripted_prompts.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QSyntaxHighlighter>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QTreeWidget>

namespace {

// The previous release's English, the first of the old pair that SetUp writes to disk. It has a
// section header and two entries: IDS_FILE is unchanged in the new layout and IDS_HELP differs
// from it only by its number.
const std::string old_source = "[Menu]\r\nIDS_FILE=&File\r\nIDS_HELP=PhotoBox 4 &Help\r\n";
// The old translation is stored as GBK bytes. The editor holds the same encoding, which is why
// each expected text with Chinese in it goes through utf8_from_gbk before it is compared.
const std::string old_translation =
    gbk_from_utf8("[Menu]\r\nIDS_FILE=文件[&F]\r\nIDS_HELP=PhotoBox 4 帮助(&H)\r\n");
// 转成三行 of the next release: one line unchanged, one changed, one new.
const std::string new_layout = "[Menu]\r\n[Menu]\r\n\r\n"
                               "IDS_FILE=&File\r\nIDS_FILE=&File\r\n\r\n"
                               "IDS_HELP=PhotoBox 5 &Help\r\nIDS_HELP=PhotoBox 5 &Help\r\n\r\n"
                               "IDS_SYNC=Sync\r\nIDS_SYNC=Sync\r\n\r\n";

class ReuseWindowTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // ASSERT_TRUE stops the test at once if a file cannot be written, so no test runs against
        // a missing old pair.
        ASSERT_TRUE(write_file(dir + "/old.lng", old_source));
        ASSERT_TRUE(write_file(dir + "/old_chs.lng", old_translation));
    }
    // The scripted prompts answer dialogs in the order they are queued. The English file must
    // therefore be queued before the Chinese one, matching the order in which the command asks for
    // them (the first test checks both titles). Both answers are queued before the menu pick
    // because the command asks for them while it runs.
    void reuse_from_menu() {
        prompts.choose_next(QString::fromStdString(dir + "/old.lng"));
        prompts.choose_next(QString::fromStdString(dir + "/old_chs.lng"));
        pick_from_editor_menu(*window, QStringLiteral("沿用旧译"), QStringLiteral("沿用旧译…"));
    }
    // Returns the editor's raw bytes, which are GBK wherever Chinese appears.
    std::string content() { return editor_content_bytes(*window->editor()); }
    // The new layout with the help line changed too much for its suggestion to be
    // written: the line stays, listed.
    static std::string layout_with_online_help() {
        // Starts from new_layout and changes only the IDS_HELP group.
        std::string layout = new_layout;
        // This string runs from the value of the IDS_HELP source line through the whole
        // translation line. Replacing it therefore changes the English on both lines of the group,
        // and the pass sees a larger change than 4 to 5.
        const std::string help = "PhotoBox 5 &Help\r\nIDS_HELP=PhotoBox 5 &Help";
        // replace takes the first match, and there is only one, so the result is new_layout with
        // "PhotoBox 5 &Help" turned into "PhotoBox 5 Online &Help" twice.
        layout.replace(layout.find(help), help.size(),
                       "PhotoBox 5 Online &Help\r\nIDS_HELP=PhotoBox 5 Online &Help");
        return layout;
    }
    // Sends a real Ctrl+Z key event to the editor, rather than calling an undo method, so the
    // editor's own key handling decides what a single step is.
    void undo() {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier);
        QApplication::sendEvent(window->editor(), &press);
    }
};

} // namespace

TEST_F(ReuseWindowTest, asks_for_both_old_files_by_name_and_carries_over_as_one_undo_step) {
    replace_editor_content(*window->editor(), new_layout);
    reuse_from_menu();

    // Exactly two prompts appear: the English file first, then the Chinese. A third prompt would
    // mean the pair was questioned.
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[0].dialog.title, QStringLiteral("选择上一版的英文原文"));
    EXPECT_EQ(prompts.shown[1].dialog.title, QStringLiteral("选择上一版的中文译文"));
    // IDS_FILE is unchanged, so it takes the old translation whole. IDS_HELP changed from 4 to 5,
    // and its old translation is written with the 5. IDS_SYNC is new, so it stays English. The
    // result also ends with one more "\r\n" than new_layout.
    EXPECT_EQ(utf8_from_gbk(content()),
              "[Menu]\r\n[Menu]\r\n\r\n"
              "IDS_FILE=&File\r\nIDS_FILE=文件[&F]\r\n\r\n"
              "IDS_HELP=PhotoBox 5 &Help\r\nIDS_HELP=PhotoBox 5 帮助(&H)\r\n\r\n"
              "IDS_SYNC=Sync\r\nIDS_SYNC=Sync\r\n\r\n\r\n");
    // The two picks leave no file name behind in the window's own file dialog state.
    EXPECT_TRUE(window->file_dialog().file_name.isEmpty());
    // A single Ctrl+Z brings back new_layout byte for byte, so the whole carry-over is one undo
    // step.
    undo();
    EXPECT_EQ(content(), new_layout);
}

// The old translation's dialog starts in the English file's folder, with no file of
// another folder chosen, and offers the shapes programs ship language files in.
TEST_F(ReuseWindowTest, the_second_dialog_starts_beside_the_first_file) {
    replace_editor_content(*window->editor(), new_layout);
    reuse_from_menu();
    ASSERT_GE(prompts.shown.size(), 2u);
    // The second prompt's file name is the folder of the first pick plus "/", with no file in it.
    EXPECT_EQ(prompts.shown[1].dialog.file_name, QString::fromStdString(dir) + QStringLiteral("/"));
    // Only the first dialog's filter is checked here.
    EXPECT_TRUE(prompts.shown[0].dialog.filter.contains(QStringLiteral("*.ini")));
    EXPECT_TRUE(prompts.shown[0].dialog.filter.contains(QStringLiteral("*.lang")));
}

// The old files chosen the wrong way round: asked about, and 取消 changes nothing.
TEST_F(ReuseWindowTest, a_swapped_old_pair_is_asked_about) {
    replace_editor_content(*window->editor(), new_layout);
    // The files are swapped on purpose: the "English" one holds Chinese values and the "Chinese"
    // one holds English.
    ASSERT_TRUE(write_file(dir + "/swapped_en.lng",
                           gbk_from_utf8("[Menu]\r\nA=文件\r\nB=编辑\r\nC=帮助\r\n")));
    ASSERT_TRUE(write_file(dir + "/swapped_chs.lng", "[Menu]\r\nA=File\r\nB=Edit\r\nC=Help\r\n"));
    prompts.choose_next(QString::fromStdString(dir + "/swapped_en.lng"));
    prompts.choose_next(QString::fromStdString(dir + "/swapped_chs.lng"));
    // Queues "no" as the answer to the question the swapped pair triggers.
    prompts.answer_next(false);
    pick_from_editor_menu(*window, QStringLiteral("沿用旧译"), QStringLiteral("沿用旧译…"));
    // The third prompt is the question about the swap. Its default is cancel, and answering no
    // leaves the content as it was.
    ASSERT_EQ(prompts.shown.size(), 3u);
    EXPECT_EQ(prompts.shown[2].kind, ShownPrompt::Kind::question);
    EXPECT_TRUE(prompts.shown[2].text.contains(QStringLiteral("是不是选反了")));
    EXPECT_TRUE(prompts.shown[2].cancel_is_default);
    EXPECT_EQ(content(), new_layout);
}

// An English changed this much keeps its line: the suggestion is only listed.
TEST_F(ReuseWindowTest, review_window_lists_the_lines_and_takes_a_suggestion_as_one_step) {
    replace_editor_content(*window->editor(), layout_with_online_help());
    reuse_from_menu();
    ReviewDialog* review = window->review_dialog();
    ASSERT_NE(review, nullptr);
    EXPECT_TRUE(review->isVisible());
    QTreeWidget* list = review->review_list();
    // There are two rows: IDS_HELP, whose English changed by more than a number, and the new
    // IDS_SYNC. The unchanged IDS_FILE is not listed.
    ASSERT_EQ(list->topLevelItemCount(), 2);
    const QStringList columns = {QStringLiteral("8"),
                                 QStringLiteral("IDS_HELP"),
                                 QStringLiteral("原文已改"),
                                 QStringLiteral("PhotoBox 5 Online &Help"),
                                 QStringLiteral("PhotoBox 4 帮助(&H)"),
                                 QStringLiteral("64%")};
    // Streaming the column index into the failure message shows which column differs.
    for (int column = 0; column < columns.size(); ++column)
        EXPECT_EQ(list->topLevelItem(0)->text(column), columns[column]) << column;
    EXPECT_EQ(list->topLevelItem(1)->text(2), QStringLiteral("新增"));
    // What changed in the English, word by word: "4" struck, "5" added.
    EXPECT_TRUE(review->detail()->text().contains(QStringLiteral("<s style=\"color:#c00\">4 </s>")))
        << review->detail()->text().toStdString();
    EXPECT_TRUE(review->detail()->text().contains(QStringLiteral("color:#080\">5 </span>")));

    // A snapshot taken after the pass, so that undoing the taken suggestion can be checked against
    // it alone.
    const std::string carried = content();
    review->set_current_item(0);
    QTest::mouseClick(review->take_button(), Qt::LeftButton);
    EXPECT_NE(utf8_from_gbk(content()).find("&Help\r\nIDS_HELP=PhotoBox 4 帮助(&H)\r\n"),
              std::string::npos);
    EXPECT_EQ(cursor_line(*window->editor()), 8);
    // Column 9 is the length of "IDS_HELP=", so the cursor sits at the start of the value just
    // written.
    EXPECT_EQ(editor_place(*window->editor()).column, 9); // after "IDS_HELP="
    EXPECT_TRUE(review->is_done(0));
    // The dialog's own write must not mark the list out of date. Typing by the translator does, as
    // a later test shows.
    EXPECT_FALSE(review->out_of_date()) << "its own writing does not date the list";
    // With done rows hidden, row 0 disappears and the current row moves to row 1. The detail pane
    // follows the new current row, so the "Online" text of row 0 is no longer shown.
    review->hide_done_box()->setChecked(true);
    EXPECT_TRUE(list->topLevelItem(0)->isHidden());
    // The detail pane shows the row now current, not the hidden one.
    EXPECT_EQ(review->current_item(), 1);
    EXPECT_FALSE(review->detail()->text().contains(QStringLiteral("Online")))
        << review->detail()->text().toStdString();
    // Undo puts back the snapshot, and row 0 is no longer done or hidden.
    undo();
    EXPECT_EQ(content(), carried);
    EXPECT_FALSE(review->is_done(0)) << "Ctrl+Z took the value back";
    EXPECT_FALSE(list->topLevelItem(0)->isHidden());
    // Ctrl+Y redoes the write and row 0 is done again. The done state follows the content through
    // undo and redo.
    QKeyEvent redo(QEvent::KeyPress, Qt::Key_Y, Qt::ControlModifier);
    QApplication::sendEvent(window->editor(), &redo);
    EXPECT_TRUE(review->is_done(0));
}

// A changed English whose wording alone changed keeps its old translation as it
// stands; Enter on a row goes to its line.
TEST_F(ReuseWindowTest, the_old_translation_is_kept_as_it_stands_and_enter_goes_to_the_line) {
    replace_editor_content(*window->editor(), new_layout);
    reuse_from_menu();
    ReviewDialog* review = window->review_dialog();
    ASSERT_NE(review, nullptr);
    // Row 0 is IDS_HELP. In new_layout only its number changed, and it is still listed.
    review->set_current_item(0);
    EXPECT_TRUE(review->keep_button()->isEnabled());
    // Keep writes the old translation unchanged, with the 4, over the "PhotoBox 5 帮助(&H)" that the
    // pass wrote.
    QTest::mouseClick(review->keep_button(), Qt::LeftButton);
    EXPECT_NE(utf8_from_gbk(content()).find("IDS_HELP=PhotoBox 4 帮助(&H)\r\n"), std::string::npos);
    // Row 1 is the new IDS_SYNC. It has no old translation, so keep is disabled.
    review->set_current_item(1);
    EXPECT_FALSE(review->keep_button()->isEnabled()) << "a new line has no old translation";
    window->editor()->moveCursor(QTextCursor::Start);
    review->review_list()->setFocus();
    QTest::keyClick(review->review_list(), Qt::Key_Return);
    EXPECT_EQ(cursor_line(*window->editor()), 11);
}

// Typing dates the list; 重新对比 runs the comparison again with the same old files,
// asking for none; 查找旧译 lists the old pair's lines holding a word.
TEST_F(ReuseWindowTest, the_list_says_when_it_is_out_of_date_and_compares_again) {
    replace_editor_content(*window->editor(), new_layout);
    reuse_from_menu();
    ReviewDialog* review = window->review_dialog();
    ASSERT_NE(review, nullptr);
    // The colours laid on the new content change no entry.
    window->editor()->document()->findChild<QSyntaxHighlighter*>()->rehighlight();
    EXPECT_FALSE(review->out_of_date());
    // The prompt count before comparing again. 重新对比 must add no file dialog to it.
    const size_t asked = prompts.shown.size();
    // The translator types the new line's translation.
    put_cursor_in_line(*window->editor(), 11, 13);
    window->editor()->insertPlainText(QStringLiteral("同步"));
    EXPECT_TRUE(review->out_of_date());
    QTest::mouseClick(review->findChild<QPushButton*>(QStringLiteral("重新对比")), Qt::LeftButton);
    EXPECT_EQ(prompts.shown.size(), asked);
    EXPECT_FALSE(review->out_of_date());
    ASSERT_EQ(review->item_count(), 1) << "the typed line is the translator's";
    EXPECT_EQ(review->review_line(0).line, 8);

    // The lowercase search "help" finds "&Help", so the match ignores case. The result shows the
    // old English, then the old translation, joined by an arrow with two spaces on each side.
    review->search_field()->setText(QStringLiteral("help"));
    QTest::keyClick(review->search_field(), Qt::Key_Return);
    ASSERT_EQ(review->search_result_list()->count(), 1);
    EXPECT_EQ(review->search_result_list()->item(0)->text(),
              QStringLiteral("PhotoBox 4 &Help  →  PhotoBox 4 帮助(&H)"));
}

// 采用建议 finds its entry in the content as it is now: a group typed above moves
// it, 转成单行 or another file takes it away, and nothing is written then.
TEST_F(ReuseWindowTest, a_suggestion_goes_to_its_entry_or_nowhere) {
    replace_editor_content(*window->editor(), new_layout);
    reuse_from_menu();
    ReviewDialog* review = window->review_dialog();
    ASSERT_NE(review, nullptr);
    // Selects IDS_HELP before the content changes, so the take below must find its entry again.
    review->set_current_item(0);

    // Prepends a three-line group, which pushes the IDS_HELP translation line from 8 to 11.
    replace_editor_content(*window->editor(), "IDS_NEW=New\r\nIDS_NEW=New\r\n\r\n" + content());
    QTest::mouseClick(review->take_button(), Qt::LeftButton);
    EXPECT_NE(utf8_from_gbk(content()).find("IDS_HELP=PhotoBox 5 &Help\r\nIDS_HELP=PhotoBox 5 "
                                            "帮助(&H)\r\n"),
              std::string::npos)
        << utf8_from_gbk(content());
    // The suggestion was written on the line the entry now occupies, and the cursor went there.
    EXPECT_EQ(cursor_line(*window->editor()), 11);

    // 转成单行 leaves no three-line group to write into. The take that follows must change nothing and
    // give exactly one warning.
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("转成单行")), Qt::LeftButton);
    const std::string single = content();
    QTest::mouseClick(review->take_button(), Qt::LeftButton);
    EXPECT_EQ(content(), single);
    ASSERT_EQ(prompts.warnings().size(), 1u);
    EXPECT_TRUE(prompts.warnings()[0].startsWith(QStringLiteral("编辑框中已找不到这一项")))
        << prompts.warnings()[0].toStdString();
}

TEST_F(ReuseWindowTest, the_context_menu_commands_have_keys_of_their_own) {
    replace_editor_content(*window->editor(), new_layout);
    // Key clicks reach the focused widget only while the window is active, so the test waits for
    // activation before setting the editor's focus.
    window->activateWindow();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->editor()->setFocus();
    // Queued ahead of Ctrl+R, which asks for the old pair just as the menu command does.
    prompts.choose_next(QString::fromStdString(dir + "/old.lng"));
    prompts.choose_next(QString::fromStdString(dir + "/old_chs.lng"));
    QTest::keyClick(window->editor(), Qt::Key_R, Qt::ControlModifier);
    ASSERT_NE(window->review_dialog(), nullptr);
    // Ctrl+R ran the carry-over: IDS_FILE now holds its old translation and the review dialog
    // exists.
    EXPECT_NE(utf8_from_gbk(content()).find("IDS_FILE=文件[&F]"), std::string::npos);

    window->activateWindow();
    window->editor()->setFocus();
    QTest::keyClick(window->editor(), Qt::Key_T, Qt::ControlModifier);
    QTest::keyClick(window->editor(), Qt::Key_I, Qt::ControlModifier);
    // F7 checks the layout against the English it holds: no file asked for.
    const size_t shown_before = prompts.shown.size();
    // Only the prompts shown after F7 are checked for file dialogs. The two picks queued for
    // Ctrl+R are already in the list.
    QTest::keyClick(window->editor(), Qt::Key_F7);
    for (size_t i = shown_before; i < prompts.shown.size(); ++i)
        EXPECT_NE(prompts.shown[i].kind, ShownPrompt::Kind::file_dialog);
    // Either outcome counts: a dialog named check_dialog, or any new prompt.
    EXPECT_TRUE(window->findChild<QDialog*>(QStringLiteral("check_dialog")) ||
                prompts.shown.size() > shown_before);
}

// A pass that keeps the layout, and its undo, leave the translator where they were.
TEST_F(ReuseWindowTest, the_cursor_stays_on_its_line_through_a_pass_and_its_undo) {
    // Builds 200 groups of three lines, 600 lines in all, each with a tab and an access key inside
    // the value, so that Ctrl+T has something to change.
    std::string layout;
    for (int i = 0; i < 200; ++i)
        layout += "K" + std::to_string(i) + "=Exit\tAlt+F(&x)4\r\nK" + std::to_string(i) +
                  "=Exit\tAlt+F(&x)4\r\n\r\n";
    replace_editor_content(*window->editor(), layout);
    window->activateWindow();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->editor()->setFocus();
    put_cursor_in_line(*window->editor(), 452, 3);
    QTest::keyClick(window->editor(), Qt::Key_T, Qt::ControlModifier);
    // The pass must actually change the content. Otherwise keeping the cursor would prove nothing.
    ASSERT_NE(content(), layout);
    EXPECT_EQ(editor_place(*window->editor()).line, 452);
    EXPECT_EQ(editor_place(*window->editor()).column, 3);
    undo();
    EXPECT_EQ(content(), layout);
    EXPECT_EQ(cursor_line(*window->editor()), 452);
}

// A name the translation keeps in English is added from the editor, and F8 and 统计
// no longer count it.
TEST_F(ReuseWindowTest, keep_this_word_adds_the_selected_name_to_the_kept_names) {
    // Source and translation are both "QuickPad Pro", so before the name is kept, the line counts
    // as untranslated.
    replace_editor_content(*window->editor(), "A=QuickPad Pro\r\nA=QuickPad Pro\r\n\r\n");
    QTextCursor cursor = window->editor()->textCursor();
    // Positions 2 to 14 select exactly "QuickPad Pro": "A=" has 2 characters and the name has 12.
    cursor.setPosition(2);
    cursor.setPosition(14, QTextCursor::KeepAnchor);
    window->editor()->setTextCursor(cursor);
    pick_from_editor_menu(*window, QStringLiteral("保留这个词"), QStringLiteral("保留这个词"));
    // The name is written to 保留词.txt in dir.
    EXPECT_EQ(read_text_file(dir + "/保留词.txt"), "QuickPad Pro\r\n");
    // Picking the command again with the same selection adds no second copy of the name.
    pick_from_editor_menu(*window, QStringLiteral("保留这个词"), QStringLiteral("保留这个词"));
    EXPECT_EQ(read_text_file(dir + "/保留词.txt"), "QuickPad Pro\r\n");
    window->activateWindow();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->editor()->setFocus();
    // F8 finds nothing untranslated: the only group now counts as translated because its value is
    // a kept name.
    QTest::keyClick(window->editor(), Qt::Key_F8);
    EXPECT_EQ(prompts.informations(), std::vector<QString>{QStringLiteral("没有未翻译的行了")});
}

TEST_F(ReuseWindowTest, content_not_in_the_three_line_layout_is_left_alone) {
    // Two single lines with no blank separator, so there is no three-line layout.
    const std::string single = "IDS_FILE=&File\r\nIDS_HELP=Help\r\n";
    replace_editor_content(*window->editor(), single);
    // No file picks are queued. The command informs and stops before it asks for the old pair.
    pick_from_editor_menu(*window, QStringLiteral("沿用旧译"), QStringLiteral("沿用旧译…"));
    pick_from_editor_menu(*window, QStringLiteral("同文填充"), QStringLiteral("同文填充"));
    // Each of the two commands gives the same information once, in order.
    EXPECT_EQ(prompts.informations(), (std::vector<QString>{QStringLiteral("请先转成三行"),
                                                            QStringLiteral("请先转成三行")}));
    EXPECT_EQ(content(), single);
    EXPECT_EQ(window->review_dialog(), nullptr);
}

TEST_F(ReuseWindowTest, fill_and_tidy_are_one_undo_step_each) {
    // A has a translation and B does not. Both share the English "Exit\tAlt+F(&x)4", so 同文填充 can
    // copy A's translation into B.
    const std::string layout = gbk_from_utf8("A=Exit\tAlt+F(&x)4\r\nA=退出\tAlt+F(&x)4\r\n\r\n"
                                             "B=Exit\tAlt+F(&x)4\r\nB=Exit\tAlt+F(&x)4\r\n\r\n");
    replace_editor_content(*window->editor(), layout);
    pick_from_editor_menu(*window, QStringLiteral("同文填充"), QStringLiteral("同文填充"));
    const std::string filled = content();
    // B now holds A's value, with the access key still after the tab.
    EXPECT_NE(utf8_from_gbk(filled).find("B=退出\tAlt+F(&x)4\r\n"), std::string::npos);
    pick_from_editor_menu(*window, QStringLiteral("整理快捷键"), QStringLiteral("整理快捷键"));
    // 整理快捷键 moves the access key in front of the tab and upper-cases it: "退出\tAlt+F(&x)4" becomes
    // "退出(&X)\tAlt+F4".
    EXPECT_NE(utf8_from_gbk(content()).find("B=退出(&X)\tAlt+F4\r\n"), std::string::npos);
    // Two undos go back one command each: first to the filled content, then to the original.
    undo();
    EXPECT_EQ(content(), filled);
    undo();
    EXPECT_EQ(content(), layout);
}

TEST_F(ReuseWindowTest, f8_goes_to_the_next_untranslated_value_and_statistics_count) {
    const std::string layout = gbk_from_utf8("A=Open\r\nA=打开\r\n\r\n"
                                             "B=Cancel\r\nB=Cancel\r\n\r\n"
                                             "LongKey=Exit\r\nLongKey=Exit\r\n\r\n");
    replace_editor_content(*window->editor(), layout);
    window->activateWindow();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->editor()->setFocus();
    QTest::keyClick(window->editor(), Qt::Key_F8);
    EXPECT_EQ(cursor_line(*window->editor()), 5);
    // In the block text, B's translation line is the "B=Cancel" followed by two U+2028 separators:
    // the end of the line, then the empty line. The source line is followed by only one. Adding 2
    // skips "B=", so the cursor lands at the start of the value.
    EXPECT_EQ(window->editor()->textCursor().positionInBlock(),
              window->editor()->textCursor().block().text().indexOf(
                  QStringLiteral("B=Cancel\u2028\u2028")) +
                  2);
    QTest::keyClick(window->editor(), Qt::Key_F8);
    EXPECT_EQ(cursor_line(*window->editor()), 8);
    QTest::keyClick(window->editor(), Qt::Key_F8);
    EXPECT_EQ(cursor_line(*window->editor()), 5);
    QTest::keyClick(window->editor(), Qt::Key_F8, Qt::ShiftModifier);
    EXPECT_EQ(cursor_line(*window->editor()), 8);

    pick_from_editor_menu(*window, QStringLiteral("统计"), QStringLiteral("统计…"));
    // 1 of 3 is shown as 33%, and no line needs checking.
    EXPECT_EQ(prompts.informations().back(),
              QStringLiteral("已翻译 1 / 3 行（33%），未翻译 2 行，需核对 0 行"));
}

// Names in 保留词.txt beside the dictionary stay English without counting as
// untranslated, for F8, 统计… and the check alike; the file is read at each use.
TEST_F(ReuseWindowTest, kept_names_beside_the_dictionary_are_not_untranslated) {
    // "Windows" is not yet kept, so OS counts as untranslated. "Next" is the same in both
    // languages and stays untranslated throughout.
    replace_editor_content(*window->editor(), "OS=Windows\r\nOS=Windows\r\n\r\n"
                                              "Next=Next\r\nNext=Next\r\n\r\n");
    window->activateWindow();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->editor()->setFocus();
    QTest::keyClick(window->editor(), Qt::Key_F8);
    EXPECT_EQ(cursor_line(*window->editor()), 2);

    // The file is written with no command in between. The next F8 must pick it up by reading it
    // again.
    ASSERT_TRUE(write_file(dir + "/保留词.txt", "Windows\r\n"));
    QTest::keyClick(window->editor(), Qt::Key_F8);
    EXPECT_EQ(cursor_line(*window->editor()), 5);
    QTest::keyClick(window->editor(), Qt::Key_F8);
    EXPECT_EQ(cursor_line(*window->editor()), 5);
    pick_from_editor_menu(*window, QStringLiteral("统计"), QStringLiteral("统计…"));
    // OS now counts as translated: 1 of 2, which is 50%.
    EXPECT_EQ(prompts.informations().back(),
              QStringLiteral("已翻译 1 / 2 行（50%），未翻译 1 行，需核对 0 行"));
}

TEST_F(ReuseWindowTest, f8_says_when_no_untranslated_line_is_left) {
    // The only group is translated, so F8 has nowhere to go.
    replace_editor_content(*window->editor(), gbk_from_utf8("A=Open\r\nA=打开\r\n\r\n"));
    window->activateWindow();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->editor()->setFocus();
    QTest::keyClick(window->editor(), Qt::Key_F8);
    EXPECT_EQ(prompts.informations(), std::vector<QString>{QStringLiteral("没有未翻译的行了")});
}

TEST_F(ReuseWindowTest, ctrl_g_shows_hints_for_the_line_and_alt_1_inserts_one_as_one_step) {
    Failure error;
    // A dictionary with "open", "open file" and "file", written as default.edb in dir.
    ASSERT_TRUE(write_dictionary_file(dir + "/default.edb",
                                      {{"open", gbk_from_utf8("打开")},
                                       {"open file", gbk_from_utf8("打开文件")},
                                       {"file", gbk_from_utf8("文件")}},
                                      &error))
        << error.message();
    // A's translation is empty. B=Exit has no dictionary word, and is used below to empty the
    // list.
    const std::string layout = "A=&Open File...\r\nA=\r\n\r\nB=Exit\r\nB=Exit\r\n\r\n";
    replace_editor_content(*window->editor(), layout);
    window->activateWindow();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->editor()->setFocus();
    put_cursor_in_line(*window->editor(), 2, 2);
    QTest::keyClick(window->editor(), Qt::Key_G, Qt::ControlModifier);
    ASSERT_NE(window->hints_dialog(), nullptr);
    EXPECT_TRUE(window->hints_dialog()->isVisible());
    QListWidget* list = window->hints_dialog()->hint_list();
    // All three entries match. The longer "open file" comes before "open", so the "&" and "..." in
    // the source do not prevent the match.
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("1. open file → 打开文件"));
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("2. open → 打开"));

    // Alt+1 inserts the first hint.
    QTest::keyClick(window->editor(), Qt::Key_1, Qt::AltModifier);
    // rfind with position 0 checks that the content starts with the group, now holding "打开文件".
    EXPECT_EQ(utf8_from_gbk(editor_content_bytes(*window->editor()))
                  .rfind("A=&Open File...\r\nA=打开文件\r\n", 0),
              0u);
    // One Ctrl+Z gives back the original bytes, so the insert was one step.
    QTest::keyClick(window->editor(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor_content_bytes(*window->editor()), layout);

    put_cursor_in_line(*window->editor(), 5, 0);
    EXPECT_EQ(list->count(), 0);
    QTest::keyClick(window->editor(), Qt::Key_G, Qt::ControlModifier);
    // Ctrl+G while the hints dialog is shown hides it.
    EXPECT_FALSE(window->hints_dialog()->isVisible());
}

// After an import the dictionary is read again off the window's thread: the cursor
// moves on at once with the hints it has, and the new ones follow.
TEST_F(ReuseWindowTest, a_changed_dictionary_is_read_again_while_the_cursor_moves_on) {
    Failure error;
    ASSERT_TRUE(
        write_dictionary_file(dir + "/default.edb", {{"open", gbk_from_utf8("打开")}}, &error))
        << error.message();
    replace_editor_content(*window->editor(), "A=Open\r\nA=\r\n\r\nB=Open\r\nB=\r\n\r\n");
    window->activateWindow();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->editor()->setFocus();
    put_cursor_in_line(*window->editor(), 2, 2);
    QTest::keyClick(window->editor(), Qt::Key_G, Qt::ControlModifier);
    QListWidget* list = window->hints_dialog()->hint_list();
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("1. open → 打开"));

    ASSERT_TRUE(
        write_dictionary_file(dir + "/default.edb", {{"open", gbk_from_utf8("开启")}}, &error))
        << error.message();
    put_cursor_in_line(*window->editor(), 5, 2);
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("1. open → 打开"));
    // The re-read hint replaces the old one within the 30-second limit.
    QTRY_COMPARE_WITH_TIMEOUT(list->item(0)->text(), QStringLiteral("1. open → 开启"), 30000);
}

TEST_F(ReuseWindowTest, the_layout_shows_source_lines_grey_and_english_translations_tinted) {
    replace_editor_content(*window->editor(), gbk_from_utf8("A=Open\r\nB=Close\r\n"));
    // Two single lines become two groups. The highlighter then treats the content as the layout.
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("转成三行")), Qt::LeftButton);
    ASSERT_TRUE(window->highlighter()->layout());
    // The colours come with the next turn of the event loop.
    QCoreApplication::processEvents();
    // The first block's formats. "A=Open" has 6 characters plus its line separator, so the
    // translation line starts at 7.
    const QList<QTextLayout::FormatRange> formats =
        window->editor()->document()->firstBlock().layout()->formats();
    ASSERT_GE(formats.size(), 3);
    EXPECT_EQ(formats[0].start, 0);
    // The source line at 0 is grey, 0x808080.
    EXPECT_EQ(formats[0].format.foreground().color(), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(formats[1].start, 7);
    // The translation line is still the English "A=Open", so it gets a background tint.
    EXPECT_TRUE(formats[1].format.background().color().isValid());
    const KeptNames none;
    // The cases are: the same text is untranslated; a Chinese value is not; a difference only in
    // case still counts as untranslated; different English words do not; and a kept name does not.
    EXPECT_TRUE(looks_untranslated(QStringLiteral("B=Close"), QStringLiteral("B=Close"), none));
    EXPECT_FALSE(looks_untranslated(QStringLiteral("B=关闭"), QStringLiteral("B=Close"), none));
    EXPECT_TRUE(looks_untranslated(QStringLiteral("B=Save the file"),
                                   QStringLiteral("B=save the file"), none));
    EXPECT_FALSE(looks_untranslated(QStringLiteral("L=Chinese Simplified"),
                                    QStringLiteral("L=English"), none));
    EXPECT_FALSE(looks_untranslated(QStringLiteral("F=Tahoma"), QStringLiteral("F=Tahoma"),
                                    KeptNames::from_text("Tahoma\n")));

    // After the content becomes plain single lines and 快捷键处理 runs, the highlighter no longer
    // treats it as the layout.
    replace_editor_content(*window->editor(), "A=1\r\nB=2\r\n");
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("快捷键处理")),
                      Qt::LeftButton);
    EXPECT_FALSE(window->highlighter()->layout());
}

// The context menu's 撤消 takes the same steps as Ctrl+Z: after a command, the
// content before it.
TEST_F(ReuseWindowTest, undo_in_the_context_menu_follows_the_whole_content_steps) {
    replace_editor_content(*window->editor(), new_layout);
    // 快捷键处理 changes new_layout, so the undo below has a whole-content step to take back.
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("快捷键处理")),
                      Qt::LeftButton);
    ASSERT_NE(content(), new_layout);
    // The context menu's undo entry restores the content from before the command, as Ctrl+Z does.
    pick_from_editor_menu(*window, QStringLiteral("edit-undo"), QString());
    EXPECT_EQ(content(), new_layout);
}

// The window refuses the old files the command line refuses, with the same reasons.
TEST_F(ReuseWindowTest, an_old_pair_the_command_line_refuses_is_refused_with_its_reason) {
    // The length 5 is given so the string keeps the NUL and the \x01 byte after it. Without the
    // length, construction would stop at the NUL.
    ASSERT_TRUE(write_file(dir + "/binary.lng", std::string("A=1\0\x01", 5)));
    ASSERT_TRUE(write_file(dir + "/notes.lng", "just some text\r\n"));
    struct Refusal {
        const char* source;
        const char* translation;
        const char* reason;
    };
    // The four refusals are: a binary file, a file with no key=value entries, the same file for
    // both, and the file being edited itself.
    const Refusal refusals[] = {{"/old.lng", "/binary.lng", "二进制文件"},
                                {"/old.lng", "/notes.lng", "没有 key=value 条目"},
                                {"/old.lng", "/old.lng", "同一个文件"},
                                {"/old.lng", "/in.lng", "就是要处理的输入文件"}};
    // Opens new_layout as in.lng, so the last refusal can name the input file.
    open_bytes(new_layout); // as in.lng
    for (const Refusal& refusal : refusals) {
        // The prompt list is cleared in each round, so back() is this round's warning.
        prompts.shown.clear();
        prompts.choose_next(QString::fromStdString(dir + refusal.source));
        prompts.choose_next(QString::fromStdString(dir + refusal.translation));
        pick_from_editor_menu(*window, QStringLiteral("沿用旧译"), QStringLiteral("沿用旧译…"));
        ASSERT_FALSE(prompts.shown.empty());
        EXPECT_EQ(prompts.shown.back().kind, ShownPrompt::Kind::warning) << refusal.reason;
        EXPECT_TRUE(prompts.shown.back().text.contains(QString::fromUtf8(refusal.reason)))
            << prompts.shown.back().text.toStdString();
        EXPECT_EQ(content(), new_layout);
    }
}

// A long 沿用旧译… shows its progress with 取消; cancelled, the content is as it was
// and no review list comes up.
TEST_F(ReuseWindowTest, a_long_reuse_can_be_cancelled_and_changes_nothing) {
    std::string old_english = "[M]\r\n";
    std::string old_chinese = "[M]\r\n";
    std::string layout = "[M]\r\n[M]\r\n\r\n";
    // There are 20000 entries. The old English ends in "list" and the new one in "lists", so every
    // entry differs and the pass is long. The layout holds 3 header lines plus 60000 lines.
    for (int i = 0; i < 20000; ++i) {
        const std::string n = std::to_string(i);
        old_english += "K" + n + "=Item " + n + " of the list\r\n";
        old_chinese += "K" + n + "=" + gbk_from_utf8("项") + n + "\r\n";
        const std::string line = "N" + n + "=Item " + n + " of the lists\r\n";
        layout += line + line + "\r\n";
    }
    ASSERT_TRUE(write_file(dir + "/old.lng", old_english));
    ASSERT_TRUE(write_file(dir + "/old_chs.lng", old_chinese));
    replace_editor_content(*window->editor(), layout);
    bool cancelled = false;
    // The timer fires every 20 ms while the command runs. The first time the progress dialog named
    // 处理进度 is visible, it presses Escape once. The cancelled flag stops any further presses.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* dialog = window->findChild<QProgressDialog*>(QStringLiteral("处理进度"));
        if (!dialog || !dialog->isVisible() || cancelled)
            return;
        cancelled = true;
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    watch.start(20);
    // The progress dialog keeps the event loop turning while the command runs, and that is what
    // lets the timer fire.
    reuse_from_menu();
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(content() == layout); // no diff of 60,000 lines on failure
    // Either no review dialog was made, or it is hidden.
    EXPECT_TRUE(window->review_dialog() == nullptr || !window->review_dialog()->isVisible());
}

// The review list as a work queue: the box holds the row's suggestion to type over,
// Ctrl+Enter writes it as one step and goes on to the next row not yet settled.
TEST_F(ReuseWindowTest, ctrl_enter_writes_the_box_and_goes_to_the_next_unsettled_row) {
    replace_editor_content(*window->editor(), layout_with_online_help());
    reuse_from_menu();
    ReviewDialog* review = window->review_dialog();
    ASSERT_NE(review, nullptr);
    // The two rows are IDS_HELP, changed, and IDS_SYNC, new.
    ASSERT_EQ(review->item_count(), 2);
    review->set_current_item(0);
    // The box starts with the row's suggestion, the old translation.
    EXPECT_EQ(review->translation_box()->text(), QStringLiteral("PhotoBox 4 帮助(&H)"));
    review->translation_box()->setText(QStringLiteral("PhotoBox 5 在线帮助(&H)"));
    // Ctrl+Enter in the box writes the edited text, marks row 0 done and moves on to row 1.
    QTest::keyClick(review->translation_box(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_NE(utf8_from_gbk(content()).find("IDS_HELP=PhotoBox 5 在线帮助(&H)\r\n"),
              std::string::npos);
    EXPECT_TRUE(review->is_done(0));
    EXPECT_EQ(review->current_item(), 1);
    // A new line without a suggestion: an empty box blanks no line, and settles nothing.
    EXPECT_EQ(review->translation_box()->text(), QString());
    const std::string before_empty = content();
    // Row 1's box is empty. Ctrl+Enter from the list writes nothing and leaves the row unsettled.
    QTest::keyClick(review->review_list(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(content() == before_empty) << "IDS_SYNC kept its line";
    EXPECT_FALSE(review->is_done(1));
    review->set_current_item(1);
    review->translation_box()->setText(QStringLiteral("同步"));
    // With text in the box, Ctrl+Enter from the list writes it and settles row 1.
    QTest::keyClick(review->review_list(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_NE(utf8_from_gbk(content()).find("IDS_SYNC=同步\r\n"), std::string::npos);
    EXPECT_TRUE(review->is_done(1));
    // Undo takes the write back, and with it the done mark.
    undo();
    EXPECT_FALSE(review->is_done(1));
}

// A row is settled as soon as the translator types its line in the editor.
TEST_F(ReuseWindowTest, typing_a_listed_line_in_the_editor_settles_its_row) {
    replace_editor_content(*window->editor(), new_layout);
    reuse_from_menu();
    ReviewDialog* review = window->review_dialog();
    ASSERT_NE(review, nullptr);
    int sync_row = -1;
    for (int item = 0; item < review->item_count(); ++item)
        if (review->review_line(item).line == 11)
            sync_row = item;
    ASSERT_GE(sync_row, 0);
    EXPECT_FALSE(review->is_done(sync_row));
    // Column 9 is just after "IDS_SYNC=", so the "x" goes into the value.
    put_cursor_in_line(*window->editor(), 11, 9);
    QTest::keyClicks(window->editor(), QStringLiteral("x"));
    // qWaitFor waits until the row is marked done.
    EXPECT_TRUE(QTest::qWaitFor([&] { return review->is_done(sync_row); }));
    // Only that row is settled. Typing in one line settles no other row.
    for (int item = 0; item < review->item_count(); ++item)
        EXPECT_EQ(review->is_done(item), item == sync_row) << item;
}

// Qt Linguist's keys in the review window: Ctrl+J and Ctrl+K to the next and previous
// row not done, Ctrl+1 takes the first suggestion, Ctrl+B keeps the old translation.
TEST_F(ReuseWindowTest, review_keys_move_between_unsettled_rows_and_settle_them) {
    replace_editor_content(*window->editor(), layout_with_online_help());
    reuse_from_menu();
    ReviewDialog* review = window->review_dialog();
    ASSERT_NE(review, nullptr);
    ASSERT_EQ(review->item_count(), 2);
    review->set_current_item(0);
    QWidget* list = review->review_list();
    // Ctrl+J goes forward to row 1 and Ctrl+K goes back to row 0.
    QTest::keyClick(list, Qt::Key_J, Qt::ControlModifier);
    EXPECT_EQ(review->current_item(), 1);
    QTest::keyClick(list, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(review->current_item(), 0);
    // Ctrl+B writes the old translation as it stands.
    QTest::keyClick(list, Qt::Key_B, Qt::ControlModifier);
    EXPECT_TRUE(review->is_done(0));
    EXPECT_NE(utf8_from_gbk(content()).find("IDS_HELP=PhotoBox 4 帮助(&H)\r\n"), std::string::npos);
    // After undo, row 0 is unsettled again, so Ctrl+1 has something left to settle.
    undo();
    EXPECT_FALSE(review->is_done(0));
    QTest::keyClick(list, Qt::Key_1, Qt::ControlModifier);
    EXPECT_TRUE(review->is_done(0));
}

// A row with a very long text (a file dialog's filter list) is shown elided in the
// list and wrapped in the detail pane: the window keeps its width.
TEST(ReviewDialogWidth, a_long_row_never_widens_the_window) {
    // A dialog with no parent, shown alone. Its width before any report is the limit.
    ReviewDialog review(nullptr);
    review.show();
    QApplication::processEvents();
    const int width = review.width();
    ReuseReport report;
    ReviewLine line;
    line.line = 2;
    line.kind = ReviewLine::Kind::changed;
    std::string filters;
    // 60 filter pairs, each "ImageN", NUL, "*.imgN", NUL. This makes one very long value with NUL
    // bytes inside it.
    for (int i = 0; i < 60; ++i)
        filters += "Image" + std::to_string(i) + std::string(1, '\0') + "*.img" +
                   std::to_string(i) + std::string(1, '\0');
    line.english = filters;
    line.old_english = filters + "All";
    line.old_translation = filters;
    line.suggestions.push_back({filters, 90, line.old_english});
    report.lines.push_back(line);
    // Two identical rows, so row 1 can be made current and shown in the detail pane.
    report.lines.push_back(line);
    review.show_report(report);
    review.set_current_item(1);
    QApplication::processEvents();
    EXPECT_LE(review.width(), width);
    // Neither the width nor the minimum size hint may grow past the starting width.
    EXPECT_LE(review.minimumSizeHint().width(), width);
}

// Ctrl+Shift+D docks the review list into the main window, which widens to hold it,
// and floats it again; docked, its keys are its own (Ctrl+1 takes a suggestion, not
// 快捷键处理) and F6 goes between it and the editor; Esc closes its dock.
TEST_F(ReuseWindowTest, the_review_list_docks_into_the_window_and_floats_again) {
    replace_editor_content(*window->editor(), layout_with_online_help());
    reuse_from_menu();
    ReviewDialog* review = window->review_dialog();
    ASSERT_NE(review, nullptr);
    QWidget* page = review->page();
    // Before docking, the page is inside the review dialog.
    ASSERT_EQ(page->window(), review);
    // The main window's width before docking. Docking must add at least the page's width to it.
    const int alone = window->width();
    QTreeWidget* list = review->review_list();
    list->setFocus();
    QTest::keyClick(list, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(page->window(), window.get());
    EXPECT_TRUE(page->isVisible());
    EXPECT_FALSE(review->isVisible()) << "the window around it is gone";
    EXPECT_GE(window->width(), alone + page->width()) << "the editor keeps its room";
    EXPECT_GE(window->editor()->width(), 520);
    // Waits until the main window is active before sending keys to the docked list.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window.get(); }));

    review->set_current_item(0);
    list->setFocus();
    // Docked, Ctrl+1 reaches the list's own binding and writes the suggestion.
    QTest::keyClick(list, Qt::Key_1, Qt::ControlModifier);
    EXPECT_NE(utf8_from_gbk(content()).find("IDS_HELP=PhotoBox 4 帮助(&H)\r\n"), std::string::npos)
        << "the suggestion went in";
    // The second check confirms, as its message says, that no pass ran on the content.
    EXPECT_NE(content().find("IDS_FILE=&File"), std::string::npos) << "no pass ran";
    // F6 goes from the list to the editor and back again.
    QTest::keyClick(list, Qt::Key_F6);
    EXPECT_TRUE(window->editor()->hasFocus());
    QTest::keyClick(window->editor(), Qt::Key_F6);
    EXPECT_TRUE(list->hasFocus());

    // Ctrl+Shift+D floats the page back into the review dialog, and the main window gives back the
    // room it took.
    QTest::keyClick(list, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(page->window(), review);
    EXPECT_TRUE(review->isVisible());
    EXPECT_LT(window->width(), alone + page->width()) << "the room it took went back";
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == review; }));
    list->setFocus();
    // Docks again, so that Esc can be checked while docked.
    QTest::keyClick(list, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(page->window(), window.get());
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window.get(); }));
    // Esc hides the docked page.
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_FALSE(page->isVisible());
    // The next carry-over shows the page again in the dock, not in the floating dialog.
    reuse_from_menu();
    EXPECT_TRUE(page->isVisible()) << "shown again in its dock";
    EXPECT_EQ(page->window(), window.get());
}
