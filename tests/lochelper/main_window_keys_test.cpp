// The helper's keyboard: a shortcut per file command, Ctrl+F and Ctrl+H for the
// find and replace dialog, and a tooltip on every button.

#include "file_operations.h"
#include "find_dialog.h"
#include "main_window.h"
#include "pass_registry.h"
#include "scratch_directory.h"
#include "scripted_prompts.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Fixture for the keyboard tests: a MainWindow built on scripted prompts and a scratch folder,
// shown and made active before each test. Members are built in declaration order, so scratch, dir
// and prompts all exist before window is constructed from them.
class MainWindowKeys : public ::testing::Test {
protected:
    // Waiting for the window to be active keeps focusWidget from being null, which would make
    // press fall back to the window. The editor then gets the focus, as a user's typing would.
    void SetUp() override {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        window.editor()->setFocus();
    }
    void TearDown() override {
        // A dialog opened by Ctrl+F or Ctrl+H is closed here, before the window member is
        // destroyed.
        if (FindDialog* dialog = window.find_dialog())
            dialog->close();
    }
    // Keys go where the user's focus is: the editor, unless a dialog has it.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
        // Modifiers default to Ctrl, so press(Qt::Key_S) sends Ctrl+S to whatever has the focus.
        // The window itself is the target only when no widget has the focus.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
        QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
    }
    // Ctrl+F or Ctrl+H, then wait until the dialog has the focus, as a user would.
    void open_dialog(int key) {
        // The shortcut goes to the editor with Ctrl. The wait polls until the focused widget lies
        // inside the dialog; isAncestorOf is false for a null focus, so it keeps polling until
        // qWaitFor gives up.
        press(key);
        ASSERT_NE(window.find_dialog(), nullptr);
        ASSERT_TRUE(QTest::qWaitFor(
            [this] { return window.find_dialog()->isAncestorOf(QApplication::focusWidget()); }));
    }
    void set_text(const QString& text) { window.editor()->setPlainText(text); }
    QString text() const { return window.editor()->toPlainText(); }
    QString selected() const { return window.editor()->textCursor().selectedText(); }
    // Gives null, with a failed expectation, when no dialog is open or none of its children has
    // that object name. Callers assert on the result before they use it.
    template <typename Widget> Widget* dialog_child(const char* name) {
        EXPECT_NE(window.find_dialog(), nullptr);
        if (!window.find_dialog())
            return nullptr;
        auto* child = window.find_dialog()->findChild<Widget*>(QString::fromUtf8(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }

    ScratchDirectory scratch;
    const std::string dir = scratch.path();
    ScriptedPrompts prompts;
    // Declared after dir and prompts, so the window is handed a folder path and prompts that
    // already exist.
    MainWindow window{prompts, dir};
};

} // namespace

// The scripted choice answers the open dialog. Exactly one dialog is shown, of the open type, and
// the editor then holds the file's bytes unchanged.
TEST_F(MainWindowKeys, ctrl_o_opens_the_open_dialog) {
    ASSERT_TRUE(write_file(dir + "/menu.lng", "a=1"));
    prompts.choose_next(QString::fromStdString(dir + "/menu.lng"));
    press(Qt::Key_O);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].dialog.type, FileDialogSettings::Type::open);
    EXPECT_EQ(text(), QStringLiteral("a=1"));
}

// Choosing dir/out writes dir/out.txt. The information message names that full path and no other
// message is shown.
TEST_F(MainWindowKeys, ctrl_s_saves_with_txt_appended) {
    set_text(QStringLiteral("a=1"));
    prompts.choose_next(QString::fromStdString(dir + "/out"));
    press(Qt::Key_S);
    EXPECT_EQ(read_text_file(dir + "/out.txt"), "a=1");
    EXPECT_EQ(prompts.informations(),
              std::vector<QString>{QString::fromStdString("已保存.位置为:" + dir + "/out.txt")});
}

// F1 is sent with no modifier. readme.txt in the scratch folder is what the help view puts in the
// editor.
TEST_F(MainWindowKeys, f1_shows_the_help) {
    ASSERT_TRUE(write_file(dir + "/readme.txt", "help"));
    press(Qt::Key_F1, Qt::NoModifier);
    EXPECT_TRUE(window.help_view());
    EXPECT_EQ(text(), QStringLiteral("help"));
}

