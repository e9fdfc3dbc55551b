/*
 * Drives the main window through its buttons, keys and scripted dialogs and checks what reaches
 * the editor, the progress bar, the prompts and the files on disk. Each test starts from the
 * MainWindowTest fixture, which supplies the window, a scratch directory `dir` and the `prompts`
 * recorder. Answers and file choices are queued with choose_next and answer_next before the click
 * that consumes them. Checks then read the prompts recorded in `shown` (or the
 * questions()/warnings() views of it). A parameterised suite replays step sequences to check when
 * closing from the frame asks about unsaved work.
 */
#include "case_name.h"
#include "dictionary_table.h"
#include "editor_text.h"
#include "file_operations.h"
#include "gbk_codec.h"
#include "line_ends.h"
#include "main_window_fixture.h"
#include "scratch_directory.h"
#include "scripted_prompts.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRawFont>
#include <QStyleHints>
#include <QTest>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <random>

namespace {} // namespace

TEST_F(MainWindowTest, layout_matches_the_fixed_design) {
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Lexiro1.1"));
    // The editor's right edge is 8 + 520 = 528, so the button column at x 536 keeps an 8 px gap.
    // The progress bar starts at 8 + 416 + 8 = 432, below the editor.
    EXPECT_EQ(window->editor()->geometry(), QRect(8, 8, 520, 416));
    EXPECT_EQ(window->progress_bar()->geometry(), QRect(64, 432, 464, 16));
    EXPECT_EQ(window->progress_bar()->minimum(), 0);
    EXPECT_EQ(window->progress_bar()->value(), 0);
    auto* label = window->findChild<QLabel*>(QStringLiteral("进度标签"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("转换进度"));
    // The label fills x 8 to 64, where the progress bar begins, so both share row 432.
    EXPECT_EQ(label->geometry(), QRect(8, 432, 56, 16));
    // Each pair is a button's caption and its top edge; all share x 536 and a 72x24 size, so only
    // the top differs per button.
    const std::vector<std::pair<const char*, int>> buttons = {
        {"打开文件", 16},  {"快捷键处理", 48}, {"转成三行", 80},  {"自动翻译", 112},
        {"转成单行", 144}, {"保存文件", 328},  {"使用说明", 360}, {"退出程序", 392}};
    for (const auto& [name, top] : buttons) {
        QPushButton* b = button(name);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->text(), QString::fromUtf8(name));
        EXPECT_EQ(b->geometry(), QRect(536, top, 72, 24)) << name;
    }
    EXPECT_TRUE(window->editor()->toPlainText().isEmpty());
}

TEST_F(MainWindowTest, any_bytes_survive_open_and_save) {
    // A fixed seed makes every run produce the same 60 byte strings, so a failing round number can
    // be reproduced.
    std::mt19937 rng(7);
    // The pieces cover CRLF, lone CR and LF, NUL, multi-byte sequences, lone high bytes and an
    // ampersand label, so line ends and undecodable bytes both meet save.
    const std::vector<std::string> pieces = {"a=1",
                                             "\r\n",
                                             "\r",
                                             "\n",
                                             std::string(1, '\0'),
                                             "\xB4\xF2\xBF\xAA",
                                             "\x94\x39\xFC\x36",
                                             "\x81\x36\xA6\x36",
                                             "\x80",
                                             "\xFF",
                                             "\x81",
                                             "\xA0",
                                             "\xA8\xA0",
                                             "\t",
                                             " ",
                                             "&Open..."};
    for (int round = 0; round < 60; ++round) {
        std::string bytes;
        // Each round joins 1 to 30 parts; about one part in six is a random byte, the rest come
        // from the list.
        for (int n = rng() % 30 + 1; n > 0; --n)
            bytes += rng() % 6 == 0 ? std::string(1, static_cast<char>(rng() % 256))
                                    : pieces[rng() % pieces.size()];
        // A byte-order mark would make the file UTF-8 or UTF-16; here GBK is meant.
        if (detect_file_encoding(bytes.substr(0, 3)) != FileEncoding::gbk)
            bytes.insert(0, "a");
        open_bytes(bytes);
        // The saved bytes must equal the opened bytes exactly, including lone line-break bytes and
        // bytes that form no valid character.
        ASSERT_EQ(save_and_read_back(), bytes) << "round " << round;
    }
}

