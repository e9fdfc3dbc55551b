#pragma once
// Answers a window's prompts from a queue and records every one shown, so GUI
// tests drive real windows without a modal dialog. A prompt nobody expected fails
// the test and counts as Cancel.

#include "prompts.h"
#include "version_choice_dialog.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <vector>

struct ShownPrompt {
    enum class Kind { file_dialog, question, information, warning, text, versions };
    Kind kind;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool cancel_is_default = false;
    FileDialogSettings dialog;
    // The buttons of a question with two named answers, the text standing in a text
    // box, or the rows of a choice between versions as "name|first|second".
    QStringList answers;
};

class ScriptedPrompts : public Prompts {
public:
    // A file name to choose at the next file dialog; an empty one cancels it.
    void choose_next(const QString& path) { files.push_back(path); }
    void answer_next(bool ok) { answers.push_back(ok); }
    // The line typed at the next ask_text; nullopt cancels it.
    void type_next(std::optional<QString> text) { texts.push_back(std::move(text)); }
    void choose_next(SaveChoice choice) { save_choices.push_back(choice); }

    bool choose_file(QWidget*, FileDialogSettings& settings) override {
        shown.push_back(
            {ShownPrompt::Kind::file_dialog, {}, QMessageBox::NoIcon, false, settings, {}});
        if (files.empty()) {
            ADD_FAILURE() << "unexpected file dialog";
            return false;
        }
        const QString path = files.front();
        files.pop_front();
        if (path.isEmpty())
            return false;
        settings.file_name = path;
        return true;
    }
    // Done while the next question is open, before it is answered: another program
    // writing meanwhile, say.
    void while_next_question_open(std::function<void()> action) {
        while_open.push_back(std::move(action));
    }

    bool ask_ok_cancel(QWidget*, const QString& text, QMessageBox::Icon icon,
                       bool cancel_is_default) override {
        shown.push_back({ShownPrompt::Kind::question, text, icon, cancel_is_default, {}, {}});
        run_while_open();
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected question: " << text.toStdString();
            return false;
        }
        const bool ok = answers.front();
        answers.pop_front();
        return ok;
    }
    // Answered from the same queue as ask_ok_cancel: true for the first answer.
    bool ask_two_answers(QWidget*, const QString& text, const QString& first, const QString& second,
                         bool second_is_default) override {
        shown.push_back({ShownPrompt::Kind::question,
                         text,
                         QMessageBox::Question,
                         second_is_default,
                         {},
                         {first, second}});
        run_while_open();
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected question: " << text.toStdString();
            return false;
        }
        const bool ok = answers.front();
        answers.pop_front();
        return ok;
    }
    SaveChoice ask_save_discard_cancel(QWidget*, const QString& text, const QString& save,
                                       const QString& discard, bool save_is_default) override {
        shown.push_back({ShownPrompt::Kind::question,
                         text,
                         QMessageBox::Warning,
                         !save_is_default,
                         {},
                         {save, discard, QStringLiteral("取消")}});
        run_while_open();
        if (save_choices.empty()) {
            ADD_FAILURE() << "unexpected question: " << text.toStdString();
            return SaveChoice::cancel;
        }
        const SaveChoice choice = save_choices.front();
        save_choices.pop_front();
        return choice;
    }
    std::optional<QString> ask_text(QWidget*, const QString& label, const QString& text) override {
        shown.push_back({ShownPrompt::Kind::text, label, QMessageBox::NoIcon, false, {}, {text}});
        if (texts.empty()) {
            ADD_FAILURE() << "unexpected text box: " << label.toStdString();
            return std::nullopt;
        }
        const bool cancelled = !texts.front().has_value();
        const QString typed = texts.front().value_or(QString());
        texts.pop_front();
        if (cancelled)
            return std::nullopt;
        return typed;
    }
    // The rows of the next choice between versions that take the second.
    void choose_versions_next(std::vector<bool> second) { versions.push_back(std::move(second)); }
    std::vector<bool> choose_versions(QWidget*, const QString& text,
                                      const std::vector<VersionChoice>& choices,
                                      const VersionChoiceLabels&) override {
        QStringList rows;
        for (const VersionChoice& choice : choices)
            rows << choice.name + u'|' + choice.first + u'|' + choice.second;
        shown.push_back({ShownPrompt::Kind::versions, text, QMessageBox::NoIcon, false, {}, rows});
        if (versions.empty()) {
            ADD_FAILURE() << "unexpected choice between versions: " << text.toStdString();
            return std::vector<bool>(choices.size(), false);
        }
        std::vector<bool> chosen = versions.front();
        versions.pop_front();
        return chosen;
    }
    void inform(QWidget*, const QString& text) override {
        shown.push_back({ShownPrompt::Kind::information, text, QMessageBox::NoIcon, false, {}, {}});
    }
    void warn(QWidget*, const QString& text) override {
        shown.push_back({ShownPrompt::Kind::warning, text, QMessageBox::Warning, false, {}, {}});
    }

    std::vector<QString> questions() const { return texts_of(ShownPrompt::Kind::question); }
    std::vector<QString> warnings() const { return texts_of(ShownPrompt::Kind::warning); }
    std::vector<QString> informations() const { return texts_of(ShownPrompt::Kind::information); }
    std::vector<QString> texts_of(ShownPrompt::Kind kind) const {
        std::vector<QString> texts;
        for (const ShownPrompt& prompt : shown)
            if (prompt.kind == kind)
                texts.push_back(prompt.text);
        return texts;
    }

    void run_while_open() {
        if (while_open.empty())
            return;
        const std::function<void()> action = std::move(while_open.front());
        while_open.pop_front();
        action();
    }

    std::deque<QString> files;
    std::deque<std::function<void()>> while_open;
    std::deque<bool> answers;
    std::deque<SaveChoice> save_choices;
    std::deque<std::optional<QString>> texts;
    std::deque<std::vector<bool>> versions;
    std::vector<ShownPrompt> shown;
};
