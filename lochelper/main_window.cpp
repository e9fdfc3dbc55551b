#include "main_window.h"

#include "busy_cursor.h"
#include "check_panel.h"
#include "command_guard.h"
#include "editor_cursor.h"
#include "editor_search.h"
#include "editor_text.h"
#include "encoding_evidence.h"
#include "file_encoding.h"
#include "file_operations.h"
#include "find_dialog.h"
#include "gbk_codec.h"
#include "hints_panel.h"
#include "language_file.h"
#include "language_file_reading.h"
#include "layout_highlighter.h"
#include "line_ends.h"
#include "old_pair_checks.h"
#include "origins_record.h"
#include "review_panel.h"
#include "translation_progress.h"
#include "untranslated_check.h"
#include "window_frame.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QFont>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QShortcut>
#include <QTextDocument>

#include <algorithm>
#include <future>
#include <optional>

namespace {

const QString open_filter =
    QStringLiteral("语言包文件(*.lng)|*.lng|文本文件（*.txt）|*.txt|所有文件（*.*）|*.*");
const QString save_filter = QStringLiteral("文本文件（*.txt）|*.txt");
// The old pair may be in any shape a program ships its language files in.
const QString old_pair_filter = QStringLiteral(
    "语言文件（*.lng *.ini *.lang *.txt）|*.lng *.ini *.lang *.txt|所有文件（*.*）|*.*");

const QSize window_size(619, 484);
// The commands of the context menu that have keys of their own, passes aside.
const QKeySequence check_key(Qt::Key_F7);
const QKeySequence progress_key(Qt::CTRL | Qt::Key_I);
// A file with NUL bytes larger than this is not shown: one NUL a few bytes makes
// the editor slow beyond use.
constexpr size_t largest_binary_shown = size_t{1} << 20;

// 取消 in the progress dialog of a long pass: the pass stops where it is and the
// content stays as it was.
struct PassCancelled {};

// Moving a progress bar costs about a microsecond, as much as a whole line of a
// pass, so the bar moves in steps of a thousandth; a bar at most a few hundred
// pixels wide shows no difference. A pass that takes longer than a moment also
// shows a dialog with 取消, modal to the window, which keeps it answering.
class ProgressBarProgress : public PassProgress {
public:
    ProgressBarProgress(QProgressBar& bar, QWidget* window) : bar_(bar), dialog_(window) {
        dialog_.setObjectName(QStringLiteral("处理进度"));
        dialog_.setWindowTitle(QStringLiteral("lochelper"));
        dialog_.setLabelText(QStringLiteral("正在处理…"));
        dialog_.setCancelButtonText(QStringLiteral("取消"));
        dialog_.setWindowModality(Qt::WindowModal);
        dialog_.setMinimumDuration(400);
        dialog_.setAutoReset(false);
        dialog_.setAutoClose(false);
        // Esc cancels, as 取消 does, rather than only hiding the dialog.
        QObject::connect(&dialog_, &QDialog::rejected, &dialog_, &QProgressDialog::cancel);
    }
    void set_maximum(long maximum) override {
        bar_.setMaximum(static_cast<int>(maximum));
        dialog_.setMaximum(static_cast<int>(std::max(1L, maximum)));
        // The moment the pass starts, from which the dialog waits before it shows.
        dialog_.setValue(0);
        step_ = std::max(1L, maximum / 1000);
        next_ = 0;
    }
    void set_position(long position) override {
        if (position != 0 && position < next_ && position != bar_.maximum())
            return;
        bar_.setValue(static_cast<int>(position));
        next_ = position + step_;
        if (position == 0)
            return;
        dialog_.setValue(static_cast<int>(std::min<long>(position, dialog_.maximum())));
        if (dialog_.wasCanceled())
            throw PassCancelled{};
    }

private:
    QProgressBar& bar_;
    QProgressDialog dialog_;
    long step_ = 1;
    long next_ = 0;
};

QString text_of(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QKeySequence key_of(const PassInfo& pass) {
    return QKeySequence(text_of(pass.window.key), QKeySequence::PortableText);
}

// A menu entry that asks for files before it works ends in "…".
QString menu_text_of(const PassInfo& pass) {
    return text_of(pass.chinese) +
           (pass.needs == PassInfo::Needs::previous_release ? QStringLiteral("…") : QString());
}

// A selection within one line is what the user most likely wants to find.
QString search_seed(const QPlainTextEdit& editor) {
    const QString selected = editor.textCursor().selectedText();
    return selected.contains(QChar::ParagraphSeparator) ? QString() : selected;
}

QString not_found_text(const QString& text) {
    return QStringLiteral("找不到“") + text + QStringLiteral("”");
}

} // namespace

MainWindow::MainWindow(Prompts& prompts, FileLocations locations, QWidget* parent)
    : QMainWindow(parent), prompts_(prompts), locations_(std::move(locations)) {
    setWindowTitle(QStringLiteral("Lexiro1.1"));
    pane_ = new QWidget(this);
    pane_->setObjectName(QStringLiteral("主面板"));
    setCentralWidget(pane_);
    pane_->installEventFilter(this);
    move(50, 50);
    resize(window_size);

    editor_ = new QPlainTextEdit(pane_);
    editor_->setObjectName(QStringLiteral("编辑框"));
    editor_->setGeometry(8, 8, 520, 416);
    editor_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // A lone CR, LF or NUL shows as a control picture (␍ ␊ ␀); few fonts have them,
    // so one that does stands behind the usual font.
    QFont font = editor_->font();
    font.setFamilies({font.family(), QStringLiteral("Symbola")});
    editor_->setFont(font);
    highlighter_ = new LayoutHighlighter(editor_->document());
    session_ = new ContentSession(
        *editor_, [this](const std::string& bytes) { put_in_editor(bytes); }, this);
    session_->follow_encoding([this] { return file_encoding_; },
                              [this](FileEncoding encoding) { file_encoding_ = encoding; });
    check_ = new CheckPanel(
        *this, *editor_, prompts_, [this]() -> const KeptNames& { return kept_names(); },
        [this] { return file_encoding_; }, locations_.ignored_findings_path(),
        locations_.dictionary_path());
    review_ = new ReviewPanel(*this, *editor_, prompts_, *session_, [this] {
        if (const PassInfo* reuse = find_line_pass("reuse"))
            run_registered_pass(*reuse, review_->previous_release());
    });
    hints_ = new HintsPanel(*this, *editor_, locations_.dictionary_path());
    editor_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(editor_, &QPlainTextEdit::customContextMenuRequested, this,
            &MainWindow::show_editor_menu);

    progress_label_ = new QLabel(QStringLiteral("转换进度"), pane_);
    progress_label_->setObjectName(QStringLiteral("进度标签"));
    progress_label_->setGeometry(8, 432, 56, 16);

    progress_bar_ = new QProgressBar(pane_);
    progress_bar_->setObjectName(QStringLiteral("进度条"));
    progress_bar_->setGeometry(64, 432, 464, 16);
    progress_bar_->setRange(0, 100);
    progress_bar_->setValue(0);
    progress_bar_->setTextVisible(false);

    add_button(QStringLiteral("打开文件"), 16, command(&MainWindow::open_file),
               QStringLiteral("打开语言包文件，替换编辑框中的内容"),
               QKeySequence(Qt::CTRL | Qt::Key_O));
    add_pass_commands();
    add_button(QStringLiteral("保存文件"), 328, command(&MainWindow::save_file),
               QStringLiteral("把编辑框中的内容保存为 .txt 文件"),
               QKeySequence(Qt::CTRL | Qt::Key_S));
    add_button(QStringLiteral("使用说明"), 360, command(&MainWindow::show_help),
               QStringLiteral("在编辑框中显示使用说明"), QKeySequence(Qt::Key_F1));
    add_button(QStringLiteral("退出程序"), 392, command(&MainWindow::exit_program),
               QStringLiteral("询问后退出程序"), QKeySequence(Qt::CTRL | Qt::Key_Q));
    add_shortcut(QKeySequence(Qt::CTRL | Qt::Key_F), command(&MainWindow::start_find));
    add_shortcut(QKeySequence(Qt::CTRL | Qt::Key_H), command(&MainWindow::start_replace));
    // Wherever the focus is, a button just clicked included; in the pane its own
    // key handling takes them first (eventFilter).
    add_shortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), [this] { session_->undo(); });
    add_shortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), [this] { session_->redo(); });
    add_shortcut(QKeySequence(Qt::CTRL | Qt::Key_Y), [this] { session_->redo(); });
    add_shortcut(QKeySequence(Qt::Key_F8), command(&MainWindow::next_untranslated));
    add_pane_key(QKeySequence(Qt::Key_F6), [this] { review_->focus_list(); });
    add_shortcut(QKeySequence(Qt::CTRL | Qt::Key_G), command(&MainWindow::toggle_hints));
    for (int number = 1; number <= 9; ++number)
        add_pane_key(QKeySequence(Qt::ALT | static_cast<Qt::Key>(Qt::Key_0 + number)),
                     [this, number] { hints_->insert(number); });
    add_shortcut(QKeySequence(Qt::SHIFT | Qt::Key_F8), command(&MainWindow::previous_untranslated));
    add_shortcut(check_key, command(&MainWindow::check_editor_content));
    add_shortcut(progress_key, command(&MainWindow::show_progress));
    // The keyboard's way to the context menu, as in most desktop programs.
    auto* menu_key = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), editor_);
    menu_key->setContext(Qt::WidgetShortcut);
    connect(menu_key, &QShortcut::activated, this,
            [this] { show_editor_menu(editor_->cursorRect().center()); });
}

