// The real dialog classes behind the prompt front, answered through a zero-delay
// timer as a user would answer them.

#include "prompts.h"
#include "version_choice_dialog.h"

#include "case_name.h"
#include "file_operations.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Runs `answer` on the modal dialog as soon as it shows.
void when_modal_shows(std::function<void(QWidget*)> answer) {
    // Allocated on the heap so the timer outlives this function. With a zero interval it fires on
    // every pass of the event loop until a modal widget exists, which happens once the prompt
    // enters the dialog's exec loop.
    auto* timer = new QTimer;
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            // Stopping and scheduling deletion before answering means the answer runs once. A
            // modal the answer opens itself, such as a replace question, is left alone by this
            // timer.
            timer->stop();
            timer->deleteLater();
            answer(modal);
        }
    });
    timer->start();
}

// Counts the message boxes that show while it lives and answers each with its
// escape button.
class MessageBoxWatch {
public:
    // The timer is a member, so the watching ends when the object is destroyed. Each pass that
    // finds a message box as the active modal widget counts it and rejects it.
    MessageBoxWatch() {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                ++shown;
                box->reject();
            }
        });
        timer_.start();
    }
    int shown = 0;

private:
    QTimer timer_;
};

// Description and pattern fields alternate, separated by pipes. Six fields give three filters, the
// third being 所有文件（*.*） with pattern *.*.
const QString open_filter =
    QStringLiteral("语言包文件(*.lng)|*.lng|文本文件（*.txt）|*.txt|所有文件（*.*）|*.*");

class WidgetPromptsTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Closes any modal widgets still open after a test, so a later test's timer does not find
        // a leftover dialog.
        while (QWidget* leftover = QApplication::activeModalWidget())
            leftover->close();
    }
    QWidget parent;
    WidgetPrompts widget_prompts;
    // Calls go through the Prompts base, the interface the windows use, rather than through
    // WidgetPrompts directly.
    Prompts& prompts = widget_prompts;
};

} // namespace

TEST_F(WidgetPromptsTest, question_box_has_no_title_and_ok_answers_true) {
    // Starts non-empty, so an empty title afterwards shows that the box's title really was empty,
    // not that the answer never ran.
    QString title = QStringLiteral("unset");
    QString text;
    when_modal_shows([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        // With no further arguments, Ok is the default button.
        EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Ok));
        box->button(QMessageBox::Ok)->click();
    });
    EXPECT_TRUE(prompts.ask_ok_cancel(&parent, QStringLiteral("确实要退出吗？")));
    EXPECT_EQ(text, QStringLiteral("确实要退出吗？"));
    EXPECT_TRUE(title.isEmpty());
}

TEST_F(WidgetPromptsTest, cancel_default_question_answers_false_on_cancel) {
    when_modal_shows([](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Cancel));
        EXPECT_EQ(box->icon(), QMessageBox::Warning);
        box->button(QMessageBox::Cancel)->click();
    });
    // The third argument sets the box icon. The fourth makes Cancel the default button, as the
    // checks inside the answer show.
    EXPECT_FALSE(prompts.ask_ok_cancel(&parent, QStringLiteral("?"), QMessageBox::Warning, true));
}

struct SaveChoiceCase {
    const char* name;
    QMessageBox::ButtonRole role;
    SaveChoice choice;
};

// Each case pairs the button role that gets clicked with the SaveChoice that
// ask_save_discard_cancel must return.
const SaveChoiceCase save_choice_cases[] = {
    {"save", QMessageBox::AcceptRole, SaveChoice::save},
    {"discard", QMessageBox::DestructiveRole, SaveChoice::discard},
    {"cancel", QMessageBox::RejectRole, SaveChoice::cancel},
};

class SaveQuestionTest : public WidgetPromptsTest,
                         public ::testing::WithParamInterface<SaveChoiceCase> {};

INSTANTIATE_TEST_SUITE_P(Answers, SaveQuestionTest, ::testing::ValuesIn(save_choice_cases),
                         case_name);

