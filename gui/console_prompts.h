#pragma once
// Prompts for windows driven without a user: benchmarks and child processes that
// stand in for one.
// File dialogs choose next_file (an empty one cancels), questions get `answer`
// (true saves when asked about unsaved changes, false cancels), a line to type
// gets next_text (none cancels), a choice between versions takes the second
// everywhere when `answer` is true,
// warnings go to standard error.

#include "prompts.h"
#include "version_choice_dialog.h"

#include <cstdio>

class ConsolePrompts : public Prompts {
public:
    QString next_file;
    bool answer = false;
    std::optional<QString> next_text;

    bool choose_file(QWidget*, FileDialogSettings& settings) override {
        if (next_file.isEmpty())
            return false;
        settings.file_name = next_file;
        return true;
    }
    bool ask_ok_cancel(QWidget*, const QString&, QMessageBox::Icon, bool) override {
        return answer;
    }
    bool ask_two_answers(QWidget*, const QString&, const QString&, const QString&, bool) override {
        return answer;
    }
    SaveChoice ask_save_discard_cancel(QWidget*, const QString&, const QString&, const QString&,
                                       bool) override {
        return answer ? SaveChoice::save : SaveChoice::cancel;
    }
    std::optional<QString> ask_text(QWidget*, const QString&, const QString&) override {
        return next_text;
    }
    std::vector<bool> choose_versions(QWidget*, const QString&,
                                      const std::vector<VersionChoice>& choices,
                                      const VersionChoiceLabels&) override {
        return std::vector<bool>(choices.size(), answer);
    }
    void inform(QWidget*, const QString&) override {}
    void warn(QWidget*, const QString& text) override {
        std::fprintf(stderr, "warning: %s\n", text.toUtf8().constData());
    }
};
