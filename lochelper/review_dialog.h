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
    // An item was double-clicked: its place in the report's lines.
    void line_chosen(int item);
    // 采用建议 on an item with a suggestion: its place in the report's lines.
    void suggestion_taken(int item);

public:
    const ReviewLine& review_line(int item) const { return lines_[static_cast<size_t>(item)]; }

private:
    void take_selected();

    std::vector<ReviewLine> lines_;

    QLabel* summary_;
    QListWidget* list_;
    QPushButton* take_;
};
