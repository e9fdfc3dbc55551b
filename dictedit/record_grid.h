#pragma once
// The record grid: the editor's working copy of the dictionary, one row per record
// below a header row. Row 0 holds "序号", "英文", "中文"; row i holds the row number
// shown in column 0, then the record's 英文 and 中文. Every cell is a GBK byte string;
// the view sees UTF-16 through the lossless codec, so no byte is ever lost.
//
// Cells live in one byte arena with three lengths per row, so a million rows cost
// tens of megabytes instead of an object per cell. An edit appends the row's new
// content to the arena; reloading starts a fresh one.

#include "dictionary_table.h"

#include <QAbstractTableModel>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class RecordGrid : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int number_column = 0;
    static constexpr int english_column = 1;
    static constexpr int chinese_column = 2;

    // Starts with the header row alone.
    explicit RecordGrid(QObject* parent = nullptr);

    int row_count() const { return static_cast<int>(rows_.size()); }
    // Adds empty rows or removes rows at the end.
    void set_row_count(int count);
    int column_count() const { return column_total; }
    // The empty text for a cell that holds nothing or lies outside the grid.
    std::string cell(int row, int column) const;
    // The same without a copy, valid until the grid changes.
    std::string_view cell_view(int row, int column) const;
    // The record rows (1 to row count - 1) ordered by 英文 in byte order, rows with
    // equal 英文 in grid order.
    std::vector<int> rows_by_english() const;
    void set_cell(int row, int column, const std::string& value);
    // The rows below move up by one; nothing is renumbered.
    void delete_row(int row);
    // Appends a row for each record, numbered on from the number shown in the last
    // row, as add record numbers a new row.
    void append_records(std::vector<DictionaryEntry>::const_iterator first,
                        std::vector<DictionaryEntry>::const_iterator last);
    // Whether the rows differ from what was last loaded: a row added, deleted,
    // appended or typed into.
    bool has_unsaved_changes() const { return unsaved_; }

    // Whether a 英文 holds a capital letter (A-Z, byte by byte as the lookup
    // lower-cases): such a record is stored as typed but can never be found.
    static bool can_never_match(std::string_view english);

    // Grid loading: replaces the whole grid by the header row and the records of the
    // dictionary file at path, numbered from 1 in table order, read in one pass
    // without a second copy of the table. When the file cannot be read as a
    // dictionary: false with the reason, and the grid holds the header row alone.
    bool load(const std::string& path, Failure& error);
    // The header row alone.
    void clear_records();
    // The first record row after `after_row`, going round past the last row, whose
    // 英文 or 中文 contains the text as shown; its 英文 or 中文 cell, or an invalid
    // index when no row does.
    QModelIndex find_next(const QString& text, Qt::CaseSensitivity cs, int after_row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    static constexpr int column_total = 3;

    // The row's cells stand one after another in the arena from offset.
    struct Row {
        uint64_t offset = 0;
        uint32_t length[column_total] = {0, 0, 0};
    };

    void start_arena();
    // Room for the rows of the dictionary file at path, so that a large arena is
    // not copied again and again as it grows, holding it twice each time.
    void reserve_for(const std::string& path);
    void append_row(const std::string_view (&cells)[column_total]);
    void replace_row(int row, const std::string_view (&cells)[column_total]);

    std::string arena_;
    std::vector<Row> rows_;
    bool unsaved_ = false;
};
