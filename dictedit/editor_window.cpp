/*
 * A fixed-size editor window for the dictionary file. A RecordGrid model whose row 0 is the header
 * is shown in a RecordView, with buttons on the right and import, export, find and team sync in
 * the grid's context menu. Every command goes through guarded. The grid is loaded at start and
 * after each write, and snapshot_, stamped at load, lets a save notice what another program wrote
 * and offer to merge it. Every write goes through write_dictionary: questions first, then
 * DictionaryWriteLock, then the grid's rows streamed into the file sorted by English. unread_
 * marks a file that could not be read, so replacing it needs the user's consent.
 */
#include "editor_window.h"

#include "busy_cursor.h"
#include "byte_classes.h"
#include "command_guard.h"
#include "dictionary_exchange.h"
#include "dictionary_lookup.h"
#include "exchange_format.h"
#include "file_operations.h"
#include "find_dialog.h"
#include "gbk_codec.h"
#include "number_cell_delegate.h"
#include "prompts.h"
#include "record_grid.h"
#include "record_view.h"
#include "text_operations.h"
#include "window_frame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QWindow>

#include <unordered_set>

namespace {

// Shared by setFixedSize and fit_frame so both use the same size.
const QSize window_size(557, 350);

QString from_utf8(const std::string& text) {
    return QString::fromStdString(text);
}

// Dictionary text is held as GBK bytes and is decoded to UTF-16 for Qt.
QString from_gbk(const std::string& bytes) {
    return QString::fromStdU16String(decode_gbk(bytes));
}

// Library errors usually name the path already; make sure the user always sees it.
QString shown(const Failure& failure) {
    return from_utf8(failure.message());
}

// All buttons stand in one column at x 464, each 80×24, at the given top.
QPushButton* make_button(QWidget* parent, const char* name, const char* caption, int top,
                         const char* tip) {
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QString::fromUtf8(name));
    button->setToolTip(QString::fromUtf8(tip));
    button->setGeometry(464, top, 80, 24);
    button->setAutoDefault(false);
    return button;
}

// "词典文件（*.tsv *.csv ...）|*.tsv *.csv ...|制表符分隔文本|*.tsv *.tab|...": all
// the formats first, then each one, from the registry the command line uses too.
QString exchange_filter(bool writable_only) {
    QStringList all;
    QStringList each;
    for (const ExchangeFormat* format : exchange_formats()) {
        // Export passes true, so formats that can only be read are not offered for saving.
        if (writable_only && !format->can_write())
            continue;
        QStringList patterns;
        for (const std::string& extension : format->extensions())
            patterns << QStringLiteral("*.") + QString::fromStdString(extension);
        all << patterns;
        each << from_utf8(format->description()) << patterns.join(u' ');
    }
    return QStringLiteral("词典文件|") + all.join(u' ') + u'|' + each.join(u'|');
}

// Only URLs naming local files count. Null data gives an empty list, which the drag handling
// treats as a drag that is not for this window.
QStringList local_files(const QMimeData* data) {
    QStringList paths;
    if (data)
        for (const QUrl& url : data->urls())
            if (url.isLocalFile())
                paths << url.toLocalFile();
    return paths;
}

// "没有译文 2 条，含有换行 1 条" for the skip counts that are not zero.
QString skipped_text(const MergeSummary& summary) {
    QStringList parts;
    // Walks every SkipReason by index; the if-initializer drops the zero counts.
    for (int i = 0; i < skip_reason_count; ++i)
        if (const long count = summary.skipped[static_cast<size_t>(i)])
            parts << from_utf8(skip_reason_chinese(static_cast<SkipReason>(i))) +
                         QStringLiteral(" %1 条").arg(count);
    return parts.join(QStringLiteral("，"));
}

