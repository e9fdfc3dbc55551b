#pragma once
// The lines 沿用旧译 left to review, beside the window: Enter or a double-click
// shows an entry's line; 采用建议 and 保留旧译 write into its translation line as one
// step and mark the row done (a Ctrl+Z that takes the value back unmarks it).
// Entries are found again by section and source line in the content as it is then,
// so lines typed above them do not misdirect them. The previous release stays read
// for 查找旧译 and 重新对比 until the next 沿用旧译.

#include "previous_release.h"
#include "reuse_pass.h"

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class ContentSession;
class DockableWindow;
class Prompts;
class QMainWindow;
class QPlainTextEdit;
class QWidget;
class ReviewDialog;

class ReviewPanel : public QObject {
    Q_OBJECT
public:
    // `compare_again` runs 沿用旧译 again with previous_release().
    ReviewPanel(QMainWindow& window, QPlainTextEdit& editor, Prompts& prompts,
                ContentSession& session, std::function<void()> compare_again);
    // Created at the first 沿用旧译…; nullptr before.
    ReviewDialog* dialog() const { return dialog_; }
    // Docked in the main window or a window of its own; nullptr before the first.
    DockableWindow* placement() const { return placement_; }
    // F6 from the editor: the keyboard to the review list, when it is shown.
    void focus_list();
    void show_report(const ReuseReport& report, std::shared_ptr<const PreviousRelease> previous);
    const std::shared_ptr<const PreviousRelease>& previous_release() const { return previous_; }

private:
    void create_dialog();
    // The reviewed entry's translation line keeps its key part and takes the value
    // (GBK); refused when the content holds the entry no more.
    void write_value(int item, const std::string& value);
    // After Ctrl+Z or Ctrl+Shift+Z: a row is done while its line holds what was written.
    void recheck_done();
    // The translator typed in the editor: a listed row whose line now differs from
    // when it was listed is done (rows written from the list keep their own state).
    void note_typing();
    void search(const QString& word);

    QMainWindow& window_;
    QPlainTextEdit& editor_;
    Prompts& prompts_;
    ContentSession& session_;
    std::function<void()> compare_again_;
    ReviewDialog* dialog_ = nullptr;
    DockableWindow* placement_ = nullptr;
    std::shared_ptr<const PreviousRelease> previous_;
    std::vector<std::string> written_; // per item: the value last written
    // Per item: its translation line when listed, so typing over its value there
    // settles the row.
    std::vector<std::string> listed_;
    QTimer typing_pause_;
    bool writing_ = false; // the content changes by the panel's own hand
};