// The single question is answered with false, so the window must stay visible.
TEST_F(MainWindowKeys, ctrl_q_asks_before_leaving) {
    prompts.answer_next(false);
    press(Qt::Key_Q);
    EXPECT_EQ(prompts.questions(), std::vector<QString>{QStringLiteral("确实要退出吗？")});
    EXPECT_TRUE(window.isVisible());
}

// Trace: a search for "open" matches "Open" in block 0 and then "open" in block 1, since case is
// ignored. A third Return wraps round to block 0.
TEST_F(MainWindowKeys, ctrl_f_finds_forward_and_wraps_round) {
    set_text(QStringLiteral("Open=打开\nopen again"));
    open_dialog(Qt::Key_F);
    EXPECT_TRUE(window.find_dialog()->isVisible());
    auto* field = dialog_child<QLineEdit>("查找内容");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), field);
    QTest::keyClicks(field, QStringLiteral("open"));
    // Return goes to the focused find field, which runs the search.
    press(Qt::Key_Return, Qt::NoModifier);
    EXPECT_EQ(selected(), QStringLiteral("Open"));
    press(Qt::Key_Return, Qt::NoModifier);
    EXPECT_EQ(selected(), QStringLiteral("open"));
    EXPECT_EQ(window.editor()->textCursor().blockNumber(), 1);
    press(Qt::Key_Return, Qt::NoModifier);
    EXPECT_EQ(window.editor()->textCursor().blockNumber(), 0);
    // The fixed controls stay where they were: the dialog is a window of its own.
    EXPECT_TRUE(window.find_dialog()->isWindow());
    // The editor keeps its designed geometry while the dialog is open.
    EXPECT_EQ(window.editor()->geometry(), QRect(8, 8, 520, 416));
}

TEST_F(MainWindowKeys, find_reports_a_text_that_is_nowhere) {
    set_text(QStringLiteral("a=1"));
    open_dialog(Qt::Key_F);
    auto* field = dialog_child<QLineEdit>("查找内容");
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, QStringLiteral("zzz"));
    press(Qt::Key_Return, Qt::NoModifier);
    // The editor text is checked as well, so a failed search changes nothing.
    EXPECT_EQ(dialog_child<QLabel>("查找结果")->text(), QStringLiteral("找不到“zzz”"));
    EXPECT_EQ(text(), QStringLiteral("a=1"));
}

TEST_F(MainWindowKeys, ctrl_h_replaces_all_in_one_undo_step) {
    // The whole text is selected. A selection spanning two lines is not copied into the find
    // field.
    set_text(QStringLiteral("File=File\nfile=x"));
    window.editor()->selectAll();
    open_dialog(Qt::Key_H);
    auto* find_field = dialog_child<QLineEdit>("查找内容");
    auto* replace_field = dialog_child<QLineEdit>("替换为");
    ASSERT_TRUE(find_field && replace_field);
    EXPECT_EQ(QApplication::focusWidget(), find_field) << "a multi-line selection is no seed";
    press(Qt::Key_Tab, Qt::NoModifier);
    EXPECT_EQ(QApplication::focusWidget(), replace_field) << "Tab goes on to the replacement";
    // Trace: "file" matches File, File and file, three places. One undo restores all three
    // together.
    find_field->setText(QStringLiteral("file"));
    replace_field->setText(QStringLiteral("文件"));
    QTest::mouseClick(dialog_child<QPushButton>("全部替换"), Qt::LeftButton);
    EXPECT_EQ(text(), QStringLiteral("文件=文件\n文件=x"));
    EXPECT_EQ(dialog_child<QLabel>("查找结果")->text(), QStringLiteral("已替换 3 处"));
    window.editor()->undo();
    EXPECT_EQ(text(), QStringLiteral("File=File\nfile=x"));
}

