#pragma once
// Every blocking prompt a window shows goes through Prompts, so tests can answer
// them without a modal dialog. main() passes WidgetPrompts; tests pass a scripted
// implementation that queues answers and records what was shown.

#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <optional>
#include <vector>

class QFileDialog;
struct VersionChoice;
struct VersionChoiceLabels;
class QWidget;

// The window's one file dialog: its settings live as long as the window, and the
// file name the user chose last carries over to the next use, for either command.
struct FileDialogSettings {
    enum class Type { open, save };
    Type type = Type::open;
    // What the dialog asks for; empty for the standard 打开 or 另存为.
    QString title;
    // Description and pattern pairs separated by "|", as "文本文件（*.txt）|*.txt".
    QString filter;
    // The file chosen last; one ending in "/" is a folder to start in, no file chosen.
    QString file_name;
};

// The answers to a question about unsaved changes.
enum class SaveChoice { save, discard, cancel };

class Prompts {
public:
    virtual ~Prompts() = default;
    // Shows the file dialog as its settings say. On OK stores the chosen path in
    // settings.file_name and returns true; on cancel returns false.
    virtual bool choose_file(QWidget* parent, FileDialogSettings& settings) = 0;
    // OK/Cancel question without a title. True only for OK.
    virtual bool ask_ok_cancel(QWidget* parent, const QString& text,
                               QMessageBox::Icon icon = QMessageBox::NoIcon,
                               bool cancel_is_default = false) = 0;
    // A question with two answers named as it asks them ("是"/"否", "转换"/"保持原样"),
    // without a title; `second_is_default` makes the second the default. The second
    // is also the answer when the box is closed. True only for the first.
    virtual bool ask_two_answers(QWidget* parent, const QString& text, const QString& first,
                                 const QString& second, bool second_is_default) = 0;
    // 保存, 不保存 and 取消 (or the names given for the first two), with 取消 the
    // default unless `save_is_default`; 取消 is also the answer when the box is closed.
    virtual SaveChoice ask_save_discard_cancel(QWidget* parent, const QString& text,
                                               const QString& save = QStringLiteral("保存"),
                                               const QString& discard = QStringLiteral("不保存"),
                                               bool save_is_default = false) = 0;
    // A line to type, with `text` standing in it first, without a title; nullopt on
    // Cancel or when the box is closed.
    virtual std::optional<QString> ask_text(QWidget* parent, const QString& label,
                                            const QString& text) = 0;
    // Items with two versions each and a choice per item (version_choice_dialog.h),
    // below a text; for each item, whether its second version was chosen. Closed,
    // every first version stays.
    virtual std::vector<bool> choose_versions(QWidget* parent, const QString& text,
                                              const std::vector<VersionChoice>& choices,
                                              const VersionChoiceLabels& labels) = 0;
    // A message with OK alone and no icon.
    virtual void inform(QWidget* parent, const QString& text) = 0;
    // A failure the user can act on, with the warning icon.
    virtual void warn(QWidget* parent, const QString& text) = 0;
};

// The real dialogs: one QFileDialog kept from its first use, and QMessageBox. The
// dialog is a child of the window it was first shown for, so it goes with that
// window; this object deletes it only if it outlives the window.
class WidgetPrompts : public Prompts {
public:
    WidgetPrompts();
    ~WidgetPrompts() override;
    bool choose_file(QWidget* parent, FileDialogSettings& settings) override;
    bool ask_ok_cancel(QWidget* parent, const QString& text, QMessageBox::Icon icon,
                       bool cancel_is_default) override;
    bool ask_two_answers(QWidget* parent, const QString& text, const QString& first,
                         const QString& second, bool second_is_default) override;
    SaveChoice ask_save_discard_cancel(QWidget* parent, const QString& text, const QString& save,
                                       const QString& discard, bool save_is_default) override;
    std::optional<QString> ask_text(QWidget* parent, const QString& label,
                                    const QString& text) override;
    std::vector<bool> choose_versions(QWidget* parent, const QString& text,
                                      const std::vector<VersionChoice>& choices,
                                      const VersionChoiceLabels& labels) override;
    void inform(QWidget* parent, const QString& text) override;
    void warn(QWidget* parent, const QString& text) override;

private:
    QPointer<QFileDialog> dialog_;
};

// "desc|pattern|desc|pattern" to the name filters a QFileDialog takes.
QStringList name_filters_from(const QString& filter);
