#include "prompts.h"

#include "version_choice_dialog.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QCoreApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

QStringList name_filters_from(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        // Qt reads the patterns from a trailing "(...)"; the descriptions use
        // full-width parentheses too, so the patterns are always added in ASCII ones.
        // Qt's "*.*" needs a dot in the name; all files means files without one too.
        const QString pattern =
            parts[i + 1] == QStringLiteral("*.*") ? QStringLiteral("*") : parts[i + 1];
        filters << parts[i] + QStringLiteral(" (") + pattern + u')';
    }
    return filters;
}

namespace {

// The kept dialog is only hidden when it closes; a completion popup of its name
// field would stay on screen and swallow the next click.
void hide_completion_popups(QFileDialog& dialog) {
    for (QCompleter* completer : dialog.findChildren<QCompleter*>())
        if (completer->popup()->isVisible())
            completer->popup()->hide();
}

} // namespace

WidgetPrompts::WidgetPrompts() = default;

WidgetPrompts::~WidgetPrompts() {
    delete dialog_;
}

bool WidgetPrompts::choose_file(QWidget* parent, FileDialogSettings& settings) {
    if (!dialog_) {
        dialog_ = new QFileDialog(parent);
        dialog_->setOption(QFileDialog::HideNameFilterDetails, true);
    }
    const bool open = settings.type == FileDialogSettings::Type::open;
    dialog_->setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog_->setWindowTitle(!settings.title.isEmpty() ? settings.title
                            : open ? QCoreApplication::translate("QFileDialog", "Open")
                                   : QCoreApplication::translate("QFileDialog", "Save As"));
    dialog_->setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // The save command adds ".txt" itself, so the dialog must not add a suffix of its
    // own, nor ask about replacing the file it names: that one is not written.
    dialog_->setDefaultSuffix(QString());
    dialog_->setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog_->setNameFilters(name_filters_from(settings.filter));
    // The dialog is shared: a name chosen for another purpose must not stand in the
    // name field, where a typed path would be appended to it.
    // A folder (a name ending in "/") is where the dialog starts, with no file chosen.
    const bool folder_only = settings.file_name.endsWith(QLatin1Char('/'));
    if (folder_only)
        dialog_->setDirectory(settings.file_name);
    if (!settings.file_name.isEmpty() && !folder_only) {
        dialog_->selectFile(settings.file_name);
        // Selected once the dialog shows, so a typed name replaces it, not joins it.
        if (auto* name = dialog_->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            QTimer::singleShot(0, name, [name] { name->selectAll(); });
    } else if (auto* name = dialog_->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        name->clear();
    const int result = dialog_->exec();
    hide_completion_popups(*dialog_);
    if (result != QDialog::Accepted || dialog_->selectedFiles().isEmpty())
        return false;
    settings.file_name = dialog_->selectedFiles().constFirst();
    return true;
}

bool WidgetPrompts::ask_ok_cancel(QWidget* parent, const QString& text, QMessageBox::Icon icon,
                                  bool cancel_is_default) {
    QMessageBox box(icon, QString(), text, QMessageBox::Ok | QMessageBox::Cancel, parent);
    box.setDefaultButton(cancel_is_default ? QMessageBox::Cancel : QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok;
}

bool WidgetPrompts::ask_two_answers(QWidget* parent, const QString& text, const QString& first,
                                    const QString& second, bool second_is_default) {
    QMessageBox box(QMessageBox::Question, QString(), text, QMessageBox::NoButton, parent);
    QPushButton* yes = box.addButton(first, QMessageBox::AcceptRole);
    QPushButton* no = box.addButton(second, QMessageBox::RejectRole);
    box.setDefaultButton(second_is_default ? no : yes);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

SaveChoice WidgetPrompts::ask_save_discard_cancel(QWidget* parent, const QString& text,
                                                  const QString& save, const QString& discard,
                                                  bool save_is_default) {
    QMessageBox box(QMessageBox::Warning, QString(), text,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
    // The answers are named as the question asks, whatever Qt's translation calls them.
    box.button(QMessageBox::Save)->setText(save);
    box.button(QMessageBox::Discard)->setText(discard);
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("取消"));
    box.setDefaultButton(save_is_default ? QMessageBox::Save : QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Save:
        return SaveChoice::save;
    case QMessageBox::Discard:
        return SaveChoice::discard;
    default:
        return SaveChoice::cancel;
    }
}

void WidgetPrompts::inform(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok, parent);
    box.exec();
}

void WidgetPrompts::warn(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Warning, QString(), text, QMessageBox::Ok, parent);
    box.exec();
}

std::optional<QString> WidgetPrompts::ask_text(QWidget* parent, const QString& label,
                                               const QString& text) {
    QInputDialog dialog(parent);
    dialog.setLabelText(label);
    dialog.setTextValue(text);
    dialog.setOkButtonText(QStringLiteral("确定"));
    dialog.setCancelButtonText(QStringLiteral("取消"));
    dialog.resize(480, dialog.sizeHint().height());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

std::vector<bool> WidgetPrompts::choose_versions(QWidget* parent, const QString& text,
                                                 const std::vector<VersionChoice>& choices,
                                                 const VersionChoiceLabels& labels) {
    VersionChoiceDialog dialog(text, choices, labels, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::vector<bool>(choices.size(), false);
    return dialog.second_chosen();
}
