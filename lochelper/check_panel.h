#pragma once
// 检查… beside the window: the check of the editor's content against the English
// source chosen (or none), listed in the check window, which 重新检查 runs again
// with the same source; a double-click on a problem shows its line.

#include "file_encoding.h"
#include "kept_names.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class CheckDialog;
class DockableWindow;
class Prompts;
class QMainWindow;
class QPlainTextEdit;

class CheckPanel : public QObject {
    Q_OBJECT
public:
    // `target` is the encoding 保存文件 writes.
    // `ignored_path` is where 忽略这条 keeps the findings decided intended;
    // `dictionary_path` the dictionary whose terms 检查术语… checks.
    CheckPanel(QMainWindow& window, QPlainTextEdit& editor, Prompts& prompts,
               std::function<const KeptNames&()> kept_names, std::function<FileEncoding()> target,
               std::string ignored_path = {}, std::string dictionary_path = {});
    // Created at the first check that finds anything; nullptr before.
    CheckDialog* dialog() const { return dialog_; }
    // Docked in the main window or a window of its own; nullptr before the first.
    DockableWindow* placement() const { return placement_; }
    // Checks the content against the source file (none: the translation alone).
    // With `terms`, the dictionary's terms too (kind term), as 重新检查 does then.
    void check(std::optional<QString> source, bool terms = false);

private:
    void run_check();
    void ignore(const std::string& ignore_line);

    QMainWindow& window_;
    QPlainTextEdit& editor_;
    Prompts& prompts_;
    std::function<const KeptNames&()> kept_names_;
    std::function<FileEncoding()> target_;
    std::string ignored_path_;
    std::string dictionary_path_;
    // The English file the last check compared with, for 重新检查.
    std::optional<QString> source_;
    bool terms_ = false;
    CheckDialog* dialog_ = nullptr;
    DockableWindow* placement_ = nullptr;
};
