#pragma once
// The record grid's view. A command started from the keyboard (Alt+S) leaves the
// cell editor open, since the focus never moves; commit_edit puts what is typed
// there into the grid first, so no command works on rows without it.

#include <QTableView>

class RecordView : public QTableView {
    Q_OBJECT
public:
    explicit RecordView(QWidget* parent = nullptr);
    // Stores the open cell editor's text in the grid and closes the editor; nothing
    // when no editor is open.
    void commit_edit();
};