// Repeated and conflicting terms are reported as one count. Conflicts counted beyond those listed
// are summed in a last line.
QString import_report(const MergeSummary& summary) {
    QString text = QStringLiteral("已在表格末尾添加 %1 条记录，尚未保存；请检查后按“保存更改”。\n"
                                  "词典中已有的词条 %2 条")
                       .arg(summary.added)
                       .arg(summary.already);
    if (summary.repeated + summary.conflicting > 0)
        text += QStringLiteral("，文件中重复的词条 %1 条(保留第一个译文)")
                    .arg(summary.repeated + summary.conflicting);
    text += QStringLiteral("，跳过 %1 条").arg(summary.skipped_total());
    const QString reasons = skipped_text(summary);
    text = reasons.isEmpty() ? text + u'。' : text + QStringLiteral("(") + reasons + u')' + u'。';
    for (const auto& [file, encoding] : summary.encodings)
        text += QStringLiteral("\n") + QFileInfo(QString::fromStdString(file)).fileName() +
                QStringLiteral(" 按 ") + QString::fromStdString(encoding) +
                QStringLiteral(" 编码读取。");
    for (const auto& [file, line] : summary.invalid_lines)
        text += QStringLiteral("\n") + QFileInfo(QString::fromStdString(file)).fileName() +
                QStringLiteral(" 第 %1 行含有不合 UTF-8 编码的字节，已跳过。").arg(line);
    if (!summary.conflicts.empty())
        text += QStringLiteral("\n译文不同而跳过的词条（英文：保留的中文 / 跳过的中文）：");
    for (const MergeConflict& conflict : summary.conflicts)
        text += QStringLiteral("\n  ") + from_gbk(conflict.english) + QStringLiteral("：") +
                from_gbk(conflict.kept_chinese) + QStringLiteral(" / ") +
                from_gbk(conflict.skipped_chinese);
    // For example, conflicting 12 with 10 listed adds "…另有 2 条".
    if (summary.conflicting > static_cast<long>(summary.conflicts.size()))
        text += QStringLiteral("\n  …另有 %1 条")
                    .arg(summary.conflicting - static_cast<long>(summary.conflicts.size()));
    return text;
}

} // namespace

// Every child is created in the initializer list. team_sync_ gets the address file and
// lochelper-cli beside the program. load_grid runs last, once the view, columns and delegate
// exist.
EditorWindow::EditorWindow(Prompts& prompts, FileLocations locations, QWidget* parent)
    : QWidget(parent), prompts_(prompts), locations_(std::move(locations)),
      grid_(new RecordGrid(this)), view_(new RecordView(this)),
      add_button_(
          make_button(this, "添加记录", "添加记录(&a)", 40, "在表格末尾添加一个空行 (Alt+A)")),
      delete_button_(make_button(this, "删除记录", "删除记录(&d)", 72,
                                 "删除光标所在的行，保存后才写入词典 (Alt+D)")),
      clear_button_(make_button(this, "清空数据", "清空数据(K)", 152,
                                "询问后立即清空词典中的所有记录，不能恢复")),
      save_button_(make_button(this, "保存", "保存更改(&s)", 248,
                               "把表格中的记录按英文排序保存到词典 (Ctrl+S, Alt+S)")),
      progress_(new QProgressBar(this)), import_action_(new QAction(QStringLiteral("导入…"), this)),
      export_action_(new QAction(QStringLiteral("导出…"), this)),
      find_action_(new QAction(QStringLiteral("查找…"), this)),
      sync_action_(new QAction(QStringLiteral("与团队词典同步…"), this)),
      team_sync_(prompts, this, locations_.team_address_path(),
                 program_directory() + "/lochelper-cli") {
    setWindowTitle(QStringLiteral("Lexiro 数据库编辑器"));
    move(50, 50);
    setFixedSize(window_size);

    view_->setObjectName(QStringLiteral("记录网格"));
    view_->setGeometry(16, 16, 440, 280);
    // Row 0 of the grid is the header row, so the view's own headers stay hidden.
    view_->horizontalHeader()->hide();
    view_->verticalHeader()->hide();
    // Fixed row heights keep a million rows cheap to lay out and scroll.
    view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Row height is the font height plus 6 pixels.
    view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 6);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    // AnyKeyPressed lets typing on a cell start editing it.
    view_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    view_->setItemDelegateForColumn(RecordGrid::number_column, new NumberCellDelegate(view_));
    view_->setModel(grid_);

    // The layout stays fixed, so exchange lives in the grid's context menu and in
    // files dropped on it.
    import_action_->setObjectName(QStringLiteral("导入"));
    export_action_->setObjectName(QStringLiteral("导出"));
    view_->setContextMenuPolicy(Qt::ActionsContextMenu);
    view_->addAction(import_action_);
    view_->addAction(export_action_);
    // In the menu so the key can be discovered; the key works anywhere in the window.
    find_action_->setObjectName(QStringLiteral("查找"));
    find_action_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    view_->addAction(find_action_);
    sync_action_->setObjectName(QStringLiteral("与团队词典同步"));
    view_->addAction(sync_action_);
    view_->setAcceptDrops(true);
    view_->viewport()->setAcceptDrops(true);
    // Drops on the grid are handled in eventFilter, which watches this viewport.
    view_->viewport()->installEventFilter(this);

    progress_->setObjectName(QStringLiteral("进度条"));
    progress_->setGeometry(16, 304, 440, 16);
    progress_->setTextVisible(false);
    progress_->setRange(0, 100);
    progress_->setValue(0);

    // Each command is wrapped by guarded, so every one passes through run_command.
    connect(add_button_, &QPushButton::clicked, this,
            [this] { guarded(&EditorWindow::add_record); });
    connect(delete_button_, &QPushButton::clicked, this,
            [this] { guarded(&EditorWindow::delete_record); });
    connect(clear_button_, &QPushButton::clicked, this,
            [this] { guarded(&EditorWindow::clear_all); });
    connect(save_button_, &QPushButton::clicked, this, [this] { guarded(&EditorWindow::save); });
    connect(import_action_, &QAction::triggered, this,
            [this] { guarded(&EditorWindow::import_records); });
    connect(export_action_, &QAction::triggered, this,
            [this] { guarded(&EditorWindow::export_records); });
    connect(find_action_, &QAction::triggered, this,
            [this] { guarded(&EditorWindow::start_find); });
    connect(sync_action_, &QAction::triggered, this,
            [this] { guarded(&EditorWindow::sync_with_team); });
    // The shortcut belongs to the window, so Ctrl+S saves wherever the focus is.
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this), &QShortcut::activated, this,
            [this] { guarded(&EditorWindow::save); });

    load_grid();
}

