#pragma once
// The problems the check found in the editor's content, listed in a small window
// beside the helper's. It stays open while the translator fixes them: a
// double-click on a problem of the editor's text asks for that line to be shown.
// Once the content changes, its line numbers may point elsewhere: the list says so,
// and 重新检查 asks for the check to run again.

#include "finding.h"

#include <QDialog>
#include <string>

class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

class CheckDialog : public QDialog {
    Q_OBJECT
public:
    explicit CheckDialog(QWidget* parent);
    // Replaces the list; source_name is shown for the lines of the source file.
    void show_findings(const Findings& findings, const QString& source_name);
    QListWidget* problem_list() const { return list_; }
    // All the window shows, which may be docked into the main window instead.
    QWidget* page() const { return page_; }
    // 种类: every kind found with its count, "全部" first; the list shows the chosen.
    QComboBox* kind_filter() const { return kinds_; }
    // The progress of the three-line layout above the list; empty hides it.
    void show_progress(const QString& text);
    // The content changed since the list was made.
    void mark_out_of_date();
    bool out_of_date() const;

    QPushButton* ignore_button() const { return ignore_; }

signals:
    void recheck_requested();
    // 忽略这条 on a problem: the line of the ignore file that silences it.
    void ignore_requested(const std::string& ignore_line);
    // A problem of the editor's text was double-clicked; line counts from 1.
    void line_chosen(long line);

private:
    void choose(QListWidgetItem* item);
    void show_chosen_kind();

    QLabel* summary_;
    QLabel* progress_;
    QLabel* stale_;
    QWidget* page_;
    QListWidget* list_;
    QComboBox* kinds_;
    QPushButton* ignore_;
};