TEST_F(MainWindowTest, open_replaces_content_and_undo_brings_it_back) {
    // The CRLF shows as a single newline in the editor's plain text, which the undo check below
    // relies on.
    open_bytes("first\r\nfile");
    open_bytes("second");
    EXPECT_EQ(window->editor()->toPlainText(), QStringLiteral("second"));
    // Opening counts as an undoable step, so Ctrl+Z returns the first file's content.
    QTest::keyClick(window->editor(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(window->editor()->toPlainText(), QStringLiteral("first\nfile"));
}

TEST_F(MainWindowTest, open_shows_the_three_entry_filter_and_cancel_keeps_content) {
    open_bytes("kept");
    // An empty choice acts as cancelling the file dialog.
    prompts.choose_next(QString());
    click("打开文件");
    EXPECT_EQ(window->editor()->toPlainText(), QStringLiteral("kept"));
    // The dialog settings are those of the last recorded prompt, which is the open dialog itself
    // because cancelling shows nothing more.
    const FileDialogSettings& dialog = prompts.shown.back().dialog;
    EXPECT_EQ(dialog.type, FileDialogSettings::Type::open);
    EXPECT_EQ(
        dialog.filter,
        QStringLiteral("语言包文件(*.lng)|*.lng|文本文件（*.txt）|*.txt|所有文件（*.*）|*.*"));
}

TEST_F(MainWindowTest, unreadable_file_is_reported_and_content_kept) {
    open_bytes("kept");
    // A path that does not exist and a directory both fail to read; the warning must name the path
    // and the editor must keep its text.
    for (const std::string& bad : {dir + "/missing.lng", dir}) {
        prompts.choose_next(QString::fromStdString(bad));
        click("打开文件");
        ASSERT_EQ(prompts.shown.back().kind, ShownPrompt::Kind::warning);
        EXPECT_TRUE(prompts.shown.back().text.contains(QString::fromStdString(bad)));
        EXPECT_EQ(window->editor()->toPlainText(), QStringLiteral("kept"));
    }
}

// Neither would ever end: a FIFO nobody writes to, a device without end.
TEST_F(MainWindowTest, fifo_or_endless_device_is_refused_at_once_and_content_kept) {
    // The FIFO is created with owner-only permissions inside the scratch directory.
    open_bytes("kept");
    ASSERT_EQ(::mkfifo((dir + "/fifo").c_str(), 0600), 0);
    for (const std::string& bad : {dir + "/fifo", std::string("/dev/zero")}) {
        prompts.choose_next(QString::fromStdString(bad));
        click("打开文件");
        ASSERT_EQ(prompts.shown.back().kind, ShownPrompt::Kind::warning);
        EXPECT_TRUE(prompts.shown.back().text.contains(QStringLiteral("不是普通文件")))
            << prompts.shown.back().text.toStdString();
        EXPECT_EQ(window->editor()->toPlainText(), QStringLiteral("kept"));
    }
}

TEST_F(MainWindowTest, empty_file_opens_as_empty_editor) {
    open_bytes("something");
    open_bytes("");
    // After a non-empty file, an empty one must still replace the content rather than be skipped.
    EXPECT_TRUE(window->editor()->document()->isEmpty());
}

TEST_F(MainWindowTest, save_of_empty_editor_does_nothing) {
    click("保存文件");
    // With nothing to save, not even the save dialog appears.
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(MainWindowTest, save_appends_txt_and_says_where) {
    open_bytes("a=1\r\n");
    // The chosen name gets ".txt" appended even when it already ends in ".txt": "menu.txt" is
    // written as "menu.txt.txt".
    for (const std::string& name : {dir + "/menu", dir + "/menu.txt"}) {
        prompts.choose_next(QString::fromStdString(name));
        click("保存文件");
        EXPECT_EQ(read_text_file(name + ".txt"), "a=1\r\n");
        ASSERT_EQ(prompts.shown.back().kind, ShownPrompt::Kind::information);
        EXPECT_EQ(prompts.shown.back().text,
                  QStringLiteral("已保存.位置为:") + QString::fromStdString(name + ".txt"));
        // The information message is the last prompt, so the save dialog is the one before it.
        const FileDialogSettings& dialog = prompts.shown[prompts.shown.size() - 2].dialog;
        EXPECT_EQ(dialog.type, FileDialogSettings::Type::save);
        EXPECT_EQ(dialog.filter, QStringLiteral("文本文件（*.txt）|*.txt"));
    }
}

TEST_F(MainWindowTest, dialog_remembers_the_last_file_name_for_either_command) {
    open_bytes("x");
    // The name chosen in the save dialog, without the appended ".txt", is what the next open
    // dialog offers.
    prompts.choose_next(QString::fromStdString(dir + "/chosen"));
    click("保存文件");
    prompts.choose_next(QString());
    click("打开文件");
    EXPECT_EQ(prompts.shown.back().dialog.file_name, QString::fromStdString(dir + "/chosen"));
}

TEST_F(MainWindowTest, failed_save_warns_and_keeps_the_old_file) {
    // Because blocker is a regular file, nothing can be created beneath it, so writing
    // "blocker/out.txt" must fail.
    ASSERT_TRUE(write_file(dir + "/blocker", "old"));
    open_bytes("new");
    prompts.choose_next(QString::fromStdString(dir + "/blocker/out"));
    click("保存文件");
    ASSERT_EQ(prompts.shown.back().kind, ShownPrompt::Kind::warning);
    EXPECT_TRUE(prompts.shown.back().text.contains(QString::fromStdString(dir + "/blocker")));
    // The failed save must leave the existing file's bytes untouched.
    EXPECT_EQ(read_text_file(dir + "/blocker"), "old");
}

TEST_F(MainWindowTest, help_shows_readme_read_only_until_next_open) {
    // The readme is read from the scratch directory; its CRLF line end shows as a newline.
    ASSERT_TRUE(write_file(dir + "/readme.txt", "\xCA\xB9\xD3\xC3\xCB\xB5\xC3\xF7\r\nline"));
    click("使用说明");
    EXPECT_EQ(window->editor()->toPlainText(), QStringLiteral("使用说明\nline"));
    EXPECT_TRUE(window->help_view());
    EXPECT_TRUE(window->editor()->isReadOnly());
    // Even a cancelled open leaves the help view and makes the editor writable again.
    prompts.choose_next(QString());
    click("打开文件");
    EXPECT_FALSE(window->help_view());
    EXPECT_FALSE(window->editor()->isReadOnly());
}

TEST_F(MainWindowTest, help_without_readme_empties_the_editor) {
    open_bytes("text");
    click("使用说明");
    // A missing readme clears the editor silently; it still counts as the help view.
    EXPECT_TRUE(window->editor()->document()->isEmpty());
    EXPECT_TRUE(window->help_view());
    EXPECT_EQ(prompts.shown.size(), 1u); // the open dialog only: no message
}

TEST_F(MainWindowTest, exit_asks_and_cancel_changes_nothing) {
    open_bytes("unsaved");
    // A no answer must leave the window open and its text intact; the yes answer then closes it.
    prompts.answer_next(false);
    click("退出程序");
    EXPECT_EQ(prompts.shown.back().text, QStringLiteral("确实要退出吗？"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->editor()->toPlainText(), QStringLiteral("unsaved"));
    prompts.answer_next(true);
    click("退出程序");
    EXPECT_FALSE(window->isVisible());
}

TEST_F(MainWindowTest, passes_replace_content_set_progress_and_undo) {
    // The shortcut pass input has two lines, so the progress bar's maximum becomes 2 and its value
    // returns to 0 when done.
    open_bytes("&Open=&Open...\r\nb=2");
    click("快捷键处理");
    EXPECT_EQ(window->editor()->toPlainText(), QStringLiteral("Open=Open(&O)...\nb=2\n"));
    EXPECT_EQ(window->progress_bar()->maximum(), 2);
    EXPECT_EQ(window->progress_bar()->value(), 0);
    // The pass input "Open=Open(&O)...\nb=2\n" counts three lines, the empty one after the final
    // break included, hence a maximum of 3.
    click("转成三行");
    EXPECT_EQ(window->progress_bar()->maximum(), 3);
    EXPECT_EQ(line_count(), 10);
    // The three-line layout has 10 lines, which sets the single-line pass's maximum to 10.
    click("转成单行");
    EXPECT_EQ(window->progress_bar()->maximum(), 10);
    EXPECT_EQ(window->progress_bar()->value(), 0);
    EXPECT_EQ(window->editor()->toPlainText(), QStringLiteral("Open=Open(&O)...\nb=2\n\n\n"));
    // Undo restores the 10-line layout from before the single-line pass.
    QTest::keyClick(window->editor(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(line_count(), 10);
    // No busy cursor may be left behind once the passes finish.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(MainWindowTest, passes_on_empty_editor_touch_nothing) {
    // On an empty editor the passes do nothing, so the progress bar keeps its initial maximum of
    // 100.
    for (const char* name : {"快捷键处理", "转成三行", "转成单行"})
        click(name);
    EXPECT_TRUE(window->editor()->document()->isEmpty());
    EXPECT_EQ(window->progress_bar()->maximum(), 100);
}

TEST_F(MainWindowTest, translate_without_dictionary_says_so_and_changes_nothing) {
    open_bytes("a=Open\r\nb=Open\r\n");
    // With no dictionary file present, an information message is shown and neither text nor
    // progress bar changes.
    click("自动翻译");
    ASSERT_EQ(prompts.shown.back().kind, ShownPrompt::Kind::information);
    EXPECT_EQ(prompts.shown.back().text, QStringLiteral("没找到数据库，请下载数据库。"));
    EXPECT_EQ(window->editor()->toPlainText(), QStringLiteral("a=Open\nb=Open\n"));
    EXPECT_EQ(window->progress_bar()->maximum(), 100);
}

TEST_F(MainWindowTest, translate_fills_translation_lines_and_undoes) {
    // The dictionary key is lower case with no ampersand or dots, yet it matches "&Open File..."
    // below, and the ampersand and dots are kept around the translation.
    ASSERT_TRUE(write_dictionary_file(dir + "/default.edb",
                                      {{"open file", "\xB4\xF2\xBF\xAA\xCE\xC4\xBC\xFE"}}));
    open_bytes("IDS_OPEN=&Open File...\r\nIDS_OPEN=&Open File...\r\n");
    click("自动翻译");
    // Of each pair of lines only the second gets the translation, and a blank line closes the
    // group; three input lines give a maximum of 3.
    EXPECT_EQ(window->editor()->toPlainText(),
              QStringLiteral("IDS_OPEN=&Open File...\nIDS_OPEN=&打开文件...\n\n"));
    EXPECT_EQ(window->progress_bar()->maximum(), 3);
    EXPECT_EQ(window->progress_bar()->value(), 0);
    // The whole translation is one undo step.
    QTest::keyClick(window->editor(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(window->editor()->toPlainText(),
              QStringLiteral("IDS_OPEN=&Open File...\nIDS_OPEN=&Open File...\n"));
}

TEST_F(MainWindowTest, translate_with_damaged_dictionary_warns_and_changes_nothing) {
    // A file that is not a dictionary must produce a warning naming the file, not a silent
    // failure.
    ASSERT_TRUE(write_file(dir + "/default.edb", "this is no database at all"));
    open_bytes("a=Open\r\nb=Open\r\n");
    click("自动翻译");
    ASSERT_EQ(prompts.shown.back().kind, ShownPrompt::Kind::warning);
    EXPECT_TRUE(prompts.shown.back().text.contains(QString::fromStdString(dir + "/default.edb")));
    EXPECT_EQ(window->editor()->toPlainText(), QStringLiteral("a=Open\nb=Open\n"));
}

// ---- Whole-content steps live outside the document ----

TEST_F(MainWindowTest, passes_leave_no_whole_content_in_the_documents_own_undo) {
    // Open and the two passes are kept by the window's own history, three steps, while the
    // document's own undo stack stays empty.
    open_bytes("a=1\r\nb=2");
    click("转成三行");
    click("转成单行");
    EXPECT_FALSE(window->editor()->document()->isUndoAvailable());
    EXPECT_EQ(window->editor()->document()->availableUndoSteps(), 0);
    EXPECT_EQ(window->history().undo_count(), 3u);
}

TEST_F(MainWindowTest, undo_and_redo_walk_back_and_forth_through_the_passes) {
    open_bytes("a=1\r\nb=2");
    click("转成三行");
    const QString three = window->editor()->toPlainText();
    click("转成单行");
    const QString single = window->editor()->toPlainText();
    // Undo walks back step by step; the second undo reaches the opened text, which counts as
    // unmodified.
    QTest::keyClick(window->editor(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(window->editor()->toPlainText(), three);
    QTest::keyClick(window->editor(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(window->editor()->toPlainText(), QStringLiteral("a=1\nb=2"));
    EXPECT_FALSE(window->editor()->document()->isModified());
    // A third undo goes to the empty state before the open, and a fourth finds nothing left and
    // keeps it empty.
    QTest::keyClick(window->editor(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(window->editor()->toPlainText(), QString());
    QTest::keyClick(window->editor(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(window->editor()->toPlainText(), QString());
    // Ctrl+Shift+Z redoes the open and both passes in order, ending at the single-line text.
    for (const QString& expected : {QStringLiteral("a=1\nb=2"), three, single}) {
        QTest::keyClick(window->editor(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(window->editor()->toPlainText(), expected);
    }
    EXPECT_TRUE(window->editor()->document()->isModified());
    // Saving writes CRLF line ends: "a=1\nb=2\n\n" as shown becomes "a=1\r\nb=2\r\n\r\n".
    EXPECT_EQ(save_and_read_back(), "a=1\r\nb=2\r\n\r\n");
}

TEST_F(MainWindowTest, typing_keeps_the_editors_own_undo_before_the_whole_step) {
    open_bytes("a=1");
    click("转成三行");
    window->editor()->moveCursor(QTextCursor::Start);
    // Typed text goes to the editor's own undo, so the first Ctrl+Z removes only the "x".
    QTest::keyClicks(window->editor(), "x");
    EXPECT_EQ(window->editor()->toPlainText(), QStringLiteral("xa=1\na=1\n\n"));
    QTest::keyClick(window->editor(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(window->editor()->toPlainText(), QStringLiteral("a=1\na=1\n\n"));
    // The next Ctrl+Z passes into the window history and undoes the three-line pass.
    QTest::keyClick(window->editor(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(window->editor()->toPlainText(), QStringLiteral("a=1"));
    // Typing after going back: the passes undone cannot come back over it.
    QTest::keyClicks(window->editor(), "y");
    QTest::keyClick(window->editor(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(window->editor()->toPlainText(), QStringLiteral("ya=1"));
    // Typing after an undo drops the redo steps of the window history.
    EXPECT_FALSE(window->history().can_redo());
}

TEST_F(MainWindowTest, content_of_several_megabytes_goes_in_and_out_unchanged) {
    // Longer than the pieces the editor takes at a time, with characters and lone
    // line-break bytes on every side of where a piece can end.
    std::string bytes;
    // Each line carries its index, a fixed multi-byte value, a lone CR, a variable run of up to 96
    // 'w' and, every fifth line, a lone byte before the CRLF; lines are added until the text
    // passes 3,000,000 bytes.
    for (int i = 0; bytes.size() < 3000000; ++i)
        bytes += "IDS_" + std::to_string(i) + "=\xB4\xF2\xBF\xAA\r&x\n" +
                 std::string(static_cast<size_t>(i % 97), 'w') + (i % 5 ? "\r\n" : "\x81\r\n");
    open_bytes(bytes);
    // Every 256th line break starts a paragraph, whatever piece it came in.
    const long crlf = [&] {
        long n = 0;
        for (size_t at = bytes.find("\r\n"); at != std::string::npos;
             at = bytes.find("\r\n", at + 2))
            ++n;
        return n;
    }();
    // For example, 512 CRLFs give 512 / 256 + 1 = 3 blocks.
    EXPECT_EQ(window->editor()->document()->blockCount(), crlf / 256 + 1);
    // EXPECT_TRUE on the comparison keeps a mismatch from printing two multi-megabyte strings.
    EXPECT_TRUE(save_and_read_back() == bytes);
}

// ---- Ctrl+Z leaves the help view ----

TEST_F(MainWindowTest, undo_in_the_help_view_brings_back_the_content_writable) {
    ASSERT_TRUE(write_file(dir + "/readme.txt", "help"));
    // Key shortcuts reach the window only once it is active, so the test waits for that before
    // pressing Ctrl+Z.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    open_bytes("work");
    click("使用说明");
    window->editor()->setFocus();
    // Ctrl+Z in the help view brings back the content from before it and makes the editor writable
    // again.
    QTest::keyClick(window->editor(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(window->editor()->toPlainText(), QStringLiteral("work"));
    EXPECT_FALSE(window->help_view());
    EXPECT_FALSE(window->editor()->isReadOnly());
    // Redo goes back to the help text, and a further undo returns to the work.
    QTest::keyClick(window->editor(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(window->editor()->toPlainText(), QStringLiteral("help"));
    QTest::keyClick(window->editor(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(window->editor()->toPlainText(), QStringLiteral("work"));
    window->editor()->moveCursor(QTextCursor::Start);
    // Typing after leaving the help view must edit the restored content.
    QTest::keyClicks(window->editor(), "+");
    EXPECT_EQ(window->editor()->toPlainText(), QStringLiteral("+work"));
}

TEST_F(MainWindowTest, help_text_fits_the_pane_without_aligned_columns) {
    // The readme is the real help text file named by HELP_TEXT, copied into the scratch directory.
    ASSERT_TRUE(write_file(dir + "/readme.txt", read_text_file(HELP_TEXT)));
    click("使用说明");
    QPlainTextEdit* editor = window->editor();
    const QStringList lines = editor->toPlainText().split(u'\n');
    ASSERT_GT(lines.size(), 20);
    const QFontMetrics metrics(editor->font());
    // The usable width is the viewport width minus the document margin on both sides.
    const int width = editor->viewport()->width() - 2 * int(editor->document()->documentMargin());
    for (const QString& line : lines) {
        EXPECT_LE(metrics.horizontalAdvance(line), width) << line.toStdString();
        // No double spaces means no columns aligned with runs of spaces.
        EXPECT_FALSE(line.contains(QStringLiteral("  "))) << line.toStdString();
    }
}

// ---- Closing from the frame with unsaved work ----

enum class Step { open, type, pass, save, help, undo, redo };

// One frame-close scenario: a test-name suffix, the steps to replay, and whether closing must ask
// about unsaved work.
struct CloseCase {
    const char* name;
    std::vector<Step> steps;
    bool asks;
};

// An open alone or typing undone back to the file counts as saved; typing, a pass, or undoing past
// a save asks, and redoing back to the save does not. Showing help does not hide earlier typing.
const CloseCase close_cases[] = {
    {"nothing_done", {}, false},
    {"file_opened", {Step::open}, false},
    {"text_typed", {Step::open, Step::type}, true},
    {"pass_run", {Step::open, Step::pass}, true},
    {"typed_then_saved", {Step::open, Step::type, Step::save}, false},
    {"typed_then_help_shown", {Step::open, Step::type, Step::help}, true},
    {"typed_help_then_undone", {Step::open, Step::type, Step::help, Step::undo}, true},
    {"help_then_typed", {Step::help, Step::open, Step::type}, true},
    {"saved_then_undone_past_the_save", {Step::open, Step::pass, Step::save, Step::undo}, true},
    {"undone_past_the_save_and_redone",
     {Step::open, Step::pass, Step::save, Step::undo, Step::redo},
     false},
    {"typing_undone_back_to_the_file", {Step::open, Step::type, Step::undo}, false},
};

// Replays each Step against the window through the fixture's helpers.
class CloseFromFrameTest : public MainWindowTest, public ::testing::WithParamInterface<CloseCase> {
protected:
    void run(Step step) {
        switch (step) {
        case Step::open:
            // Every open uses the same content, so typed text or a pass is the only change.
            open_bytes("&Open=&Open\r\n");
            break;
        case Step::type:
            // Typing goes at the end so it never splits the opened line.
            window->editor()->moveCursor(QTextCursor::End);
            QTest::keyClicks(window->editor(), "typed");
            break;
        case Step::pass:
            click("快捷键处理");
            break;
        case Step::save:
            // Saves through the fixture's helper; its returned bytes are not needed here.
            save_and_read_back();
            break;
        case Step::help:
            click("使用说明");
            break;
        case Step::undo:
            QTest::keyClick(window->editor(), Qt::Key_Z, Qt::ControlModifier);
            break;
        case Step::redo:
            QTest::keyClick(window->editor(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
            break;
        }
    }
};

// case_name turns each case's name into the test name suffix.
INSTANTIATE_TEST_SUITE_P(Cases, CloseFromFrameTest, ::testing::ValuesIn(close_cases), case_name);

const QString unsaved_question = QStringLiteral("内容已修改但尚未保存，确实要退出吗？");

TEST_P(CloseFromFrameTest, asks_only_when_work_would_be_lost) {
    // The help step needs a readme to show.
    ASSERT_TRUE(write_file(dir + "/readme.txt", "help"));
    for (Step step : GetParam().steps)
        run(step);
    // Counts taken now let the checks below tell the close prompts apart from earlier ones.
    const size_t shown_before = prompts.shown.size();
    const QString content = window->editor()->toPlainText();
    if (GetParam().asks) {
        // The first close gets no and must be refused with exactly one question, cancel as default
        // and no icon; yes is then queued for the second close.
        prompts.answer_next(false);
        EXPECT_FALSE(window->close());
        ASSERT_EQ(prompts.shown.size(), shown_before + 1);
        const ShownPrompt& question = prompts.shown.back();
        EXPECT_EQ(question.text, unsaved_question);
        EXPECT_TRUE(question.cancel_is_default);
        EXPECT_EQ(question.icon, QMessageBox::NoIcon);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->editor()->toPlainText(), content);
        prompts.answer_next(true);
    }
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->isVisible());
    // Two prompts are expected when asking (the refused and the accepted close), none otherwise.
    EXPECT_EQ(prompts.shown.size(), shown_before + (GetParam().asks ? 2 : 0));
}

TEST_F(MainWindowTest, exit_button_asks_its_own_question_alone) {
    open_bytes("text");
    QTest::keyClicks(window->editor(), "typed");
    prompts.answer_next(true);
    click("退出程序");
    EXPECT_FALSE(window->isVisible());
    // Even with typed work, the exit button shows only its own question, not the unsaved-work one
    // as well.
    EXPECT_EQ(prompts.questions(), std::vector<QString>{QStringLiteral("确实要退出吗？")});
}

// ---- Questions before work is lost or a file replaced ----

TEST_F(MainWindowTest, open_over_unsaved_work_asks_first_and_cancel_keeps_it) {
    // After a pass the content differs from the file, so opening another file asks first.
    open_bytes("a=1\r\n");
    click("快捷键处理");
    const QString work = window->editor()->toPlainText();
    prompts.answer_next(false);
    click("打开文件");
    ASSERT_EQ(prompts.questions().size(), 1u);
    EXPECT_EQ(prompts.questions()[0], QStringLiteral("当前内容尚未保存，仍要打开新文件吗？"));
    EXPECT_TRUE(prompts.shown.back().cancel_is_default);
    EXPECT_EQ(window->editor()->toPlainText(), work);
    // With yes queued, the next open goes through and replaces the work.
    prompts.answer_next(true);
    open_bytes("b=2\r\n");
    EXPECT_EQ(window->editor()->toPlainText(), QStringLiteral("b=2\n"));
}

TEST_F(MainWindowTest, save_over_an_existing_txt_names_it_and_no_returns_to_the_dialog) {
    ASSERT_TRUE(write_file(dir + "/menu_chs.lng.txt", "yesterday"));
    open_bytes("a=1\r\n");
    // Queued in order: the first dialog picks a name whose ".txt" exists, no is answered to the
    // replace question, and the dialog reopens with another name.
    prompts.choose_next(QString::fromStdString(dir + "/menu_chs.lng"));
    prompts.answer_next(false);
    prompts.choose_next(QString::fromStdString(dir + "/other"));
    click("保存文件");
    ASSERT_EQ(prompts.questions().size(), 1u);
    EXPECT_EQ(prompts.questions()[0], QStringLiteral("“menu_chs.lng.txt”已存在，要替换它吗？"));
    // The prompts run dialog, question, dialog, information, so the question sits three from the
    // end.
    EXPECT_EQ(prompts.shown[prompts.shown.size() - 3].answers,
              (QStringList{QStringLiteral("是"), QStringLiteral("否")}));
    EXPECT_EQ(read_text_file(dir + "/menu_chs.lng.txt"), "yesterday");
    EXPECT_EQ(read_text_file(dir + "/other.txt"), "a=1\r\n");

    // A second save to the same name with yes replaces the old file.
    prompts.choose_next(QString::fromStdString(dir + "/menu_chs.lng"));
    prompts.answer_next(true);
    click("保存文件");
    EXPECT_EQ(read_text_file(dir + "/menu_chs.lng.txt"), "a=1\r\n");
}

TEST_F(MainWindowTest, a_file_with_lf_line_ends_is_offered_its_conversion_as_a_step) {
    ASSERT_TRUE(write_file(dir + "/unix.lng", "a=&Open\nb=&Save\n"));
    prompts.choose_next(QString::fromStdString(dir + "/unix.lng"));
    // Yes converts LF to CRLF on open, and the conversion is an undoable step of its own, so one
    // Ctrl+Z shows the LF bytes again.
    prompts.answer_next(true);
    click("打开文件");
    ASSERT_EQ(prompts.questions().size(), 1u);
    EXPECT_EQ(prompts.questions()[0],
              QStringLiteral("这个文件用 LF 换行，而语言文件应当用 CR LF。要转换成 CR LF 吗？"));
    EXPECT_EQ(prompts.shown.back().answers,
              (QStringList{QStringLiteral("转换"), QStringLiteral("保持原样")}));
    // Converting is the default answer here, unlike the questions that guard against losing work.
    EXPECT_FALSE(prompts.shown.back().cancel_is_default);
    EXPECT_EQ(editor_content_bytes(*window->editor()), "a=&Open\r\nb=&Save\r\n");
    QTest::keyClick(window->editor(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor_content_bytes(*window->editor()), "a=&Open\nb=&Save\n");

    prompts.choose_next(QString::fromStdString(dir + "/unix.lng"));
    // No keeps the LF line ends as they were in the file.
    prompts.answer_next(false);
    click("打开文件");
    EXPECT_EQ(editor_content_bytes(*window->editor()), "a=&Open\nb=&Save\n");
}

TEST_F(MainWindowTest, single_lines_from_a_broken_layout_asks_and_cancel_changes_nothing) {
    const std::string broken = gbk_from_utf8("a=1\r\na=一\r\n\r\nb=2\r\n\r\nc=3\r\nc=三\r\n\r\n");
    replace_editor_content(*window->editor(), broken);
    prompts.answer_next(false);
    click("转成单行");
    ASSERT_EQ(prompts.questions().size(), 1u);
    EXPECT_EQ(prompts.questions()[0],
              QStringLiteral("第 5 行起三行结构被打乱，转成单行会丢掉译文。仍要继续吗？"));
    EXPECT_EQ(prompts.shown.back().answers,
              (QStringList{QStringLiteral("继续"), QStringLiteral("取消")}));
    EXPECT_TRUE(prompts.shown.back().cancel_is_default);
    // Cancel leaves the bytes exactly as they were.
    EXPECT_EQ(editor_content_bytes(*window->editor()), broken);
    prompts.answer_next(true);
    click("转成单行");
    // Continuing keeps the first group's translation and leaves blank lines where the broken part
    // was.
    EXPECT_EQ(utf8_from_gbk(editor_content_bytes(*window->editor())), "a=一\r\n\r\n\r\n");
}

TEST_F(MainWindowTest, single_lines_from_a_whole_layout_or_plain_lines_ask_nothing) {
    // A whole three-line layout and plain single lines both convert without a question.
    replace_editor_content(*window->editor(), "a=1\r\na=2\r\n\r\nb=1\r\nb=2\r\n\r\n");
    click("转成单行");
    replace_editor_content(*window->editor(), "a=1\r\nb=2\r\nc=3\r\nd=4\r\n");
    click("转成单行");
    EXPECT_TRUE(prompts.questions().empty());
}

TEST_F(MainWindowTest, the_editor_font_draws_the_pictures_of_lone_cr_lf_and_nul) {
    const QStringList families = window->editor()->font().families();
    for (const char32_t picture : {U'\u240D', U'\u240A', U'\u2400'}) {
        bool drawn = false;
        // A picture counts as drawn if any family in the editor font's fallback list supports it.
        for (const QString& family : families)
            drawn = drawn || QRawFont::fromFont(QFont(family)).supportsCharacter(picture);
        EXPECT_TRUE(drawn) << "no font of the editor has U+" << std::hex
                           << static_cast<unsigned>(picture) << " among "
                           << families.join(u',').toStdString();
    }
}

TEST_F(MainWindowTest, a_file_with_nul_bytes_asks_before_it_is_shown) {
    // The twelve bytes include NUL bytes, which makes the file look like binary data.
    ASSERT_TRUE(write_file(dir + "/image.png", std::string("\x89PNG\0\0\0\rIHDR", 12)));
    prompts.choose_next(QString::fromStdString(dir + "/image.png"));
    prompts.answer_next(false);
    click("打开文件");
    EXPECT_EQ(prompts.questions(), std::vector<QString>{QStringLiteral(
                                       "这个文件看起来不是文本文件（含 NUL 字节）。仍要打开吗？")});
    EXPECT_TRUE(prompts.shown.back().cancel_is_default);
    // No keeps the editor empty.
    EXPECT_TRUE(window->editor()->document()->isEmpty());
}

TEST_F(MainWindowTest, a_large_file_with_nul_bytes_is_refused_without_a_question) {
    // 3 << 20 is 3,145,728 bytes, nearly all NUL, over the 1 MB limit the warning names.
    std::string program(3 << 20, '\0');
    program.replace(0, 4,
                    "\x7f"
                    "ELF");
    ASSERT_TRUE(write_file(dir + "/program", program));
    prompts.choose_next(QString::fromStdString(dir + "/program"));
    click("打开文件");
    // Too large to ask about, the file is refused with a warning alone and no question.
    EXPECT_TRUE(prompts.questions().empty());
    ASSERT_EQ(prompts.warnings().size(), 1u);
    EXPECT_TRUE(prompts.warnings()[0].contains(QStringLiteral("大于 1 MB")))
        << prompts.warnings()[0].toStdString();
    EXPECT_TRUE(window->editor()->document()->isEmpty());
}

// Each blink of the cursor lays its block out anew; in a file without line breaks
// that alone kept a core busy, so there the cursor stays lit.
TEST_F(MainWindowTest, the_cursor_stops_blinking_in_a_file_without_line_breaks) {
    // The platform's normal flash time must be positive, or the check for 0 below would prove
    // nothing.
    const int usual = QGuiApplication::styleHints()->cursorFlashTime();
    ASSERT_GT(usual, 0);
    // A 1 MiB file without line breaks turns blinking off; a file with line breaks restores the
    // earlier flash time.
    open_bytes(std::string(1 << 20, 'x'));
    EXPECT_EQ(QGuiApplication::styleHints()->cursorFlashTime(), 0);
    open_bytes("IDS_OPEN=&Open\r\n");
    EXPECT_EQ(QGuiApplication::styleHints()->cursorFlashTime(), usual);
}

// The window opens at its designed size and may grow: the editor and the progress
// bar take the room, the buttons keep their column beside the editor.
TEST_F(MainWindowTest, a_larger_window_gives_the_room_to_the_editor) {
    // The window is shown so its size and layout are real before it is measured.
    window->show();
    const QSize designed = window->size();
    EXPECT_EQ(window->minimumSize(), designed);
    window->resize(designed + QSize(200, 100));
    // All 200 px of extra width and 100 px of height go to the editor: 520 + 200 = 720 wide and
    // 416 + 100 = 516 high.
    EXPECT_EQ(window->editor()->geometry(), QRect(8, 8, 720, 516));
    // The progress bar moves down by 100 to y 532 and widens by 200 to 664.
    EXPECT_EQ(window->progress_bar()->geometry(), QRect(64, 532, 664, 16));
    // The buttons shift right by 200 to x 736 while keeping their top edges.
    EXPECT_EQ(button("打开文件")->geometry(), QRect(736, 16, 72, 24));
    EXPECT_EQ(button("退出程序")->geometry(), QRect(736, 392, 72, 24));
    // Going back to the designed size restores the original layout.
    window->resize(designed);
    EXPECT_EQ(window->editor()->geometry(), QRect(8, 8, 520, 416));
    EXPECT_EQ(button("退出程序")->geometry(), QRect(536, 392, 72, 24));
}