// Saves first, like any write. team_sync_ then runs with the dictionary path and calls load_grid
// through the callback to reload.
void EditorWindow::sync_with_team() {
    view_->commit_edit();
    if (grid_->has_unsaved_changes()) {
        if (!prompts_.ask_ok_cancel(this,
                                    QStringLiteral("同步前要先保存表格中的更改。保存并同步吗？")))
            return;
        save();
        // A refused or failed save leaves changes unsaved, and the sync does not start.
        if (grid_->has_unsaved_changes())
            return;
    }
    team_sync_.sync(dictionary_path(), [this] { load_grid(); });
}

// The member pointer is called inside run_command, which also receives this window and prompts_.
void EditorWindow::guarded(void (EditorWindow::*command)()) {
    run_command(this, prompts_, [&] { (this->*command)(); });
}

void EditorWindow::start_find() {
    // Created and connected once, so repeated Ctrl+F does not connect find_next twice.
    if (!find_dialog_) {
        find_dialog_ = new FindDialog(FindDialog::Kind::find, this);
        connect(find_dialog_, &FindDialog::find_next_requested, this, &EditorWindow::find_next);
    }
    const QModelIndex current = view_->currentIndex();
    // Only a data cell seeds the search; the header row and the number column give an empty seed.
    const QString seed =
        current.isValid() && current.row() > 0 && current.column() != RecordGrid::number_column
            ? current.data().toString()
            : QString();
    find_dialog_->start_find(seed);
}

void EditorWindow::find_next() {
    const QString text = find_dialog_->find_text();
    // The search starts after cursor_row(), which is -1 when no cell is current.
    const QModelIndex found =
        grid_->find_next(text, find_dialog_->case_sensitivity(), cursor_row());
    if (!found.isValid()) {
        find_dialog_->show_result(QStringLiteral("找不到“") + text + QStringLiteral("”"));
        return;
    }
    find_dialog_->show_result(QString());
    set_cursor(found.row(), found.column());
}

std::string EditorWindow::dictionary_path() const {
    return locations_.dictionary_path();
}

std::string EditorWindow::temporary_path() const {
    return temporary_dictionary_path(dictionary_path());
}