// The passes' buttons keep their fixed rows; the keys of the menu's passes work
// wherever the focus is, as their entries show.
void MainWindow::add_pass_commands() {
    for (const PassInfo& pass : line_passes()) {
        const Command run = [this, &pass] { run_registered_pass(pass); };
        if (pass.window.place == WindowCommand::Place::button)
            add_button(text_of(pass.chinese), pass.window.top, run, text_of(pass.window.tip),
                       key_of(pass), true);
        else if (!pass.window.key.empty())
            add_pane_key(key_of(pass), run);
    }
}

QPushButton* MainWindow::add_button(const QString& name, int top, const Command& command,
                                    const QString& tip, const QKeySequence& shortcut,
                                    bool pane_key) {
    auto* button = new QPushButton(name, pane_);
    button->setObjectName(name);
    button->setGeometry(536, top, 72, 24);
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [this, command] { run_guarded(command); });
    if (shortcut.isEmpty()) {
        button->setToolTip(tip);
    } else {
        button->setToolTip(tip + QStringLiteral(" (") +
                           shortcut.toString(QKeySequence::NativeText) + u')');
        if (pane_key)
            add_pane_key(shortcut, command);
        else
            add_shortcut(shortcut, command);
    }
    return button;
}

// Window-wide, so the keys work wherever the focus is, the editor and a list docked
// beside it included.
void MainWindow::add_shortcut(const QKeySequence& shortcut, const Command& command) {
    connect(new QShortcut(shortcut, this), &QShortcut::activated, this,
            [this, command] { run_guarded(command); });
}

