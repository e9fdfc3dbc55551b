#pragma once
// The helper's one window: the editor pane, the command buttons and the progress
// bar, at the fixed places of the layout. Each button runs one command to the end
// on the GUI thread; the window only reads its widgets, calls the passes and file
// operations, and writes the widgets back.

#include "content_session.h"
#include "dictionary_snapshot.h"
#include "failure.h"
#include "file_encoding.h"
#include "file_locations.h"
#include "glossary_hints.h"
#include "kept_names.h"
#include "line_origins.h"
#include "line_pass.h"
#include "pass_registry.h"
#include "previous_release.h"
#include "prompts.h"
#include "reuse_pass.h"

#include <QFutureWatcher>
#include <QKeySequence>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class CheckDialog;
class FindDialog;
class HintsDialog;
class LayoutHighlighter;
class ReviewDialog;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

class MainWindow : public QWidget {
    Q_OBJECT
public:
    // locations: where readme.txt and default.edb are found.
    MainWindow(Prompts& prompts, FileLocations locations, QWidget* parent = nullptr);

    QPlainTextEdit* editor() const { return editor_; }
    QProgressBar* progress_bar() const { return progress_bar_; }
    bool help_view() const { return session_->help_view(); }
    const ContentHistory& history() const { return session_->history(); }
    const FileDialogSettings& file_dialog() const { return file_dialog_; }
    CheckDialog* check_dialog() const { return check_dialog_; }
    // Created at the first Ctrl+F or Ctrl+H; nullptr before.
    FindDialog* find_dialog() const { return find_dialog_; }

    void open_file();
    // Opens the file at the path as 打开文件 does once a file is chosen.
    void open_path(const QString& path);
    void save_file();
    void show_help();
    void exit_program();
    // The line pass of that name (pass_registry.h), as its button, menu entry or key
    // runs it: one undo step. 沿用旧译 asks for the previous release's English and
    // Chinese files first and lists the lines left to review beside the window.
    void run_pass_command(std::string_view name);
    // 检查… in the editor's context menu: asks for the English source (or none),
    // checks the editor's content and lists the problems; changes nothing.
    void check_editor_content();
    // F8 and Shift+F8: the cursor to the start of the value of the next (previous)
    // translation line still untranslated, going round; says so when none is left.
    void next_untranslated();
    void previous_untranslated();
    // 统计…: how far the translation of the three-line layout has come.
    void show_progress();
    // Ctrl+G: the 词典提示 window beside this one, opened or closed.
    void toggle_hints();
    HintsDialog* hints_dialog() const { return hints_dialog_; }
    LayoutHighlighter* highlighter() const { return highlighter_; }
    // Created at the first 沿用旧译…; nullptr before.
    ReviewDialog* review_dialog() const { return review_dialog_; }
    // Ctrl+F and Ctrl+H: the find and replace dialog, seeded with the selection.
    void start_find();
    void start_replace();

protected:
    // Closing from the frame asks first when the content changed since it was last
    // opened, saved or replaced by the help.
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    using Pass = std::function<std::string(const std::string&, PassProgress&)>;
    void run_registered_pass(const PassInfo& info);
    // The content a pass works on; nothing when there is none, when the pass needs the
    // three-line layout and the content is not in it (the user is told), or when
    // 转成单行 would lose translations and the user keeps them.
    std::optional<std::string> content_for_pass(const PassInfo& info);
    // The previous release's files, chosen and read, made into `previous`; false when
    // a dialog was cancelled or a file could not be read (the user is told).
    bool read_previous_release(std::optional<PreviousRelease>& previous);
    void show_review(const ReuseReport& report);
    // A pass with `new_layout` lays the content out anew: every line becomes the passes'.
    void run_pass_on(std::string content, const Pass& pass, bool new_layout = false);
    // Puts bytes into the editor, coloured when they are a three-line layout.
    void put_in_editor(const std::string& bytes);
    // Reads the file into the editor as one step; warns and changes nothing when it
    // cannot be read.
    void read_into_editor(const QString& path, ContentMarks before);
    // The bytes of a file just read become the content, as one step; a file with
    // bare LF line ends is offered its conversion as a step of its own.
    void open_bytes(std::string bytes, ContentMarks before);
    void show_editor_menu(const QPoint& position);
    using Command = std::function<void()>;
    QPushButton* add_button(const QString& name, int top, const Command& command,
                            const QString& tip, const QKeySequence& shortcut = {});
    void add_shortcut(const QKeySequence& shortcut, const Command& command);
    void add_pass_commands();
    // A command from a button or a key, through the guard that keeps the content
    // when memory runs out.
    void run_guarded(const Command& command);
    // The member function as a command of this window.
    Command command(void (MainWindow::*member)()) {
        return [this, member] { (this->*member)(); };
    }
    // The check of the content against check_source_, listed beside the window.
    void run_check();
    // Reads a file chosen in a dialog; warns with the path and the reason on failure.
    // The file read in its own encoding, LF or CR LF lines alike; `encoding`, when
    // given, is what was found. Nothing when the dialog is cancelled or the file
    // cannot be read (the user is told).
    std::optional<std::string> read_chosen_file(FileDialogSettings& dialog, const QString& title,
                                                FileEncoding* encoding = nullptr);
    bool read_language_file(const QString& path, std::string& bytes, Failure& error,
                            FileEncoding* encoding = nullptr);
    // 编码: the encoding and line ends 保存文件 writes, shown and chosen.
    void add_encoding_menu(QMenu& menu);
    // 采用建议: the reviewed entry's translation line keeps its key part and takes
    // the suggestion; refused when the content holds the entry no more.
    void take_suggestion(const ReviewLine& review);
    void show_line(long line);
    // The cursor after the "=" of the line (from 1), at its start without one.
    void put_cursor_at_value(long line);
    void go_to_untranslated(bool forward);
    // The kept names, read again only when their file changed.
    const KeptNames& kept_names() const;
    // 保留这个词: the name added to 保留词.txt beside the dictionary, unless it is kept.
    void keep_name(const QString& name);
    // The hints for the source line of the group the cursor is in. The dictionary is
    // read at the first hints, and read again off the window's thread when it changed
    // on disk: the hints follow once it is in.
    void update_hints();
    void reload_hints_dictionary(const std::string& path);
    // Alt+1 ... Alt+9: the Chinese of that hint at the cursor, as typing is.
    void insert_hint(int number);
    FindDialog& find_dialog_in_use();
    void find_next();
    void replace_one();
    void replace_all();

