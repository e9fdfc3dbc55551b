#pragma once
// The record grid's view. A command started from the keyboard (Alt+S) leaves the
// cell editor open, since the focus never moves; commit_edit puts what is typed
// there into the grid first, so no command works on rows without it. The header row
// (row 0) stays in sight at the top while the records scroll under it.

#include <QTableView>

class RecordView : public QTableView {
    Q_OBJECT
public:
    explicit RecordView(QWidget* parent = nullptr);
    void setModel(QAbstractItemModel* model) override;
    // Stores the open cell editor's text in the grid and closes the editor; nothing
    // when no editor is open.
    void commit_edit();
    // The view that shows row 0 over the top of this one.
    QTableView* header_row() const { return header_row_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place_header_row();

    QTableView* header_row_;
};
