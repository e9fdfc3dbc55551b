/*
 * Keeps the model's row 0 pinned above the scrolling records. The grid hides that row itself, and
 * a second, inert table view in the grid's top viewport margin shows it through HeaderRowModel.
 * Column widths and horizontal scrolling are copied from the grid to that view by signal.
 * place_header_row sizes the margin to one default row height whenever the grid is resized, gets a
 * model, or has a row resized.
 */
#include "record_view.h"

#include "header_row_model.h"

#include <QHeaderView>
#include <QScrollBar>

RecordView::RecordView(QWidget* parent) : QTableView(parent), header_row_(new QTableView(this)) {
    // Shows, never takes the keyboard or a click's selection: row 0 is the grid's.
    header_row_->setObjectName(QStringLiteral("标题行"));
    header_row_->setFocusPolicy(Qt::NoFocus);
    header_row_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    header_row_->setSelectionMode(QAbstractItemView::NoSelection);
    header_row_->horizontalHeader()->hide();
    header_row_->verticalHeader()->hide();
    header_row_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    header_row_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    header_row_->setFrameShape(QFrame::NoFrame);
    // Only the new width is copied, so the header row's columns stay lined up with the grid's
    // after each drag.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int width) { header_row_->setColumnWidth(column, width); });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, header_row_->horizontalScrollBar(),
            &QScrollBar::setValue);
    connect(verticalHeader(), &QHeaderView::sectionResized, this, [this] { place_header_row(); });
}

void RecordView::setModel(QAbstractItemModel* model) {
    QTableView::setModel(model);
    // Row 0 is shown above the rows instead, where it stood before any scrolling.
    setRowHidden(0, true);
    // Hiding is redone after a reset or an insertion, so whichever row is then index 0 stays out
    // of the grid.
    connect(model, &QAbstractItemModel::modelReset, this, [this] { setRowHidden(0, true); });
    connect(model, &QAbstractItemModel::rowsInserted, this, [this] { setRowHidden(0, true); });
    header_row_->setModel(new HeaderRowModel(*model, header_row_));
    for (int column = 0; column < model->columnCount(); ++column) {
        header_row_->setColumnWidth(column, columnWidth(column));
        // The header row draws with the grid's per-column delegate, so row 0 looks as it would
        // among the records.
        if (QAbstractItemDelegate* delegate = itemDelegateForColumn(column))
            header_row_->setItemDelegateForColumn(column, delegate);
    }
    place_header_row();
}

void RecordView::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    place_header_row();
}

void RecordView::place_header_row() {
    const int height = verticalHeader()->defaultSectionSize();
    // The margin opens a strip one row high above the viewport, and the header view fills that
    // strip: with 24-pixel rows and a viewport top at y=30, the header lies at y=6 and is 24 high.
    setViewportMargins(0, height, 0, 0);
    const QRect area = viewport()->geometry();
    header_row_->verticalHeader()->setDefaultSectionSize(height);
    header_row_->setGeometry(area.left(), area.top() - height, area.width(), height);
}

void RecordView::commit_edit() {
    QWidget* editor = indexWidget(currentIndex());
    // indexWidget also returns an editor opened on the current cell; with none open there is
    // nothing to commit.
    if (!editor)
        return;
    commitData(editor);
    // The data is committed before the editor closes, since closing alone drops the typed text;
    // NoHint moves to no other cell.
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}
