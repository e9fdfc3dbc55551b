#pragma once
// The helper's one window: the editor pane, the command buttons and the progress
// bar, at the fixed places of the layout. Each button runs one command to the end
// on the GUI thread; the window only reads its widgets, calls the passes and file
// operations, and writes the widgets back.

#include "check_panel.h"
#include "content_session.h"
#include "encoding_evidence.h"
#include "failure.h"
#include "file_locations.h"
#include "hints_panel.h"
#include "kept_names.h"
#include "line_ends.h"
#include "line_origins.h"
#include "line_pass.h"
#include "pass_registry.h"
#include "previous_release.h"
#include "prompts.h"
#include "reuse_pass.h"
#include "review_panel.h"

#include <QKeySequence>
#include <QMainWindow>
#include <functional>
#include <memory>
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

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // locations: where readme.txt and default.edb are found.
    MainWindow(Prompts& prompts, FileLocations locations, QWidget* parent = nullptr);

    QPlainTextEdit* editor() const { return editor_; }
    QProgressBar* progress_bar() const { return progress_bar_; }
    bool help_view() const { return session_->help_view(); }
    const ContentHistory& history() const { return session_->history(); }
    const FileDialogSettings& file_dialog() const { return file_dialog_; }
    CheckDialog* check_dialog() const { return check_->dialog(); }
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
    // 检查… in the editor's context menu: checks the editor's content against the
    // English (a three-line layout holds it; else the source file asked for, or none)
    // and lists the problems; changes nothing. 检查术语… does the same with the
    // dictionary's terms too.
    void check_editor_content();
    void check_terms_too();
    // F8 and Shift+F8: the cursor to the start of the value of the next (previous)
    // translation line still untranslated, going round; says so when none is left.
    void next_untranslated();
    void previous_untranslated();
    // 统计…: how far the translation of the three-line layout has come.
    void show_progress();
    // Ctrl+G: the 词典提示 window beside this one, opened or closed.
    void toggle_hints();
    HintsDialog* hints_dialog() const { return hints_->dialog(); }
    LayoutHighlighter* highlighter() const { return highlighter_; }
    // Created at the first 沿用旧译…; nullptr before.
    ReviewDialog* review_dialog() const { return review_->dialog(); }
    // Ctrl+F and Ctrl+H: the find and replace dialog, seeded with the selection.
    void start_find();
    void start_replace();

protected:
    // Closing from the frame asks first when the content changed since it was last
    // opened, saved or replaced by the help.
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void check_content(bool terms);
    using Pass = std::function<std::string(const std::string&, PassProgress&)>;
    // 沿用旧译 reads the previous release unless it is given (重新对比).
    void run_registered_pass(const PassInfo& info,
                             std::shared_ptr<const PreviousRelease> previous = nullptr);
    // The content a pass works on; nothing when there is none, when the pass needs the
    // three-line layout and the content is not in it (the user is told), or when
    // 转成单行 would lose translations and the user keeps them.
    std::optional<std::string> content_for_pass(const PassInfo& info);
    // The previous release's files, chosen and read; null when a dialog was cancelled
    // or a file could not be read (the user is told).
    std::shared_ptr<const PreviousRelease> read_previous_release();
    // A pass with `new_layout` lays the content out anew: every line becomes the passes'.
    // False when the content stays as it was: empty, or the pass cancelled.
    bool run_pass_on(std::string content, const Pass& pass, bool new_layout = false,
                     std::optional<FileEncoding> encoding_before = std::nullopt);
    // Puts bytes into the editor, coloured when they are a three-line layout.
    void put_in_editor(const std::string& bytes);
    // Reads the file into the editor as one step; warns and changes nothing when it
    // cannot be read.
    void read_into_editor(const QString& path, ContentMarks before);
    // The bytes of a file just read become the content, as one step; a file with
    // bare LF line ends is offered its conversion as a step of its own.
    void open_bytes(std::string bytes, ContentMarks before);
    void open_at_designed_size();
    // The editor and the progress bar take the room the pane gained beyond its
    // designed size; the buttons keep their column beside the editor's right edge.
    void lay_out_pane();
    // Whose each translation line of the content is now, as a record to keep.
    WrittenLines written_now(const std::string& content) const;
    void show_editor_menu(const QPoint& position);
    void follow_session_history(QMenu& menu);
    using Command = std::function<void()>;
    QPushButton* add_button(const QString& name, int top, const Command& command,
                            const QString& tip, const QKeySequence& shortcut = {},
                            bool pane_key = false);
    void add_shortcut(const QKeySequence& shortcut, const Command& command);
    void add_pane_key(const QKeySequence& shortcut, const Command& command);
    void add_pass_commands();
    // A command from a button or a key, through the guard that keeps the content
    // when memory runs out.
    void run_guarded(const Command& command);
    // The member function as a command of this window.
    Command command(void (MainWindow::*member)()) {
        return [this, member] { (this->*member)(); };
    }
    // The encoding a file is opened in: its evidence, or the translator's answer
    // when the evidence is weak.
    FileEncoding encoding_to_open(const QString& path, std::string_view file);
    // Reads a file chosen in a dialog; warns with the path and the reason on failure.
    // The file read in its own encoding, LF or CR LF lines alike (where its bytes leave
    // that open, the open file's, and the user is told); `found`, when given, is what
    // was found. Nothing when the dialog is cancelled or the file cannot be read.
    std::optional<std::string> read_chosen_file(FileDialogSettings& dialog, const QString& title,
                                                EncodingGuess* found = nullptr);
    // 编码: the encoding and line ends 保存文件 writes, shown and chosen.
    void add_encoding_menu(QMenu& menu);
    void go_to_untranslated(bool forward);
    // The kept names, read again only when their file changed.
    const KeptNames& kept_names() const;
    // 保留这个词: the name added to 保留词.txt beside the dictionary, unless it is kept.
    void keep_name(const QString& name);
    FindDialog& find_dialog_in_use();
    void find_next();
    void replace_one();
    void replace_all();

    Prompts& prompts_;
    const FileLocations locations_;
    FileDialogSettings file_dialog_;
    // The source file is chosen apart, so 保存文件 never offers the English file's name.
    FileDialogSettings source_dialog_;
    // The previous release's files, chosen apart for the same reason.
    FileDialogSettings old_source_dialog_;
    FileDialogSettings old_translation_dialog_;
    CheckPanel* check_;
    ReviewPanel* review_;
    HintsPanel* hints_;
    LayoutHighlighter* highlighter_;
    mutable KeptNamesFile kept_names_;
    bool exit_confirmed_ = false;
    ContentSession* session_;
    // How the file opened last was written, and so how 保存文件 writes.
    FileEncoding file_encoding_ = FileEncoding::gbk;
    // The encoding the open file came in, whatever 编码 now says.
    FileEncoding read_encoding_ = FileEncoding::gbk;
    LineEnding line_ends_ = LineEnding::crlf;
    // The client size the window opens at, once its frame is known, and whether the
    // translator has resized it since.
    QSize designed_client_;
    bool resized_by_hand_ = false;
    // What the window always held, at its fixed places; the review and check lists
    // may be docked beside it.
    QWidget* pane_;
    // The file last opened, local; empty before one was.
    std::string opened_path_;
    bool plain_ascii_file_ = false;
    // What the passes wrote last, and whose each line is for the pass that runs.
    WrittenLines written_;
    LineOrigins origins_;
    QPlainTextEdit* editor_;
    QLabel* progress_label_;
    QProgressBar* progress_bar_;
    FindDialog* find_dialog_ = nullptr;
};
