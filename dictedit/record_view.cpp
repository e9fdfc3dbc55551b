#include "record_view.h"

RecordView::RecordView(QWidget* parent) : QTableView(parent) {}

void RecordView::commit_edit() {
    QWidget* editor = indexWidget(currentIndex());
    if (!editor)
        return;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}
