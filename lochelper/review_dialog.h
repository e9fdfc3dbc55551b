#pragma once
// The lines 沿用旧译 left for the translator, listed in a small window beside the
// helper's, each with the suggestion it came with. A double-click shows the line;
// 采用建议 asks for the selected suggestion to be written into its line.

#include "reuse_pass.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

class ReviewDialog : public QDialog {
    Q_OBJECT
public:
    explicit ReviewDialog(QWidget* parent);
    // Replaces the list by the report's lines, under its summary.
    void show_report(const ReuseReport& report);
    QListWidget* review_list() const { return list_; }
    QPushButton* take_button() const { return take_; }

signals:
    // A line was double-clicked; line counts from 1.
    void line_chosen(long line);
    // 采用建议 on a line with a suggestion: the value (GBK bytes) for that line.
    void suggestion_taken(long line, const QByteArray& suggestion);

private:
    void take_selected();

    QLabel* summary_;
    QListWidget* list_;
    QPushButton* take_;
};
