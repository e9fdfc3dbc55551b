/*
 * Presents the source's row 0 as a one-row table, answering each call from the source and relaying
 * its row-0 changes and resets to its own views.
 */
#include "header_row_model.h"

HeaderRowModel::HeaderRowModel(QAbstractItemModel& source, QObject* parent)
    : QAbstractTableModel(parent), source_(source) {
    connect(&source_, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& top_left) {
        // A change range starting at row 0 covers the header, so the whole row is reported without
        // looking at the range's width.
        if (top_left.row() == 0)
            emit dataChanged(index(0, 0), index(0, columnCount() - 1));
    });
    connect(&source_, &QAbstractItemModel::modelReset, this, [this] {
        beginResetModel();
        endResetModel();
    });
}

int HeaderRowModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || source_.rowCount() == 0 ? 0 : 1;
}

int HeaderRowModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : source_.columnCount();
}

QVariant HeaderRowModel::data(const QModelIndex& index, int role) const {
    return source_.data(source_.index(0, index.column()), role);
}