// Keys that a docked list uses for its own rows (F6, Ctrl+1, ...), and those that
// change the whole content at once, work only in the pane.
void MainWindow::add_pane_key(const QKeySequence& shortcut, const Command& command) {
    auto* key = new QShortcut(shortcut, pane_);
    key->setContext(Qt::WidgetWithChildrenShortcut);
    connect(key, &QShortcut::activated, this, [this, command] { run_guarded(command); });
}

void MainWindow::run_guarded(const Command& command) {
    run_command(this, prompts_, command);
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    open_at_designed_size();
}

// The window manager's frame is known only once it framed the window: until the
// translator resizes it, the window keeps the designed size, frame included; it may
// grow from there, never shrink below it.
void MainWindow::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    if (!resized_by_hand_)
        open_at_designed_size();
}

void MainWindow::open_at_designed_size() {
    const QSize frame = frameGeometry().size() - geometry().size();
    const QSize designed = window_size - frame;
    designed_client_ = designed;
    pane_->setMinimumSize(designed);
    // The window's least size follows the pane's at once, not at the next layout.
    layout()->activate();
    if (size() != designed)
        resize(designed);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == pane_ && event->type() == QEvent::Resize)
        lay_out_pane();
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::lay_out_pane() {
    if (!designed_client_.isValid())
        return;
    if (isVisible() && size() != designed_client_)
        resized_by_hand_ = true;
    const QSize extra = (pane_->size() - designed_client_).expandedTo(QSize(0, 0));
    editor_->setGeometry(8, 8, 520 + extra.width(), 416 + extra.height());
    progress_label_->setGeometry(8, 432 + extra.height(), 56, 16);
    progress_bar_->setGeometry(64, 432 + extra.height(), 464 + extra.width(), 16);
    for (QPushButton* button :
         pane_->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly))
        button->move(536 + extra.width(), button->y());
}

void MainWindow::put_in_editor(const std::string& bytes) {
    // Colouring costs about 0.2 s and 45 MB a million lines, done once as the content
    // goes in; a layout longer than that is shown plain rather than slow.
    constexpr long longest_highlighted = 1000000;
    const bool layout =
        line_count(bytes) <= longest_highlighted && is_three_line_layout(std::string_view(bytes));
    // Off while the content goes in, so it is coloured once, after.
    highlighter_->set_layout(false);
    replace_editor_content(*editor_, bytes);
    if (layout)
        highlighter_->set_kept_names(kept_names());
    highlighter_->set_layout(layout);
}

void MainWindow::open_file() {
    if (session_->would_lose_work() &&
        !prompts_.ask_ok_cancel(this, QStringLiteral("当前内容尚未保存，仍要打开新文件吗？"),
                                QMessageBox::NoIcon, true))
        return;
    const ContentMarks before = session_->present_marks();
    session_->set_help_view(false);
    file_dialog_.type = FileDialogSettings::Type::open;
    file_dialog_.filter = open_filter;
    if (prompts_.choose_file(this, file_dialog_))
        read_into_editor(file_dialog_.file_name, before);
}

void MainWindow::open_path(const QString& path) {
    file_dialog_.file_name = path;
    read_into_editor(path, session_->present_marks());
}

