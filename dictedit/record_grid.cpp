/*
 * Stores the grid's cells as GBK bytes in one arena string, with each row recording where its
 * three cells start and how long each is; conversion to and from UTF-16 happens only in data and
 * setData. Construction, loading and clearing all go through start_arena, which leaves the header
 * as row 0, so record rows are 1 to row_count() - 1. An edit writes a whole new copy of the row at
 * the arena's end through replace_row. Each change to rows or cells sets unsaved_, and only load
 * and clear_records reset it.
 */
#include "record_grid.h"

#include "byte_classes.h"
#include "gbk_codec.h"
#include "record_order.h"
#include "text_operations.h"

#include <QColor>

#include <algorithm>
#include <sys/stat.h>

namespace {

// The three header cells, appended byte for byte as row 0 by start_arena.
const char* const header_texts[] = {"\xD0\xF2\xBA\xC5", "\xD3\xA2\xCE\xC4", "\xD6\xD0\xCE\xC4"};

// A soft tint that marks without hiding the text.
const QColor never_matching_tint(255, 221, 187);

QString display_text(std::string_view bytes) {
    // The UTF-16 code units are handed to QString as QChar one for one, so the length carries over
    // unchanged.
    const std::u16string text = decode_gbk(std::string(bytes));
    return QString(reinterpret_cast<const QChar*>(text.data()),
                   static_cast<qsizetype>(text.size()));
}

} // namespace

RecordGrid::RecordGrid(QObject* parent) : QAbstractTableModel(parent) {
    start_arena();
}

std::string_view RecordGrid::cell_view(int row, int column) const {
    if (row < 0 || row >= row_count() || column < 0 || column >= column_total)
        return {};
    const Row& r = rows_[static_cast<size_t>(row)];
    uint64_t offset = r.offset;
    // A cell's start is the row offset plus the lengths of the cells before it: with lengths {3,
    // 5, 4}, column 2 begins 8 bytes after the offset.
    for (int c = 0; c < column; ++c)
        offset += r.length[c];
    return std::string_view(arena_).substr(offset, r.length[column]);
}

std::string RecordGrid::cell(int row, int column) const {
    return std::string(cell_view(row, column));
}

std::vector<int> RecordGrid::rows_by_english() const {
    const std::vector<size_t> order =
        order_by_bytes(static_cast<size_t>(std::max(row_count() - 1, 0)), [this](size_t i) {
            return cell_view(static_cast<int>(i) + 1, english_column);
        });
    std::vector<int> rows;
    rows.reserve(order.size());
    for (const size_t i : order)
        rows.push_back(static_cast<int>(i) + 1);
    return rows;
}

void RecordGrid::append_row(const std::string_view (&cells)[column_total]) {
    Row row;
    row.offset = arena_.size();
    for (int c = 0; c < column_total; ++c) {
        arena_.append(cells[c]);
        row.length[c] = static_cast<uint32_t>(cells[c].size());
    }
    rows_.push_back(row);
}

void RecordGrid::replace_row(int row, const std::string_view (&cells)[column_total]) {
    // The new content may come from the arena itself, which appending can move.
    std::string content;
    Row replacement;
    for (int c = 0; c < column_total; ++c) {
        content.append(cells[c]);
        replacement.length[c] = static_cast<uint32_t>(cells[c].size());
    }
    // The row's old bytes stay in the arena, unreferenced, until start_arena discards it.
    replacement.offset = arena_.size();
    arena_.append(content);
    rows_[static_cast<size_t>(row)] = replacement;
}

void RecordGrid::set_row_count(int count) {
    // A negative count becomes 0; unsaved_ is set only when the count really changes and is never
    // cleared here.
    count = std::max(count, 0);
    unsaved_ = unsaved_ || count != row_count();
    const int current = row_count();
    if (count > current) {
        beginInsertRows(QModelIndex(), current, count - 1);
        // Added rows point at the arena's end with zero lengths, so they read as empty without a
        // byte being written.
        rows_.resize(static_cast<size_t>(count), Row{arena_.size(), {0, 0, 0}});
        endInsertRows();
    } else if (count < current) {
        beginRemoveRows(QModelIndex(), count, current - 1);
        rows_.resize(static_cast<size_t>(count));
        endRemoveRows();
    }
}

void RecordGrid::set_cell(int row, int column, const std::string& value) {
    // An editor closed without a change is no change.
    if (row < 0 || row >= row_count() || column < 0 || column >= column_total ||
        cell_view(row, column) == value)
        return;
    std::string_view cells[column_total];
    for (int c = 0; c < column_total; ++c)
        cells[c] = c == column ? std::string_view(value) : cell_view(row, c);
    replace_row(row, cells);
    unsaved_ = true;
    const QModelIndex changed = index(row, column);
    emit dataChanged(changed, changed);
}