// Returns the first button holding the role, or nullptr if the box has none.
QAbstractButton* button_with_role(QMessageBox* box, QMessageBox::ButtonRole role) {
    for (QAbstractButton* button : box->buttons())
        if (box->buttonRole(button) == role)
            return button;
    return nullptr;
}

TEST_P(SaveQuestionTest, three_named_answers_with_cancel_the_default) {
    QStringList captions;
    when_modal_shows([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->windowTitle().isEmpty());
        EXPECT_EQ(box->text(), QStringLiteral("要保存吗？"));
        QAbstractButton* cancel = button_with_role(box, QMessageBox::RejectRole);
        EXPECT_EQ(box->defaultButton(), cancel);
        EXPECT_EQ(box->escapeButton(), cancel);
        // Captions are gathered in accept, destructive, reject order. The comparison after the
        // prompt therefore checks each caption together with its role.
        for (QMessageBox::ButtonRole role :
             {QMessageBox::AcceptRole, QMessageBox::DestructiveRole, QMessageBox::RejectRole})
            if (QAbstractButton* button = button_with_role(box, role))
                captions << button->text();
        button_with_role(box, GetParam().role)->click();
    });
    EXPECT_EQ(prompts.ask_save_discard_cancel(&parent, QStringLiteral("要保存吗？")),
              GetParam().choice);
    EXPECT_EQ(captions, (QStringList{QStringLiteral("保存"), QStringLiteral("不保存"),
                                     QStringLiteral("取消")}));
}

// Both calls go through the same WidgetPrompts, and the second answer checks that it shows the
// same QFileDialog object with a new mode and new filters.
TEST_F(WidgetPromptsTest, one_file_dialog_keeps_the_chosen_name_and_shows_the_filters) {
    FileDialogSettings settings;
    settings.type = FileDialogSettings::Type::save;
    settings.filter = QStringLiteral("文本文件（*.txt）|*.txt");
    QFileDialog* first = nullptr;
    when_modal_shows([&](QWidget* modal) {
        first = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->acceptMode(), QFileDialog::AcceptSave);
        // A description gets its pattern appended in parentheses: "文本文件（*.txt）|*.txt" becomes
        // "文本文件（*.txt） (*.txt)".
        EXPECT_EQ(first->nameFilters(), QStringList{QStringLiteral("文本文件（*.txt） (*.txt)")});
        first->selectFile(QStringLiteral("/tmp/menu"));
        // Calls the dialog's accept slot by name, as pressing the accept button would.
        QMetaObject::invokeMethod(first, "accept");
    });
    ASSERT_TRUE(prompts.choose_file(&parent, settings));
    EXPECT_EQ(settings.file_name, QStringLiteral("/tmp/menu"));

    settings.type = FileDialogSettings::Type::open;
    settings.filter =
        QStringLiteral("语言包文件(*.lng)|*.lng|文本文件（*.txt）|*.txt|所有文件（*.*）|*.*");
    when_modal_shows([&](QWidget* modal) {
        auto* again = qobject_cast<QFileDialog*>(modal);
        EXPECT_EQ(again, first);
        EXPECT_EQ(again->acceptMode(), QFileDialog::AcceptOpen);
        EXPECT_EQ(again->nameFilters().size(), 3);
        again->reject();
    });
    EXPECT_FALSE(prompts.choose_file(&parent, settings));
    // A rejected dialog leaves file_name as the first call set it.
    EXPECT_EQ(settings.file_name, QStringLiteral("/tmp/menu"));
}