void MainWindow::read_into_editor(const QString& path, ContentMarks before) {
    std::string file;
    Failure error;
    if (!read_file(local_path(path), file, &error)) {
        prompts_.warn(this, QStringLiteral("无法打开文件，编辑框中的内容没有改变。\n") +
                                QString::fromUtf8(error.message()));
        return;
    }
    // The editor holds the program's bytes; a UTF-8 or UTF-16 file is shown as its
    // characters and saved back in its own encoding.
    const FileEncoding encoding = encoding_to_open(path, file);
    std::string bytes;
    std::string reason;
    if (!program_bytes_from_file(file, encoding, bytes, reason)) {
        prompts_.warn(this, QStringLiteral("无法打开文件，编辑框中的内容没有改变。\n") + path +
                                QStringLiteral(": ") + QString::fromStdString(reason));
        return;
    }
    const bool plain_ascii = encoding == FileEncoding::gbk && is_plain_ascii(file);
    std::string().swap(file);
    // A program or an image is no language file; showing one costs long and helps no
    // one, and a large one would hold the window for minutes.
    const bool binary = bytes.find('\0') != std::string::npos;
    if (binary && bytes.size() > largest_binary_shown) {
        prompts_.warn(this, QStringLiteral("无法打开文件，编辑框中的内容没有改变。\n") + path +
                                QStringLiteral(": 这不是文本文件（含 NUL 字节），而且大于 1 MB"));
        return;
    }
    if (binary &&
        !prompts_.ask_ok_cancel(
            this, QStringLiteral("这个文件看起来不是文本文件（含 NUL 字节）。仍要打开吗？"),
            QMessageBox::NoIcon, true))
        return;
    open_bytes(std::move(bytes), before);
    opened_path_ = local_path(path);
    // What reuse carried into this file in an earlier session stays carried.
    WrittenLines record;
    if (read_origins_record(opened_path_, record))
        written_ = std::move(record);
    file_encoding_ = encoding;
    read_encoding_ = encoding;
    plain_ascii_file_ = plain_ascii;
}

FileEncoding MainWindow::encoding_to_open(const QString& path, std::string_view file) {
    const EncodingGuess guess = guess_file_encoding(file);
    if (guess.stray_bytes > 0)
        prompts_.inform(this, QStringLiteral("“") + QFileInfo(path).fileName() +
                                  QStringLiteral("”按 UTF-8 读取，其中 ") +
                                  QString::number(guess.stray_bytes) +
                                  QStringLiteral(" 个字节不是 UTF-8，原样保留，保存时照原样写回"));
    if (is_utf16(guess.encoding) && guess.evidence == Evidence::strong)
        prompts_.inform(
            this, QStringLiteral("“") + QFileInfo(path).fileName() +
                      QStringLiteral("”是没有 BOM 的 ") +
                      QString::fromUtf8(encoding_label(guess.encoding).data(),
                                        static_cast<int>(encoding_label(guess.encoding).size())) +
                      QStringLiteral("（由零字节看出），保存时带 BOM"));
    if (guess.evidence != Evidence::weak)
        return guess.encoding;
    // Both readings make sense: the translator, who sees the text, decides.
    const bool gbk_first = guess.encoding == FileEncoding::gbk;
    const QString question =
        QStringLiteral("“") + QFileInfo(path).fileName() +
        QStringLiteral("”按 GBK 和按 UTF-8 读都说得通（例如 GBK 的“目录”正好也是有效的 "
                       "UTF-8），要按哪种编码打开？");
    const bool first = prompts_.ask_two_answers(
        this, question, gbk_first ? QStringLiteral("GBK") : QStringLiteral("UTF-8"),
        gbk_first ? QStringLiteral("UTF-8") : QStringLiteral("GBK"), false);
    return first == gbk_first ? FileEncoding::gbk : FileEncoding::utf8;
}

void MainWindow::open_bytes(std::string bytes, ContentMarks before) {
    // A CR LF file with a stray LF inside a value is no LF file.
    const bool bare_line_feeds = lines_end_in_lf(bytes);
    const bool bare_returns = !bare_line_feeds && lines_end_in_cr(bytes);
    line_ends_ = LineEnding::crlf;
    session_->keep_digest_of(bytes);
    written_.forget();
    session_->replace(editor_content_bytes(*editor_), before, bytes);
    // A file from a Unix editor is one long line to every pass; converting it is a
    // step of its own, so Ctrl+Z shows the file as it is.
    if (bare_line_feeds &&
        prompts_.ask_two_answers(
            this, QStringLiteral("这个文件用 LF 换行，而语言文件应当用 CR LF。要转换成 CR LF 吗？"),
            QStringLiteral("转换"), QStringLiteral("保持原样"), false)) {
        const std::string converted = with_crlf_line_ends(bytes);
        session_->replace(std::move(bytes), session_->present_marks(), converted);
        line_ends_ = LineEnding::lf;
    }
    if (bare_returns &&
        prompts_.ask_two_answers(this,
                                 QStringLiteral("这个文件用单独的 CR 换行（旧 Mac 格式），"
                                                "而语言文件应当用 CR LF。要转换成 CR LF 吗？"),
                                 QStringLiteral("转换"), QStringLiteral("保持原样"), false)) {
        const std::string converted = with_crlf_from_cr(bytes);
        session_->replace(std::move(bytes), session_->present_marks(), converted);
        line_ends_ = LineEnding::cr;
    }
}

WrittenLines MainWindow::written_now(const std::string& content) const {
    WrittenLines now;
    now.remember(content, written_.origins_of(content));
    return now;
}