    Prompts& prompts_;
    const FileLocations locations_;
    FileDialogSettings file_dialog_;
    // The source file is chosen apart, so 保存文件 never offers the English file's name.
    FileDialogSettings source_dialog_;
    // The English file the last check compared with, for 重新检查; none to check alone.
    std::optional<QString> check_source_;
    // The previous release's files, chosen apart for the same reason.
    FileDialogSettings old_source_dialog_;
    FileDialogSettings old_translation_dialog_;
    CheckDialog* check_dialog_ = nullptr;
    ReviewDialog* review_dialog_ = nullptr;
    HintsDialog* hints_dialog_ = nullptr;
    LayoutHighlighter* highlighter_;
    std::shared_ptr<const DictionaryIndex> hints_index_;
    DictionarySnapshot hints_dictionary_; // the stamp of the file hints_index_ holds
    QFutureWatcher<std::shared_ptr<const DictionaryIndex>>* hints_loading_;
    std::vector<GlossaryHint> hints_;
    mutable KeptNamesFile kept_names_;
    bool exit_confirmed_ = false;
    ContentSession* session_;
    // How the file opened last was written, and so how 保存文件 writes.
    FileEncoding file_encoding_ = FileEncoding::gbk;
    bool lf_line_ends_ = false;
    bool plain_ascii_file_ = false;
    // What the passes wrote last, and whose each line is for the pass that runs.
    WrittenLines written_;
    LineOrigins origins_;
    QPlainTextEdit* editor_;
    QLabel* progress_label_;
    QProgressBar* progress_bar_;
    FindDialog* find_dialog_ = nullptr;
};
