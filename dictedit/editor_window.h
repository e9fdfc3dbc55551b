#pragma once
// The dictionary editor's window: the record grid over default.edb (in the program's
// directory, or the user's data directory when installed: file_locations.h), the four
// command buttons and the progress bar, at fixed positions.
// The grid is the working copy; only saving and clear all touch the file, and
// default.edb is at every moment either the old dictionary or the new one, whole.

#include "dictionary_snapshot.h"
#include "dictionary_table.h"
#include "dictionary_write_lock.h"
#include "file_locations.h"
#include "prompts.h"
#include "team_sync_panel.h"
#include "three_way_merge.h"

#include <QStringList>
#include <QWidget>

#include <optional>
#include <string>

class FindDialog;
class QAction;
class QProgressBar;
class QPushButton;
class RecordGrid;
class RecordView;

class EditorWindow : public QWidget {
    Q_OBJECT
public:
    // Fills the grid from default.edb where the locations say before returning.
    EditorWindow(Prompts& prompts, FileLocations locations, QWidget* parent = nullptr);

    RecordGrid& grid() { return *grid_; }
    // Created at the first Ctrl+F; nullptr before.
    FindDialog* find_dialog() const { return find_dialog_; }
    std::string dictionary_path() const;
    std::string temporary_path() const;

public slots:
    // Grid loading: the header row and every record of default.edb, numbered from 1.
    // A file that cannot be read as a dictionary, for whatever reason, is reported,
    // the grid then holds the header row alone, and saving or clearing asks before
    // replacing the file.
    void load_grid();
    void add_record();
    void delete_record();
    void clear_all();
    void save();
    // 导入… in the grid's context menu: chooses a file and imports it.
    void import_records();
    // 导出… in the grid's context menu: writes what default.edb holds to a file.
    void export_records();
    // Appends the new records of these files (format by extension) to the grid as
    // unsaved rows and says what was added and skipped; a file that cannot be used
    // is reported and nothing is appended. Files dropped on the grid come here too.
    void import_files(const QStringList& paths);
    // 与团队词典同步… in the grid's context menu: saves the grid's changes first, then
    // syncs default.edb (team_sync_panel.h) and reloads the grid.
    void sync_with_team();
    // The program that syncs: lochelper-cli beside this one unless a test names another.
    void set_sync_program(std::string program) { team_sync_.set_program(std::move(program)); }
    // Ctrl+F: the find dialog; each 查找下一个 moves the cursor to the next row whose
    // 英文 or 中文 holds the text.
    void start_find();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // With rows that are not in default.edb, asks whether to save them first.
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    // What a write puts in the dictionary: the grid's records, or none (清空数据).
    enum class Content { grid, none };
    void offer_lower_case();
    bool write_dictionary(Content content, Failure& error);
    bool write_grid(const DictionaryWriteLock& lock, Failure& error);
    bool merge_changes_on_disk(Content content, std::optional<std::vector<DictionaryEntry>>& merged,
                               Failure& error);
    bool keep_my_change(const SaveConflict& conflict);
    // Runs a command of a button or the menu; running out of memory ends it, not the program.
    void guarded(void (EditorWindow::*command)());
    int cursor_row() const;
    void set_cursor(int row, int column);
    void fit_frame();
    void find_next();
    // True when the grid holds what default.edb holds (or there is none), or the user
    // agrees to replace the file that could not be read; the question says why it
    // could not, `action` what would replace it, and Cancel is the default.
    bool may_replace_dictionary(const QString& action);

    Prompts& prompts_;
    const FileLocations locations_;
    RecordGrid* grid_;
    RecordView* view_;
    QPushButton* add_button_;
    QPushButton* delete_button_;
    QPushButton* clear_button_;
    QPushButton* save_button_;
    QProgressBar* progress_;
    QAction* import_action_;
    QAction* export_action_;
    QAction* find_action_;
    QAction* sync_action_;
    TeamSyncPanel team_sync_;
    FindDialog* find_dialog_ = nullptr;
    // The dialog of 导入… and 导出…: the last file chosen carries over between them.
    FileDialogSettings exchange_dialog_;
    FileDialogSettings export_dialog_;
    DictionarySnapshot snapshot_; // of the dictionary as the grid was loaded
    QString last_export_folder_;
    // Why the last grid loading could not read default.edb; empty when it could.
    std::optional<Failure> unread_;
};