void MainWindow::save_file() {
    const std::string content = editor_content_bytes(*editor_);
    if (content.empty())
        return;
    file_dialog_.type = FileDialogSettings::Type::save;
    file_dialog_.filter = save_filter;
    QString path;
    // The name written is the chosen one with ".txt" added, so the dialog cannot ask
    // about it; a "no" goes back to the dialog.
    for (;;) {
        if (!prompts_.choose_file(this, file_dialog_))
            return;
        path = file_dialog_.file_name + QStringLiteral(".txt");
        if (!file_exists(local_path(path)) ||
            prompts_.ask_two_answers(this,
                                     QStringLiteral("“") + QFileInfo(path).fileName() +
                                         QStringLiteral("”已存在，要替换它吗？"),
                                     QStringLiteral("是"), QStringLiteral("否"), true))
            break;
    }
    size_t stand_ins = 0;
    const std::string written =
        file_bytes_from_program(with_line_ends(content, line_ends_), file_encoding_, &stand_ins);
    Failure error;
    if (!write_file(local_path(path), written, &error)) {
        prompts_.warn(this, QStringLiteral("保存失败，文件没有写入。\n") +
                                QString::fromUtf8(error.message()));
        return;
    }
    if (!session_->help_view()) {
        session_->mark_kept(content);
        keep_origins_record(local_path(path), written_now(content));
    }
    prompts_.inform(this, QStringLiteral("已保存.位置为:") + path);
    // GBK's stray bytes have no character in another encoding.
    if (stand_ins > 0 && read_encoding_ == FileEncoding::gbk && file_encoding_ != FileEncoding::gbk)
        prompts_.inform(
            this, QString::number(stand_ins) + QStringLiteral(" 个字节不成 GBK 字符，") +
                      (is_utf16(file_encoding_) ? QStringLiteral("写成了替代字符 U+F780–U+F7FF")
                                                : QStringLiteral("原样写出（在 UTF-8 里无效）")));
}

void MainWindow::show_help() {
    session_->replace(editor_content_bytes(*editor_), session_->present_marks(),
                      read_text_file(locations_.help_path()));
    session_->set_help_view(true);
    // The help is no work of the user's; what it replaced still counts as unsaved.
    editor_->document()->setModified(false);
}

