#pragma once
// The lines 沿用旧译 left for the translator, in a small window beside the helper's:
// a row per line (行, 键, 类型, 新原文, 建议, 相似度), and for the current row what
// changed in the English word by word (removed words struck in red, added ones in
// green) and up to three suggestions with their likeness. Enter or a double-click
// shows the line; 采用建议 asks for the chosen suggestion to be written, 保留旧译
// for a changed line's old translation as it stands; what was written is marked
// done, and done rows can be hidden. 查找旧译 lists what the old pair said wherever
// a word stood. Once the content changes the list says it may be out of date, and
// 重新对比 asks for the comparison to run again with the same old files.

#include "reuse_pass.h"

#include <QDialog>
#include <string>
#include <utility>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;

class ReviewDialog : public QDialog {
    Q_OBJECT
public:
    explicit ReviewDialog(QWidget* parent);
    // Replaces the list by the report's lines, under its summary; nothing is done yet.
    void show_report(const ReuseReport& report);
    const ReviewLine& review_line(int item) const { return lines_[static_cast<size_t>(item)]; }
    int item_count() const { return static_cast<int>(lines_.size()); }
    // The item (its place in the report's lines) of the current row, or -1.
    int current_item() const;
    void set_current_item(int item);
    // The suggestion chosen for the current item (from 0), or -1 for none.
    int chosen_suggestion() const;
    void choose_suggestion(int suggestion);
    void mark_done(int item, bool done);
    bool is_done(int item) const;
    // The content changed since the comparison.
    void mark_out_of_date();
    bool out_of_date() const;
    // Old English and its translation (GBK) wherever the word sought stood.
    void show_search_results(const std::vector<std::pair<std::string, std::string>>& found);

    QTreeWidget* review_list() const { return list_; }
    // All the window shows, which may be docked into the main window instead.
    QWidget* page() const { return page_; }
    QListWidget* suggestion_list() const { return suggestions_; }
    QPushButton* take_button() const { return take_; }
    QPushButton* keep_button() const { return keep_; }
    QCheckBox* hide_done_box() const { return hide_done_; }
    QLineEdit* search_field() const { return search_; }
    QListWidget* search_result_list() const { return results_; }
    QLabel* detail() const { return detail_; }
    // The current row's translation as the translator will have it: its suggestion,
    // else its old translation, to be typed over; Ctrl+Enter writes it.
    QLineEdit* translation_box() const { return translation_; }
    // The next row after (or before) the current one that is not done, wrapping
    // round; -1 for none.
    int next_unsettled_item(int direction = 1) const;
    int next_unsettled_item_from(int from, int direction) const;

signals:
    // Enter or a double-click on an item: its place in the report's lines.
    void line_chosen(int item);
    // 采用建议: the item and which of its suggestions.
    void suggestion_taken(int item, int suggestion);
    // 保留旧译 on a changed line.
    void old_translation_kept(int item);
    // Ctrl+Enter: the translation box's text (GBK) for the item.
    void translation_written(int item, const std::string& value);
    void compare_again_requested();
    // F6: the keyboard back to the editor.
    void editor_requested();
    void search_requested(const QString& word);

private:
    void show_current();
    void take_chosen();
    void write_translation();
    void hide_done_rows();

    std::vector<ReviewLine> lines_;
    std::vector<bool> done_;
    QLabel* summary_;
    QLabel* stale_;
    QWidget* page_;
    QTreeWidget* list_;
    QLabel* detail_;
    QListWidget* suggestions_;
    QLineEdit* translation_;
    QPushButton* take_;
    QPushButton* keep_;
    QCheckBox* hide_done_;
    QLineEdit* search_;
    QListWidget* results_;
};