void RecordGrid::delete_row(int row) {
    if (row < 0 || row >= row_count())
        return;
    beginRemoveRows(QModelIndex(), row, row);
    rows_.erase(rows_.begin() + row);
    endRemoveRows();
    unsaved_ = true;
}

void RecordGrid::append_records(std::vector<DictionaryEntry>::const_iterator first,
                                std::vector<DictionaryEntry>::const_iterator last) {
    if (first == last)
        return;
    const int rows = row_count();
    // Numbering continues from the last row's number cell read as a number: if it shows 7, two
    // records get 8 and 9.
    double number = to_number(cell(rows - 1, number_column));
    beginInsertRows(QModelIndex(), rows, rows + static_cast<int>(last - first) - 1);
    for (auto record = first; record != last; ++record) {
        const std::string number_text = to_text(++number);
        append_row({number_text, record->english, record->chinese});
    }
    endInsertRows();
    unsaved_ = true;
}

bool RecordGrid::can_never_match(std::string_view english) {
    return std::any_of(english.begin(), english.end(), is_ascii_upper);
}

void RecordGrid::start_arena() {
    // Swapping with empty objects releases their memory, which clear() would keep.
    std::string().swap(arena_);
    std::vector<Row>().swap(rows_);
    append_row({header_texts[0], header_texts[1], header_texts[2]});
}

void RecordGrid::reserve_for(const std::string& path) {
    // Stays 0 when the file cannot be opened as a table, and the text size stays 0 when stat
    // fails, so a failed estimate only means less reserved.
    long records = 0;
    {
        DictionaryTable table;
        if (table.table_open(path))
            records = table.record_count();
    }
    // The file holds every value in UTF-8, which takes no fewer bytes than GBK for
    // nearly every character; each row number takes at most 10 digits.
    struct stat info {};
    const size_t text_bytes =
        ::stat(path.c_str(), &info) == 0 ? static_cast<size_t>(info.st_size) : 0;
    // For 1000 records in a 50,000-byte file: room for 1001 rows and 60,000 more arena bytes.
    rows_.reserve(static_cast<size_t>(records) + 1);
    arena_.reserve(arena_.size() + text_bytes + static_cast<size_t>(records) * 10);
}

bool RecordGrid::load(const std::string& path, Failure& error) {
    // Views are told of the reset before start_arena throws away the old rows and arena.
    beginResetModel();
    start_arena();
    unsaved_ = false;
    reserve_for(path);
    // Incremented before each use, so the first record is numbered 1.
    long number = 0;
    const bool read = read_dictionary(
        path,
        [&](std::string_view english, std::string_view chinese) {
            const std::string number_text = to_text(static_cast<double>(++number));
            append_row({number_text, english, chinese});
        },
        &error);
    if (!read)
        start_arena();
    endResetModel();
    return read;
}

void RecordGrid::clear_records() {
    beginResetModel();
    start_arena();
    unsaved_ = false;
    endResetModel();
}

int RecordGrid::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : row_count();
}

int RecordGrid::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : column_total;
}

QModelIndex RecordGrid::find_next(const QString& text, Qt::CaseSensitivity cs,
                                  int after_row) const {
    const int records = row_count() - 1;
    if (text.isEmpty() || records < 1)
        return {};
    // The search starts on the row after after_row, goes round and ends on after_row itself: with
    // 3 records and after_row 2 the rows tried are 3, 1, 2, while after_row 0 gives 1, 2, 3.
    const int start = std::clamp(after_row, 0, records);
    for (int step = 1; step <= records; ++step) {
        const int row = (start + step - 1) % records + 1;
        // 英文 is tried before 中文, and the text is compared as decoded for display.
        for (int column : {english_column, chinese_column})
            if (display_text(cell_view(row, column)).contains(text, cs))
                return index(row, column);
    }
    return {};
}

QVariant RecordGrid::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return display_text(cell_view(index.row(), index.column()));
    // The tint and tooltip apply only to 英文 cells of record rows, never the header; any other role
    // gets an empty value.
    const bool never_matches = index.row() > 0 && index.column() == english_column &&
                               can_never_match(cell_view(index.row(), index.column()));
    if (never_matches && role == Qt::BackgroundRole)
        return never_matching_tint;
    if (never_matches && role == Qt::ToolTipRole)
        return QStringLiteral("英文中有大写字母。查找时先把词条转成小写，所以这一行永远不会被用到；"
                              "保存时仍按输入的原样保存。");
    return {};
}

bool RecordGrid::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    // The edited text is encoded back to GBK bytes; set_cell ignores an unchanged value, and the
    // edit still reports success.
    set_cell(index.row(), index.column(), encode_gbk(value.toString().toStdU16String()));
    return true;
}

Qt::ItemFlags RecordGrid::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags shown = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Only the record fields are the user's to type into; the header and the row
    // numbers belong to the grid.
    if (index.row() > 0 && index.column() != number_column)
        return shown | Qt::ItemIsEditable;
    return shown;
}