TEST_F(MainWindowKeys, replace_takes_the_selected_match_then_selects_the_next) {
    set_text(QStringLiteral("a=Save\nb=Save"));
    QTextCursor cursor = window.editor()->textCursor();
    // Positions 2 to 6 select the first "Save". That selection seeds the find field and sends the
    // focus on to the replacement field.
    cursor.setPosition(2);
    cursor.setPosition(6, QTextCursor::KeepAnchor);
    window.editor()->setTextCursor(cursor);
    open_dialog(Qt::Key_H);
    auto* replace_field = dialog_child<QLineEdit>("替换为");
    ASSERT_NE(replace_field, nullptr);
    EXPECT_EQ(dialog_child<QLineEdit>("查找内容")->text(), QStringLiteral("Save"));
    EXPECT_EQ(QApplication::focusWidget(), replace_field);
    replace_field->setText(QStringLiteral("保存"));
    QTest::mouseClick(dialog_child<QPushButton>("替换"), Qt::LeftButton);
    EXPECT_EQ(text(), QStringLiteral("a=保存\nb=Save"));
    EXPECT_EQ(selected(), QStringLiteral("Save"));
}

// Replace all on the help view leaves the text as it is and shows 使用说明不能修改 in the result label.
TEST_F(MainWindowKeys, the_help_view_is_not_replaced_in) {
    ASSERT_TRUE(write_file(dir + "/readme.txt", "help"));
    window.show_help();
    open_dialog(Qt::Key_H);
    dialog_child<QLineEdit>("查找内容")->setText(QStringLiteral("help"));
    QTest::mouseClick(dialog_child<QPushButton>("全部替换"), Qt::LeftButton);
    EXPECT_EQ(text(), QStringLiteral("help"));
    EXPECT_EQ(dialog_child<QLabel>("查找结果")->text(), QStringLiteral("使用说明不能修改"));
}

TEST_F(MainWindowKeys, every_button_says_what_it_does_and_its_shortcut) {
    // An empty key string marks a button with no shortcut. For those buttons only the tooltip's
    // length is checked.
    const std::vector<std::pair<const char*, const char*>> buttons = {
        {"打开文件", "Ctrl+O"}, {"快捷键处理", ""},     {"转成三行", ""},   {"自动翻译", ""},
        {"转成单行", ""},       {"保存文件", "Ctrl+S"}, {"使用说明", "F1"}, {"退出程序", "Ctrl+Q"}};
    for (const auto& [name, keys] : buttons) {
        auto* button = window.findChild<QPushButton*>(QString::fromUtf8(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_GT(button->toolTip().size(), 4) << name;
        if (*keys) {
            // For example, the tooltip of 保存文件 must end with " (Ctrl+S)".
            EXPECT_TRUE(button->toolTip().endsWith(QStringLiteral(" (%1)").arg(keys)))
                << name << ": " << button->toolTip().toStdString();
        }
    }
}

// After the click the button keeps the focus, so undo and redo must work without the editor having
// it. Trace: the pass turns "a=&Open" into "a=Open(&O)\n". Ctrl+Z undoes it, Ctrl+Y redoes it, and
// Ctrl+Z followed by Ctrl+Shift+Z ends on the pass result again.
TEST_F(MainWindowKeys, undo_and_redo_keys_work_with_the_focus_on_a_button) {
    set_text(QStringLiteral("a=&Open"));
    auto* button = window.findChild<QPushButton*>(QStringLiteral("快捷键处理"));
    button->setFocus();
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(text(), QStringLiteral("a=Open(&O)\n"));
    ASSERT_EQ(QApplication::focusWidget(), button);
    press(Qt::Key_Z);
    EXPECT_EQ(text(), QStringLiteral("a=&Open"));
    press(Qt::Key_Y);
    EXPECT_EQ(text(), QStringLiteral("a=Open(&O)\n"));
    press(Qt::Key_Z);
    press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(text(), QStringLiteral("a=Open(&O)\n"));
}

TEST_F(MainWindowKeys, ctrl_y_redoes_in_the_editor_too) {
    set_text(QStringLiteral("a=&Open"));
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("快捷键处理")), Qt::LeftButton);
    // This time the editor has the focus, so Ctrl+Y must also redo the button's step there.
    window.editor()->setFocus();
    press(Qt::Key_Z);
    ASSERT_EQ(text(), QStringLiteral("a=&Open"));
    press(Qt::Key_Y);
    EXPECT_EQ(text(), QStringLiteral("a=Open(&O)\n"));
}

