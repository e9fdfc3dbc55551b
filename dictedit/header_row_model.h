#pragma once
// Row 0 of a table model alone, as a model of one row: what the record view keeps in
// sight at the top while its rows scroll. It reads the source at each call, so it
// never holds a copy to fall out of step with.

#include <QAbstractTableModel>

class HeaderRowModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit HeaderRowModel(QAbstractItemModel& source, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QAbstractItemModel& source_;
};