int EditorWindow::cursor_row() const {
    const QModelIndex current = view_->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void EditorWindow::set_cursor(int row, int column) {
    const QModelIndex cell = grid_->index(row, column);
    view_->setCurrentIndex(cell);
    view_->scrollTo(cell);
}

// Loads the file into the grid, or empties the grid if there is no file. It records in unread_
// whether loading failed and snapshots the loaded records for later change detection.
void EditorWindow::load_grid() {
    const std::string path = dictionary_path();
    // Stamped before reading: a write that lands while the grid loads counts as a
    // change since loading, and the next save merges it.
    const DictionarySnapshot::Stamp before = DictionarySnapshot::stamp_of(path);
    Failure error;
    // A missing file is a dictionary not yet saved, not a fault.
    bool readable = true;
    if (file_exists(path))
        readable = grid_->load(path, error);
    else
        grid_->clear_records();
    view_->setColumnWidth(RecordGrid::number_column, 30);
    view_->setColumnWidth(RecordGrid::english_column, 200);
    view_->setColumnWidth(RecordGrid::chinese_column, 200);
    // A set unread_ makes later writes ask before replacing the file and skip merging with it.
    unread_ = readable ? std::nullopt : std::optional<Failure>(error);
    const RecordGrid& grid = *grid_;
    // Record i is grid row i + 1 because row 0 is the header. For example, a row_count of 5 gives
    // 4 records from rows 1 to 4.
    snapshot_.take(before, static_cast<size_t>(grid.row_count() - 1), [&grid](size_t i) {
        const int row = static_cast<int>(i) + 1;
        return DictionaryRecordView{grid.cell_view(row, RecordGrid::english_column),
                                    grid.cell_view(row, RecordGrid::chinese_column)};
    });
    if (!readable)
        prompts_.warn(this,
                      QStringLiteral("无法把这个文件读作词典，表格中只显示表头:\n") + shown(error));
}

void EditorWindow::add_record() {
    // Commits an open cell editor first, so its text is in the grid before rows change.
    view_->commit_edit();
    const int rows = grid_->row_count();
    grid_->set_row_count(rows + 1);
    // The new row's number is one past the previous last row's. With a header and 3 records
    // numbered 1 to 3, rows is 4 and the new row 4 gets 4.
    const double number = to_number(grid_->cell(rows - 1, RecordGrid::number_column)) + 1;
    grid_->set_cell(rows, RecordGrid::number_column, to_text(number));
    set_cursor(rows, RecordGrid::english_column);
    // The user types the new entry next, not into the button just pressed.
    view_->setFocus();
}

void EditorWindow::delete_record() {
    view_->commit_edit();
    // The header row is never deleted: saving reads the records from row 1 on.
    const int row = cursor_row();
    if (row <= 0)
        return;
    grid_->delete_row(row);
}

// Asks twice, first for the irreversible clear and then about an unreadable file, before writing
// empty content.
void EditorWindow::clear_all() {
    view_->commit_edit();
    if (!prompts_.ask_ok_cancel(this,
                                QStringLiteral("确实要清空所有数据吗?\r\n\r\n"
                                               "清空数据后不能恢复,请慎重使用这个功能."),
                                QMessageBox::Warning, true))
        return;
    if (!may_replace_dictionary(QStringLiteral("要用一个空词典替换它吗?")))
        return;
    Failure error;
    const bool cleared = write_dictionary(Content::none, error);
    // An empty reason means the user cancelled inside write_dictionary, so nothing is reloaded or
    // shown.
    if (!cleared && error.reason.empty())
        return;
    // Reloaded on failure too, so the grid matches the unchanged file.
    load_grid();
    if (!cleared)
        prompts_.warn(this, QStringLiteral("清空数据失败，词典文件没有改变:\n") + shown(error));
}

// Success reloads the grid, so the snapshot and the unsaved state match what was just written.
void EditorWindow::save() {
    view_->commit_edit();
    if (!may_replace_dictionary(QStringLiteral("要用表格中的记录替换它吗?")))
        return;
    offer_lower_case();
    Failure error;
    if (write_dictionary(Content::grid, error)) {
        load_grid();
        return;
    }
    // The grid keeps the user's rows so that nothing typed is lost.
    if (!error.reason.empty())
        prompts_.warn(this, QStringLiteral("保存失败，词典文件没有改变，表格中的记录仍然保留:\n") +
                                shown(error));
}

// Every question comes before the write lock, so a command-line writer never waits
// on one; under the lock the file must still be what the questions were about, else
// they are asked again about what it is now. False with error empty when the user
// cancels.
bool EditorWindow::write_dictionary(Content content, Failure& error) {
    const std::string path = dictionary_path();
    // Each pass asks its questions against stamp seen. If the stamp differs once the lock is held,
    // the pass is discarded and repeated about the file as it is now.
    for (;;) {
        const DictionarySnapshot::Stamp seen = DictionarySnapshot::stamp_of(path);
        std::optional<std::vector<DictionaryEntry>> merged;
        if (!merge_changes_on_disk(content, merged, error))
            return false;
        DictionaryWriteLock lock;
        if (!lock.acquire(path, &error))
            return false;
        if (!(DictionarySnapshot::stamp_of(path) == seen))
            continue;
        // Merged records replace the grid's contents, so the written file and the reloaded grid
        // both hold the merge.
        if (merged) {
            grid_->clear_records();
            grid_->append_records(merged->cbegin(), merged->cend());
        } else if (content == Content::none) {
            // With no file, clearing has nothing to remove and returns true without creating one.
            if (!file_exists(path))
                return true;
            grid_->clear_records();
        }
        return write_grid(lock, error);
    }
}

// The records go straight from the grid's cells into the file, in order, so a
// large dictionary is never held a second time.
bool EditorWindow::write_grid(const DictionaryWriteLock& lock, Failure& error) {
    // rows_by_english gives the write order, and the progress bar moves every 4096 records and at
    // the last. For example, 10000 records set it to 4096, 8192 and then 10000.
    BusyCursor busy;
    const std::vector<int> order = grid_->rows_by_english();
    const int records = static_cast<int>(order.size());
    // A bar whose maximum equals its minimum would spin as if busy forever.
    progress_->setRange(0, std::max(records, 1));
    const bool written = write_dictionary_file(
        lock, dictionary_path(),
        DictionaryRecords{order.size(),
                          [&](size_t i) {
                              // stored counts from 1, so the last record equals records.
                              const int stored = static_cast<int>(i) + 1;
                              if (stored % 4096 == 0 || stored == records)
                                  progress_->setValue(stored);
                              return DictionaryRecordView{
                                  grid_->cell_view(order[i], RecordGrid::english_column),
                                  grid_->cell_view(order[i], RecordGrid::chinese_column)};
                          }},
        &error);
    // Reset so an idle bar shows empty.
    progress_->setValue(0);
    return written;
}

// Another program (an import or a harvest from the command line) may have written
// the dictionary since the grid was loaded; writing over it would drop what it
// wrote without a word. False when the user cancels (error empty) or the file cannot
// be read; else `merged` holds what to write instead of `content` when the user
// merges, and nothing when the file is unchanged or the user overwrites it.
bool EditorWindow::merge_changes_on_disk(Content content,
                                         std::optional<std::vector<DictionaryEntry>>& merged,
                                         Failure& error) {
    const std::string path = dictionary_path();
    // No question is asked when the file was unreadable or unchanged since loading; then merged
    // stays empty and content is written as it is.
    if (unread_ || !snapshot_.changed_since(path))
        return true;
    std::vector<DictionaryEntry> now;
    // A file that vanished counts as empty, so all of its records show as disappeared.
    if (file_exists(path) && !load_dictionary(path, now, &error))
        return false;
    const FileChanges changes = changes_since(snapshot_, now);
    // Cancel returns false with error empty. 覆盖 returns true without merged, so the content
    // overwrites the file. 合并后保存 goes on to merge.
    switch (prompts_.ask_save_discard_cancel(
        this,
        QStringLiteral("词典在打开后已被其他程序修改：多了 %1 条记录，少了 %2 条记录。")
            .arg(changes.appeared)
            .arg(changes.disappeared),
        QStringLiteral("合并后保存"), QStringLiteral("覆盖"), true)) {
    case SaveChoice::cancel:
        return false;
    case SaveChoice::discard:
        return true;
    case SaveChoice::save:
        break;
    }
    std::vector<DictionaryEntry> mine;
    // For Content::none, mine stays empty, so the merge combines the file's changes with an empty
    // table.
    if (content == Content::grid) {
        mine.reserve(static_cast<size_t>(grid_->row_count()));
        for (int row = 1; row < grid_->row_count(); ++row)
            mine.push_back({grid_->cell(row, RecordGrid::english_column),
                            grid_->cell(row, RecordGrid::chinese_column)});
    }
    // keep_my_change decides each record that both sides changed.
    merged = merge_changes(snapshot_, mine, std::move(now), [this](const SaveConflict& conflict) {
        return keep_my_change(conflict);
    });
    return true;
}

// Asked for a record changed here that the other program changed or deleted too;
// the file's version is the default.
bool EditorWindow::keep_my_change(const SaveConflict& conflict) {
    // A null theirs means the other program deleted the record.
    const QString theirs =
        conflict.theirs ? QStringLiteral("文件里现在是“%1”").arg(from_gbk(conflict.theirs->chinese))
                        : QStringLiteral("文件里已删除这条记录");
    return prompts_.ask_two_answers(
        this,
        QStringLiteral("“%1”在这里改成了“%2”，而%3。")
            .arg(from_gbk(conflict.mine.english), from_gbk(conflict.mine.chinese), theirs),
        QStringLiteral("保留我的"), QStringLiteral("采用文件里的"), true);
}

// The lookup lower-cases the term it asks for, so a 英文 with a capital letter is
// never found; offered once per save, kept as typed if the user says so.
void EditorWindow::offer_lower_case() {
    // Only rows from 1 on are checked, so the header row is never offered for lowering.
    std::vector<int> rows;
    for (int row = 1; row < grid_->row_count(); ++row) {
        const std::string_view english = grid_->cell_view(row, RecordGrid::english_column);
        if (std::any_of(english.begin(), english.end(), is_ascii_upper))
            rows.push_back(row);
    }
    if (rows.empty() ||
        !prompts_.ask_two_answers(
            this,
            QStringLiteral("有 %1 条英文含大写字母，查词时找不到。要改成小写吗？").arg(rows.size()),
            QStringLiteral("改成小写"), QStringLiteral("保持原样"), false))
        return;
    for (const int row : rows)
        grid_->set_cell(row, RecordGrid::english_column,
                        to_lower(grid_->cell(row, RecordGrid::english_column)));
}

void EditorWindow::import_records() {
    exchange_dialog_.type = FileDialogSettings::Type::open;
    exchange_dialog_.filter = exchange_filter(false);
    if (prompts_.choose_file(this, exchange_dialog_))
        import_files({exchange_dialog_.file_name});
}

// The grid's records seed a RecordMerge, which appends the new terms from each file. Only records
// from first_added on reach the grid.
void EditorWindow::import_files(const QStringList& paths) {
    view_->commit_edit();
    std::vector<DictionaryEntry> records;
    const int rows = grid_->row_count();
    records.reserve(static_cast<size_t>(rows));
    for (int i = 1; i < rows; ++i)
        records.push_back({grid_->cell(i, RecordGrid::english_column),
                           grid_->cell(i, RecordGrid::chinese_column)});
    RecordMerge merge(records);
    BusyCursor busy;
    for (const QString& path : paths) {
        Failure error;
        // The first failing file returns before anything is appended, so the grid stays unchanged
        // even if earlier files already merged.
        if (!import_file(path.toStdString(), merge, error)) {
            busy.restore();
            prompts_.warn(this, QStringLiteral("导入失败，表格没有改变:\n") + shown(error));
            return;
        }
    }
    const auto first_added = records.cbegin() + static_cast<long>(merge.first_added());
    grid_->append_records(first_added, records.cend());
    // rows is the old row count, which is the index of the first appended row.
    if (merge.summary().added > 0)
        set_cursor(rows, RecordGrid::english_column);
    busy.restore();
    prompts_.inform(this, import_report(merge.summary()));
}

void EditorWindow::export_records() {
    // Never an imported file's name by default: an export over it would replace the
    // translator's source glossary.
    export_dialog_.type = FileDialogSettings::Type::save;
    export_dialog_.title = QStringLiteral("导出词典");
    export_dialog_.filter = exchange_filter(true);
    export_dialog_.file_name = last_export_folder_.isEmpty()
                                   ? QStringLiteral("default.tsv")
                                   : last_export_folder_ + QStringLiteral("/default.tsv");
    // Repeats until the chosen name is new or replacing it is confirmed; cancelling the dialog
    // ends the export.
    for (;;) {
        if (!prompts_.choose_file(this, export_dialog_))
            return;
        if (!file_exists(export_dialog_.file_name.toStdString()) ||
            prompts_.ask_two_answers(this,
                                     QStringLiteral("“") +
                                         QFileInfo(export_dialog_.file_name).fileName() +
                                         QStringLiteral("”已存在，要替换它吗？"),
                                     QStringLiteral("是"), QStringLiteral("否"), true))
            break;
    }
    // The folder becomes the next export's default.
    last_export_folder_ = QFileInfo(export_dialog_.file_name).absolutePath();
    const std::string file = export_dialog_.file_name.toStdString();
    const std::string path = dictionary_path();
    // The export reads the file, not the grid, so rows not yet saved are not exported.
    if (!file_exists(path)) {
        prompts_.warn(this, from_utf8(path + ": " + missing_dictionary_message));
        return;
    }
    BusyCursor busy;
    Failure error;
    ExportSummary summary;
    if (!export_dictionary(path, file, summary, error)) {
        busy.restore();
        prompts_.warn(this, QStringLiteral("导出失败:\n") + shown(error));
        return;
    }
    busy.restore();
    QString text = QStringLiteral("已把 default.edb 中的 %1 条记录导出到:\n").arg(summary.written) +
                   from_utf8(file);
    if (summary.left_out > 0)
        text += QStringLiteral("\n%1 条记录含有制表符或换行，这种格式无法保存，没有导出。")
                    .arg(summary.left_out);
    prompts_.inform(this, text);
}

// Only the viewport's drag and drop events are taken. Returning false for drags with no local
// files lets Qt handle them as usual.
bool EditorWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched != view_->viewport())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both event types.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (local_files(drag->mimeData()).isEmpty())
            return false;
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QStringList paths = local_files(drop->mimeData());
        if (paths.isEmpty())
            return false;
        drop->acceptProposedAction();
        import_files(paths);
        return true;
    }
    default:
        return QWidget::eventFilter(watched, event);
    }
}