TEST_F(MainWindowKeys, one_redo_chain_runs_through_typing_and_whole_steps) {
    set_text(QStringLiteral("a=&Open"));
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("快捷键处理")), Qt::LeftButton);
    window.editor()->setFocus();
    window.editor()->moveCursor(QTextCursor::End);
    // Text typed after the pass lands in the same history. Two undos go back through the typing
    // and then the pass; two Ctrl+Shift+Z redo the pass and then the typing, in that order.
    QTest::keyClicks(window.editor(), "typed");
    const QString typed = text();
    press(Qt::Key_Z);
    EXPECT_EQ(text(), QStringLiteral("a=Open(&O)\n"));
    press(Qt::Key_Z);
    EXPECT_EQ(text(), QStringLiteral("a=&Open"));
    press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(text(), QStringLiteral("a=Open(&O)\n"));
    press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(text(), typed);
}

// The window offers each pass of the registry where its entry says: a button at its
// row, or a context-menu entry showing its key, in the registry's order.
TEST_F(MainWindowKeys, every_pass_of_the_registry_is_offered_where_its_entry_says) {
    QStringList menu_entries;
    // The zero-delay timer is queued before the event. It records each menu action as
    // objectName|text|shortcut in PortableText form, then closes the menu.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions())
            menu_entries << action->objectName() + u'|' + action->text() + u'|' +
                                action->shortcut().toString(QKeySequence::PortableText);
        menu->close();
    });
    QWidget* viewport = window.editor()->viewport();
    // A context-menu event sent straight to the editor's viewport at (10,10) stands for a right
    // click.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10),
                            viewport->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(viewport, &event);

    // Each menu pass must sit at a higher index than the one before it, so the menu keeps the
    // registry's order. An entry that is missing gives -1 and fails.
    qsizetype last_menu_place = -1;
    for (const PassInfo& pass : line_passes()) {
        const QString name = QString::fromUtf8(pass.chinese.data(), pass.chinese.size());
        auto* button = window.findChild<QPushButton*>(name);
        if (pass.window.place == WindowCommand::Place::button) {
            ASSERT_NE(button, nullptr) << pass.name;
            // Button passes sit in a fixed column, x 536, 72 wide and 24 high, at the top given by
            // the registry entry.
            EXPECT_EQ(button->geometry(), QRect(536, pass.window.top, 72, 24)) << pass.name;
            continue;
        }
        EXPECT_EQ(button, nullptr) << pass.name;
        // A pass that needs a previous release is expected to show "…" after its name in the menu.
        const QString ellipsis =
            pass.needs == PassInfo::Needs::previous_release ? QStringLiteral("…") : QString();
        const qsizetype place =
            menu_entries.indexOf(name + u'|' + name + ellipsis + u'|' +
                                 QString::fromUtf8(pass.window.key.data(), pass.window.key.size()));
        EXPECT_GT(place, last_menu_place)
            << pass.name << ": " << menu_entries.join(u' ').toStdString();
        last_menu_place = place;
    }
    // The buttons' file commands are in the menu too, with their keys.
    EXPECT_TRUE(menu_entries.contains(QStringLiteral("打开文件|打开文件…|Ctrl+O")))
        << menu_entries.join(u' ').toStdString();
    EXPECT_TRUE(menu_entries.contains(QStringLiteral("保存文件|保存文件…|Ctrl+S")));
}

// The buttons' passes are keys too, in the buttons' order: Ctrl+1 快捷键处理,
// Ctrl+2 转成三行, Ctrl+4 转成单行.
TEST_F(MainWindowKeys, ctrl_and_a_digit_run_the_buttons_passes) {
    // Trace: Ctrl+1 turns "A=&Open\nB=&Save" into "A=Open(&O)\nB=Save(&S)\n". Ctrl+2 writes each
    // key twice with a blank line after it. Ctrl+4 brings the single lines back; only the prefix
    // is checked for the last two.
    set_text(QStringLiteral("A=&Open\nB=&Save"));
    press(Qt::Key_1);
    EXPECT_EQ(text(), QStringLiteral("A=Open(&O)\nB=Save(&S)\n"));
    press(Qt::Key_2);
    EXPECT_TRUE(
        text().startsWith(QStringLiteral("A=Open(&O)\nA=Open(&O)\n\nB=Save(&S)\nB=Save(&S)\n\n")))
        << text().toStdString();
    press(Qt::Key_4);
    EXPECT_TRUE(text().startsWith(QStringLiteral("A=Open(&O)\nB=Save(&S)\n")))
        << text().toStdString();
}