void MainWindow::exit_program() {
    if (!prompts_.ask_ok_cancel(this, QStringLiteral("确实要退出吗？")))
        return;
    exit_confirmed_ = true;
    close();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // 退出程序 has asked already; the frame asks only when work would be lost.
    if (!exit_confirmed_ && session_->would_lose_work() &&
        !prompts_.ask_ok_cancel(this, QStringLiteral("内容已修改但尚未保存，确实要退出吗？"),
                                QMessageBox::NoIcon, true)) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

FindDialog& MainWindow::find_dialog_in_use() {
    if (!find_dialog_) {
        find_dialog_ = new FindDialog(FindDialog::Kind::find_and_replace, this);
        connect(find_dialog_, &FindDialog::find_next_requested, this, &MainWindow::find_next);
        connect(find_dialog_, &FindDialog::replace_requested, this, &MainWindow::replace_one);
        connect(find_dialog_, &FindDialog::replace_all_requested, this, &MainWindow::replace_all);
    }
    return *find_dialog_;
}

void MainWindow::start_find() {
    find_dialog_in_use().start_find(search_seed(*editor_));
}

void MainWindow::start_replace() {
    find_dialog_in_use().start_replace(search_seed(*editor_));
}

void MainWindow::find_next() {
    FindDialog& dialog = find_dialog_in_use();
    const bool found = find_next_in_editor(*editor_, dialog.find_text(), dialog.case_sensitivity());
    dialog.show_result(found ? QString() : not_found_text(dialog.find_text()));
}

void MainWindow::replace_one() {
    FindDialog& dialog = find_dialog_in_use();
    if (editor_->isReadOnly()) {
        dialog.show_result(QStringLiteral("使用说明不能修改"));
        return;
    }
    const bool found = replace_in_editor(*editor_, dialog.find_text(), dialog.replace_text(),
                                         dialog.case_sensitivity());
    dialog.show_result(found ? QString() : not_found_text(dialog.find_text()));
}

void MainWindow::replace_all() {
    FindDialog& dialog = find_dialog_in_use();
    if (editor_->isReadOnly()) {
        dialog.show_result(QStringLiteral("使用说明不能修改"));
        return;
    }
    const long count = replace_all_in_editor(*editor_, dialog.find_text(), dialog.replace_text(),
                                             dialog.case_sensitivity());
    dialog.show_result(count == 0 ? not_found_text(dialog.find_text())
                                  : QStringLiteral("已替换 %1 处").arg(count));
}

void MainWindow::run_pass_command(std::string_view name) {
    if (const PassInfo* pass = find_line_pass(name))
        run_registered_pass(*pass);
}

bool MainWindow::run_pass_on(std::string content, const Pass& pass, bool new_layout,
                             std::optional<FileEncoding> encoding_before) {
    if (content.empty())
        return false;
    BusyCursor busy;
    ProgressBarProgress progress(*progress_bar_, this);
    // Whose each line is now: what the passes wrote last, less what was typed since.
    origins_ = written_.origins_of(content);
    std::string result;
    try {
        result = pass(content, progress);
    } catch (const PassCancelled&) {
        progress_bar_->setValue(0);
        return false;
    }
    if (new_layout)
        origins_.reset(LineOrigin::passes);
    written_.remember(result, origins_);
    // A pass that keeps the layout keeps every entry on its line: the translator stays
    // where they were.
    const EditorPlace place = editor_place(*editor_);
    ContentMarks before = session_->present_marks();
    before.encoding = encoding_before;
    session_->replace(std::move(content), before, result);
    if (!new_layout)
        return_to_place(*editor_, place);
    return true;
}

void MainWindow::run_registered_pass(const PassInfo& info,
                                     std::shared_ptr<const PreviousRelease> previous) {
    using Needs = PassInfo::Needs;
    const std::string dictionary_path = locations_.dictionary_path();
    if (info.needs == Needs::dictionary && !file_exists(dictionary_path)) {
        prompts_.inform(this, QString::fromUtf8(missing_dictionary_message));
        return;
    }
    if (editor_->document()->isEmpty())
        return;
    PassResources resources;
    resources.origins = &origins_;
    DictionaryIndex index;
    std::optional<std::string> content;
    if (info.needs == Needs::dictionary) {
        BusyCursor busy;
        Failure error;
        // The dictionary loads while the content is read out of the editor: for a
        // large file and a large dictionary each is a good part of the wait. Without
        // a thread to spare, the load runs here, after the reading.
        auto load = std::async(std::launch::async | std::launch::deferred, [&] {
            return load_dictionary_index(dictionary_path, index, error);
        });
        content = content_for_pass(info);
        if (content && load.get() != DictionaryLoad::loaded) {
            prompts_.warn(this, QStringLiteral("无法使用词典，编辑框中的内容没有改变。\n") +
                                    QString::fromUtf8(error.message()));
            return;
        }
        resources.dictionary = &index;
    } else {
        content = content_for_pass(info);
    }
    if (!content)
        return;
    ReuseReport report;
    const FileEncoding encoding_before = file_encoding_;
    if (info.needs == Needs::previous_release) {
        if (!previous && !(previous = read_previous_release()))
            return;
        resources.previous_release = previous.get();
        resources.reuse_report = &report;
    }
    const bool done = run_pass_on(
        std::move(*content),
        [&](const std::string& text, PassProgress& progress) {
            const std::unique_ptr<LinePass> pass = info.make(resources);
            return run_line_pass(text, *pass, progress);
        },
        info.new_layout(),
        file_encoding_ != encoding_before ? std::optional(encoding_before) : std::nullopt);
    if (!done) {
        file_encoding_ = encoding_before;
        return;
    }
    if (info.needs == Needs::previous_release)
        review_->show_report(report, std::move(previous));
}

std::optional<std::string> MainWindow::content_for_pass(const PassInfo& info) {
    std::string content = editor_content_bytes(*editor_);
    if (content.empty())
        return std::nullopt;
    if (info.needs_layout()) {
        // Where a layout is broken, 转成三行 would lay it out twice: the place is named.
        const std::string problem = layout_problem(content);
        if (!problem.empty()) {
            prompts_.inform(this, QString::fromStdString(problem));
            return std::nullopt;
        }
    }
    // A line deleted by hand shifts every group after it: the pass would keep source
    // lines in place of translations.
    const long broken = info.keeps_translations() ? first_broken_layout_line(content) : 0;
    if (broken != 0 &&
        !prompts_.ask_two_answers(
            this,
            QStringLiteral("第 %1 行起三行结构被打乱，转成单行会丢掉译文。仍要继续吗？")
                .arg(broken),
            QStringLiteral("继续"), QStringLiteral("取消"), true))
        return std::nullopt;
    return content;
}

void MainWindow::show_editor_menu(const QPoint& position) {
    QMenu* menu = editor_->createStandardContextMenu(position);
    menu->setObjectName(QStringLiteral("编辑框菜单"));
    follow_session_history(*menu);
    menu->addSeparator();
    // Above the commands, so the keys that reach them from the menu's end stay as they were.
    const QString selected = editor_->textCursor().selectedText().trimmed();
    QAction* keep = menu->addAction(QStringLiteral("保留这个词"), this, [this, selected] {
        run_command(this, prompts_, [&] { keep_name(selected); });
    });
    keep->setObjectName(QStringLiteral("保留这个词"));
    keep->setToolTip(
        QStringLiteral("把选中的名称加入保留词.txt，检查、统计和 F8 不再把它当作未翻译"));
    // One name on one line: a selection across lines is no name.
    keep->setEnabled(!selected.isEmpty() && !selected.contains(QChar(0x2029)) &&
                     !selected.contains(QChar(0x2028)) && !session_->help_view());
    add_encoding_menu(*menu);
    menu->addSeparator();
    const auto add = [&](const QString& text, const QString& name, const Command& command,
                         const QKeySequence& key) {
        QAction* action = menu->addAction(text, this, [this, command] { run_guarded(command); });
        action->setObjectName(name);
        // Shown beside the entry; the window's own shortcut does the work.
        action->setShortcut(key);
        action->setShortcutContext(Qt::WidgetShortcut);
    };
    // The buttons' commands first, so each is a key and a menu entry away too; then
    // the passes and commands that live in the menu alone.
    add(QStringLiteral("打开文件…"), QStringLiteral("打开文件"), command(&MainWindow::open_file),
        QKeySequence(Qt::CTRL | Qt::Key_O));
    add(QStringLiteral("保存文件…"), QStringLiteral("保存文件"), command(&MainWindow::save_file),
        QKeySequence(Qt::CTRL | Qt::Key_S));
    for (const PassInfo& pass : line_passes())
        if (pass.window.place == WindowCommand::Place::button)
            add(
                menu_text_of(pass), text_of(pass.chinese),
                [this, &pass] { run_registered_pass(pass); }, key_of(pass));
    menu->addSeparator();
    add(QStringLiteral("检查…"), QStringLiteral("检查"), command(&MainWindow::check_editor_content),
        check_key);
    add(QStringLiteral("检查术语…"), QStringLiteral("检查术语"),
        command(&MainWindow::check_terms_too), {});
    for (const PassInfo& pass : line_passes())
        if (pass.window.place == WindowCommand::Place::context_menu)
            add(
                menu_text_of(pass), text_of(pass.chinese),
                [this, &pass] { run_registered_pass(pass); }, key_of(pass));
    add(QStringLiteral("下一个未翻译的行\tF8"), QStringLiteral("下一个未翻译"),
        command(&MainWindow::next_untranslated), {});
    add(QStringLiteral("统计…"), QStringLiteral("统计"), command(&MainWindow::show_progress),
        progress_key);
    menu->exec(editor_->viewport()->mapToGlobal(position));
    delete menu;
}

// The menu's own 撤消 and 重做 know only typing; they take the same steps as
// Ctrl+Z and Ctrl+Shift+Z, whole contents included.
void MainWindow::follow_session_history(QMenu& menu) {
    for (QAction* action : menu.actions()) {
        const bool undo = action->objectName() == QStringLiteral("edit-undo");
        if (!undo && action->objectName() != QStringLiteral("edit-redo"))
            continue;
        action->disconnect();
        action->setEnabled(undo ? session_->can_undo() : session_->can_redo());
        connect(action, &QAction::triggered, this, [this, undo] {
            run_guarded([this, undo] { undo ? session_->undo() : session_->redo(); });
        });
    }
}

void MainWindow::check_editor_content() {
    check_content(false);
}

void MainWindow::check_terms_too() {
    check_content(true);
}

void MainWindow::check_content(bool terms) {
    if (editor_->document()->isEmpty())
        return;
    // The three-line layout holds its English above each translation: nothing to ask.
    if (translation_progress(editor_content_bytes(*editor_), kept_names())) {
        check_->check(std::nullopt, terms);
        return;
    }
    source_dialog_.type = FileDialogSettings::Type::open;
    source_dialog_.filter = open_filter;
    source_dialog_.title = QStringLiteral("选择英文原文（取消则只检查译文本身）");
    check_->check(prompts_.choose_file(this, source_dialog_)
                      ? std::optional<QString>(source_dialog_.file_name)
                      : std::nullopt,
                  terms);
}

// Read at each use, so a name the translator has just added counts at once.
const KeptNames& MainWindow::kept_names() const {
    return kept_names_.names(locations_.kept_names_path());
}

void MainWindow::next_untranslated() {
    go_to_untranslated(true);
}

void MainWindow::previous_untranslated() {
    go_to_untranslated(false);
}

void MainWindow::go_to_untranslated(bool forward) {
    const std::string content = editor_content_bytes(*editor_);
    std::optional<TranslationProgress> progress;
    {
        BusyCursor busy;
        progress = translation_progress(content, kept_names());
    }
    if (!progress) {
        prompts_.inform(this, QStringLiteral("请先转成三行"));
        return;
    }
    const long line = next_untranslated_line(*progress, cursor_line(*editor_), forward);
    if (line == 0) {
        prompts_.inform(this, QStringLiteral("没有未翻译的行了"));
        return;
    }
    const LineSource lines(content);
    const std::string_view text = lines.line(line - 1);
    const std::string key_part(text.substr(0, text.find('=') + 1));
    put_cursor_in_line(*editor_, line, static_cast<int>(decode_gbk(key_part).size()));
    editor_->setFocus();
}

void MainWindow::show_progress() {
    std::optional<TranslationProgress> progress;
    {
        BusyCursor busy;
        progress = translation_progress(editor_content_bytes(*editor_), kept_names());
    }
    prompts_.inform(this, progress ? QString::fromStdString(progress_text(*progress))
                                   : QStringLiteral("请先转成三行"));
}

void MainWindow::toggle_hints() {
    hints_->toggle();
}

void MainWindow::keep_name(const QString& name) {
    const std::string bytes = encode_gbk(name.toStdU16String());
    const std::string path = locations_.kept_names_path();
    std::string names = read_text_file(path);
    const KeptNames& kept = kept_names();
    if (only_kept_names(bytes, kept))
        return;
    if (!names.empty() && names.back() != '\n')
        names += "\r\n";
    names += bytes + "\r\n";
    Failure error;
    if (!write_file(path, names, &error)) {
        prompts_.warn(this,
                      QStringLiteral("无法写入保留词:\n") + QString::fromUtf8(error.message()));
        return;
    }
    highlighter_->set_kept_names(kept_names());
    highlighter_->rehighlight();
}

std::optional<std::string> MainWindow::read_chosen_file(FileDialogSettings& dialog,
                                                        const QString& title,
                                                        EncodingGuess* found) {
    dialog.type = FileDialogSettings::Type::open;
    dialog.filter = old_pair_filter;
    dialog.title = title;
    if (!prompts_.choose_file(this, dialog))
        return std::nullopt;
    std::string bytes;
    Failure error;
    // Where its own bytes leave the encoding open, the open file's decides.
    EncodingChoice choice;
    if (!plain_ascii_file_)
        choice.neighbour = file_encoding_;
    EncodingGuess guess;
    if (!read_language_file(dialog.file_name, bytes, error, &guess, choice)) {
        prompts_.warn(this, QStringLiteral("无法读取文件，编辑框中的内容没有改变。\n") +
                                QString::fromUtf8(error.message()));
        return std::nullopt;
    }
    const std::string note = weak_evidence_note(guess);
    if (!note.empty())
        prompts_.inform(this,
                        dialog.file_name + QStringLiteral(": ") + QString::fromStdString(note));
    if (found)
        *found = guess;
    return bytes;
}

void MainWindow::add_encoding_menu(QMenu& menu) {
    QMenu* encodings = menu.addMenu(QStringLiteral("编码：") +
                                    QString::fromUtf8(encoding_label(file_encoding_).data(),
                                                      encoding_label(file_encoding_).size()));
    encodings->setObjectName(QStringLiteral("编码"));
    for (const FileEncodingName& name : file_encodings()) {
        QAction* action = encodings->addAction(
            QString::fromUtf8(name.label.data(), static_cast<int>(name.label.size())));
        action->setObjectName(
            QStringLiteral("编码_") +
            QString::fromUtf8(name.name.data(), static_cast<int>(name.name.size())));
        action->setCheckable(true);
        action->setChecked(name.encoding == file_encoding_);
        const FileEncoding encoding = name.encoding;
        connect(action, &QAction::triggered, this, [this, encoding] { file_encoding_ = encoding; });
    }
    encodings->addSeparator();
    QAction* lf = encodings->addAction(QStringLiteral("保存时用 LF 换行"));
    lf->setObjectName(QStringLiteral("LF换行"));
    lf->setCheckable(true);
    lf->setChecked(line_ends_ == LineEnding::lf);
    connect(lf, &QAction::toggled, this,
            [this](bool on) { line_ends_ = on ? LineEnding::lf : LineEnding::crlf; });
}

std::shared_ptr<const PreviousRelease> MainWindow::read_previous_release() {
    std::optional<std::string> source =
        read_chosen_file(old_source_dialog_, QStringLiteral("选择上一版的英文原文"));
    if (!source)
        return nullptr;
    // The translation lies beside the English as a rule; a file chosen in another
    // folder before is not offered, so Enter cannot take another program's.
    const QFileInfo english(old_source_dialog_.file_name);
    if (QFileInfo(old_translation_dialog_.file_name).absolutePath() != english.absolutePath())
        old_translation_dialog_.file_name = english.absolutePath() + QStringLiteral("/");
    EncodingGuess old_encoding;
    std::optional<std::string> translation = read_chosen_file(
        old_translation_dialog_, QStringLiteral("选择上一版的中文译文"), &old_encoding);
    if (!translation)
        return nullptr;
    // The same checks as the command line's, the open file standing for its input.
    Failure refused;
    const std::string source_path = local_path(old_source_dialog_.file_name);
    const std::string translation_path = local_path(old_translation_dialog_.file_name);
    if (!check_old_pair_paths(source_path, translation_path, opened_path_, refused) ||
        !check_old_file(source_path, *source, refused) ||
        !check_old_file(translation_path, *translation, refused)) {
        prompts_.warn(this, QStringLiteral("无法沿用旧译，编辑框中的内容没有改变。\n") +
                                QString::fromUtf8(refused.message()));
        return nullptr;
    }
    std::shared_ptr<const PreviousRelease> previous;
    {
        BusyCursor busy;
        previous =
            std::make_shared<const PreviousRelease>(std::move(*source), std::move(*translation));
    }
    if (previous->looks_swapped() &&
        !prompts_.ask_ok_cancel(
            this,
            QString::fromUtf8(swapped_old_pair_note) +
                QStringLiteral("：英文原文和中文译文是不是选反了？仍要沿用吗？"),
            QMessageBox::NoIcon, true))
        return nullptr;
    for (const std::string& note : old_pair_notes(*previous))
        prompts_.inform(this, QString::fromStdString(note));
    // An English file in plain ASCII is saved as the old translation was.
    if (plain_ascii_file_ && old_encoding.evidence != Evidence::plain)
        file_encoding_ = old_encoding.encoding;
    return previous;
}