bool EditorWindow::may_replace_dictionary(const QString& action) {
    const std::string path = dictionary_path();
    // The reason comes from unread_ when loading failed; otherwise it comes from opening the file
    // as a table now.
    Failure reason = unread_.value_or(Failure{});
    if (!unread_) {
        // A missing file or one that opens as a table may be replaced without asking.
        if (!file_exists(path))
            return true;
        DictionaryTable table;
        if (table.table_open(path))
            return true;
        reason = table.failure();
    }
    return prompts_.ask_ok_cancel(this,
                                  QStringLiteral("这个文件不能作为词典读取:\n") + shown(reason) +
                                      QStringLiteral("\n\n") + action,
                                  QMessageBox::Warning, true);
}

void EditorWindow::closeEvent(QCloseEvent* event) {
    view_->commit_edit();
    // Closing asks only when the grid holds unsaved changes.
    if (grid_->has_unsaved_changes()) {
        switch (prompts_.ask_save_discard_cancel(
            this, QStringLiteral("词典有未保存的更改，要保存吗？"))) {
        case SaveChoice::save:
            save();
            // A save that failed or was refused keeps the rows, and the window with them.
            if (grid_->has_unsaved_changes()) {
                event->ignore();
                return;
            }
            break;
        case SaveChoice::discard:
            break;
        case SaveChoice::cancel:
            event->ignore();
            return;
        }
    }
    QWidget::closeEvent(event);
}

// Showing and moving both refit the window to its frame at the fixed size.
void EditorWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    fit_frame();
}

void EditorWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    fit_frame();
}

void EditorWindow::fit_frame() {
    fit_to_frame(*this, window_size);
}