TEST(WidgetPromptsLifetime, window_closed_before_the_prompt_front_ends_cleanly) {
    // On the heap so the prompt front can be destroyed at a chosen moment, after the window's
    // scope has closed.
    auto prompts = std::make_unique<WidgetPrompts>();
    {
        QWidget window;
        FileDialogSettings settings;
        settings.filter = open_filter;
        // The answer only rejects, so choose_file must return false. The point of the test is what
        // happens when the objects are torn down.
        when_modal_shows([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
        EXPECT_FALSE(prompts->choose_file(&window, settings));
    }
    // The dialog went with its window; the prompt front must not delete it again.
    prompts.reset();
}

TEST_F(WidgetPromptsTest, save_dialog_asks_nothing_about_an_existing_file) {
    QTemporaryDir directory;
    const QString existing = directory.filePath(QStringLiteral("menu.lng"));
    ASSERT_TRUE(write_file(existing.toStdString(), "a=1\r\n"));
    FileDialogSettings settings;
    settings.type = FileDialogSettings::Type::save;
    settings.filter = QStringLiteral("文本文件（*.txt）|*.txt");
    settings.file_name = existing;
    // Starts at -1 so that 0 afterwards shows the answer ran and saw no message box.
    int questions = -1;
    when_modal_shows([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        // Created inside the answer, so it only counts boxes that show while accept runs.
        MessageBoxWatch watch;
        // On the same thread invokeMethod calls accept directly. Any replace question would run
        // its own event loop inside this call, where the watch's timer can count it and reject it.
        QMetaObject::invokeMethod(dialog, "accept");
        questions = watch.shown;
        // Answered No, a replace question leaves the dialog open.
        if (dialog->isVisible())
            dialog->reject();
    });
    EXPECT_TRUE(prompts.choose_file(&parent, settings));
    EXPECT_EQ(questions, 0);
    EXPECT_EQ(settings.file_name, existing);
}

TEST_F(WidgetPromptsTest, all_files_filter_lists_files_without_a_dot) {
    QTemporaryDir directory;
    ASSERT_TRUE(write_file(directory.filePath(QStringLiteral("menu")).toStdString(), "a=1"));
    ASSERT_TRUE(write_file(directory.filePath(QStringLiteral("menu.lng")).toStdString(), "a=1"));
    FileDialogSettings settings;
    settings.filter = open_filter;
    settings.file_name = directory.filePath(QStringLiteral("menu.lng"));
    bool language_file_listed = false;
    bool dotless_file_listed = false;
    when_modal_shows([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        // The dialog's file model fills asynchronously. listed therefore polls for up to 5000 ms
        // until each file's index becomes valid.
        auto* model = dialog->findChild<QFileSystemModel*>();
        ASSERT_NE(model, nullptr);
        const auto listed = [&](const char* name) {
            return QTest::qWaitFor(
                [&] { return model->index(directory.filePath(QString::fromUtf8(name))).isValid(); },
                5000);
        };
        language_file_listed = listed("menu.lng");
        // Switches to the third filter, the *.* one, under which the file named just "menu", with
        // no dot, must still be listed.
        dialog->selectNameFilter(dialog->nameFilters().at(2));
        dotless_file_listed = listed("menu");
        dialog->reject();
    });
    EXPECT_FALSE(prompts.choose_file(&parent, settings));
    EXPECT_TRUE(language_file_listed);
    EXPECT_TRUE(dotless_file_listed);
}

TEST_F(WidgetPromptsTest, file_dialog_shows_its_title_and_an_empty_name_for_a_new_purpose) {
    QTemporaryDir directory;
    const QString chosen = directory.filePath(QStringLiteral("old.lng"));
    ASSERT_TRUE(write_file(chosen.toStdString(), "a=1\r\n"));
    // The first call gets a title and a starting file name. The second gets only a title, and must
    // show an empty name field instead of the old one.
    FileDialogSettings first;
    first.filter = open_filter;
    first.title = QStringLiteral("选择上一版的英文原文");
    first.file_name = chosen;
    QString title;
    when_modal_shows([&](QWidget* modal) {
        title = modal->windowTitle();
        static_cast<QDialog*>(modal)->accept();
    });
    ASSERT_TRUE(prompts.choose_file(&parent, first));
    EXPECT_EQ(title, first.title);

    FileDialogSettings second;
    second.filter = open_filter;
    second.title = QStringLiteral("选择上一版的中文译文");
    QString name = QStringLiteral("unset");
    when_modal_shows([&](QWidget* modal) {
        title = modal->windowTitle();
        // "fileNameEdit" is the object name of the file name field in Qt's own file dialog.
        name = modal->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
        static_cast<QDialog*>(modal)->reject();
    });
    EXPECT_FALSE(prompts.choose_file(&parent, second));
    EXPECT_EQ(title, second.title);
    EXPECT_EQ(name, QString());
}

// A name the dialog starts with stands selected: what the translator types replaces it.
TEST_F(WidgetPromptsTest, a_typed_name_replaces_the_name_the_file_dialog_starts_with) {
    QTemporaryDir directory;
    const QString old_name = directory.filePath(QStringLiteral("old.lng"));
    const QString new_name = directory.filePath(QStringLiteral("new.lng"));
    ASSERT_TRUE(write_file(old_name.toStdString(), "a=1\r\n"));
    ASSERT_TRUE(write_file(new_name.toStdString(), "a=2\r\n"));
    FileDialogSettings settings;
    settings.filter = open_filter;
    settings.file_name = old_name;
    // The second time too, when the dialog comes back with its name field focused.
    for (int time = 0; time < 2; ++time) {
        settings.file_name = old_name;
        when_modal_shows([&](QWidget* modal) {
            auto* name = modal->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            // Lets the dialog finish showing and selecting before the selection is read.
            QApplication::processEvents();
            EXPECT_EQ(name->selectedText(), name->text()) << time;
            // Typed over the selection, the new path replaces the old one rather than being added
            // to it, so Return accepts new_name.
            QTest::keyClicks(name, new_name);
            QTest::keyClick(name, Qt::Key_Return);
        });
        ASSERT_TRUE(prompts.choose_file(&parent, settings));
        EXPECT_EQ(settings.file_name, new_name) << time;
    }
}

TEST(WidgetPromptsText, the_typed_line_comes_back_and_cancel_gives_nothing) {
    WidgetPrompts prompts;
    when_modal_shows([](QWidget* dialog) {
        auto* line = dialog->findChild<QLineEdit*>();
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->text(), QStringLiteral("postgresql://old/db"));
        line->setText(QStringLiteral("postgresql://new/db"));
        QTest::keyClick(line, Qt::Key_Return);
    });
    // The line starts with the default text passed in. Return accepts the edited line, which comes
    // back as the result.
    EXPECT_EQ(
        prompts.ask_text(nullptr, QStringLiteral("地址："), QStringLiteral("postgresql://old/db")),
        QStringLiteral("postgresql://new/db"));
    when_modal_shows([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    // Escape cancels, and ask_text returns std::nullopt rather than an empty string.
    EXPECT_EQ(prompts.ask_text(nullptr, QStringLiteral("地址："), QString()), std::nullopt);
}

// Closed without 确定, every item keeps its first version.
TEST(WidgetPromptsVersions, a_closed_list_keeps_every_first_version) {
    WidgetPrompts prompts;
    when_modal_shows([](QWidget* dialog) {
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->text() == QStringLiteral("全部采用我的"))
                button->click();
        // Escape after clicking the all-second button throws the clicks away, so both items keep
        // the first version.
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    const std::vector<bool> chosen =
        prompts.choose_versions(nullptr, QStringLiteral("冲突"), {{"a", "1", "2"}, {"b", "3", "4"}},
                                {{"英文", "团队的中文", "我的中文"}, "保留团队的", "采用我的"});
    EXPECT_EQ(chosen, (std::vector<bool>{false, false}));
    when_modal_shows([](QWidget* dialog) {
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->text() == QStringLiteral("全部采用我的"))
                button->click();
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->text() == QStringLiteral("确定"))
                button->click();
    });
    // Pressing 确定 after the same click keeps the choice, giving true for the single item.
    EXPECT_EQ(
        prompts.choose_versions(nullptr, QStringLiteral("冲突"), {{"a", "1", "2"}},
                                {{"英文", "团队的中文", "我的中文"}, "保留团队的", "采用我的"}),
        std::vector<bool>{true});
}
