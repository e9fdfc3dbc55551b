/*
 * Connects the review list of a reuse report to the editor and the content session. show_report
 * builds the dialog on first use and snapshots each reported line. A row's signals either show its
 * entry's line or, through run_command, write a value into the entry's translation line as one
 * session replacement. A row's done mark is set by write_value, re-derived by recheck_done after
 * undo or redo, and set by note_typing 300 ms after typing stops; writing_ keeps the panel's own
 * replacement from counting as typing.
 */
#include "review_panel.h"

#include "command_guard.h"
#include "content_session.h"
#include "dockable_window.h"
#include "editor_cursor.h"
#include "editor_text.h"
#include "gbk_codec.h"
#include "line_pass.h"
#include "prompts.h"
#include "review_dialog.h"

#include <QMainWindow>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTreeWidget>

namespace {

// Old entries listed for one word at most.
constexpr size_t search_results_shown = 50;

// The value part of a translation line: what follows its first "=".
std::string_view value_of(std::string_view line) {
    // Without "=" the value is empty, so the line minus its value is the whole line.
    const size_t equals = line.find('=');
    return equals == std::string_view::npos ? std::string_view() : line.substr(equals + 1);
}

} // namespace

ReviewPanel::ReviewPanel(QMainWindow& window, QPlainTextEdit& editor, Prompts& prompts,
                         ContentSession& session, std::function<void()> compare_again)
    : QObject(&window), window_(window), editor_(editor), prompts_(prompts), session_(session),
      compare_again_(std::move(compare_again)) {}

void ReviewPanel::create_dialog() {
    dialog_ = new ReviewDialog(&window_);
    placement_ = new DockableWindow(window_, *dialog_, *dialog_->page());
    connect(dialog_, &ReviewDialog::line_chosen, this, [this](int item) {
        const ReviewLine& review = dialog_->review_line(item);
        // 0 means the entry is no longer found; the report's line number is shown instead.
        const long line = find_reviewed_entry(editor_content_bytes(editor_), review);
        show_line_for_typing(editor_, line != 0 ? line : review.line);
    });
    connect(dialog_, &ReviewDialog::suggestion_taken, this, [this](int item, int suggestion) {
        const ReviewLine& review = dialog_->review_line(item);
        const std::string value = review.suggestions[static_cast<size_t>(suggestion)].value;
        run_command(&window_, prompts_, [&] { write_value(item, value); });
    });
    connect(dialog_, &ReviewDialog::old_translation_kept, this, [this](int item) {
        const std::string value = dialog_->review_line(item).old_translation;
        run_command(&window_, prompts_, [&] { write_value(item, value); });
    });
    connect(dialog_, &ReviewDialog::translation_written, this,
            [this](int item, const std::string& value) {
                run_command(&window_, prompts_, [&] { write_value(item, value); });
            });
    connect(dialog_, &ReviewDialog::editor_requested, this, [this] {
        window_.activateWindow();
        editor_.setFocus();
    });
    connect(dialog_, &ReviewDialog::compare_again_requested, this,
            [this] { run_command(&window_, prompts_, compare_again_); });
    connect(dialog_, &ReviewDialog::search_requested, this, &ReviewPanel::search);
    // What the translator types and a command's new content change the entries; the
    // colours the highlighter lays on do not, nor a step back to a content listed.
    const auto changed = [this] {
        if (!writing_)
            dialog_->mark_out_of_date();
    };
    connect(editor_.document(), &QTextDocument::undoCommandAdded, this, changed);
    // Looked at once typing pauses: reading a large content at every key would lag.
    typing_pause_.setSingleShot(true);
    typing_pause_.setInterval(300);
    connect(&typing_pause_, &QTimer::timeout, this, &ReviewPanel::note_typing);
    // Restarted at each edit, so note_typing runs once, 300 ms after the last one.
    connect(editor_.document(), &QTextDocument::undoCommandAdded, this, [this] {
        if (!writing_)
            typing_pause_.start();
    });
    connect(&session_, &ContentSession::replaced, this, changed);
    // Undo and redo add no undo command, so the marks are re-derived from the content instead.
    connect(&session_, &ContentSession::stepped, this, &ReviewPanel::recheck_done);
}

void ReviewPanel::show_report(const ReuseReport& report,
                              std::shared_ptr<const PreviousRelease> previous) {
    previous_ = std::move(previous);
    if (!dialog_)
        create_dialog();
    dialog_->show_report(report);
    // Empty means nothing has been written from the list yet. This is indexed by dialog item, so
    // the items must match report.lines one to one.
    written_.assign(report.lines.size(), std::string());
    const std::string content = editor_content_bytes(editor_);
    const LineSource lines(content);
    listed_.clear();
    // A line number outside 1..count, such as 7 in a 5-line content, is listed as empty text.
    for (const ReviewLine& line : report.lines)
        listed_.emplace_back(line.line >= 1 && line.line <= lines.count()
                                 ? lines.line(line.line - 1)
                                 : std::string_view());
    placement_->reveal();
}

void ReviewPanel::write_value(int item, const std::string& value) {
    const ReviewLine& review = dialog_->review_line(item);
    std::string content = editor_content_bytes(editor_);
    // Found again by its entry: the content may have changed since the comparison.
    const long line = find_reviewed_entry(content, review);
    // For example, the content became single lines or another file was opened: nothing is written.
    if (line == 0) {
        prompts_.warn(&window_, QStringLiteral("编辑框中已找不到这一项（第 %1 行的原文已不在原处，"
                                               "例如转成了单行或打开了别的文件），没有写入。"
                                               "请重新沿用旧译。")
                                    .arg(review.line));
        return;
    }
    const LineSource lines(content);
    const std::string_view old_line = lines.line(line - 1);
    // Only the first "=" splits key and value: "k=a=b" written with "x" becomes "k=x". A line
    // without "=" is left alone.
    const size_t equals = old_line.find('=');
    if (equals == std::string_view::npos)
        return;
    std::string changed;
    changed.reserve(content.size() + value.size());
    // Rebuilt whole with only the target line changed, so the session gets one replacement and one
    // undo step.
    for (long i = 0; i < lines.count(); ++i) {
        if (i > 0)
            changed += "\r\n";
        if (i == line - 1)
            changed.append(old_line.substr(0, equals + 1)).append(value);
        else
            changed += lines.line(i);
    }
    // The undo command this replace adds must neither mark the list out of date nor start the
    // typing timer.
    writing_ = true;
    session_.replace(std::move(content), session_.present_marks(), changed);
    writing_ = false;
    written_[static_cast<size_t>(item)] = value;
    dialog_->mark_done(item, true);
    // The review list keeps the keyboard: the next item is a key away.
    put_cursor_at_value(editor_, line);
}

void ReviewPanel::recheck_done() {
    if (!dialog_)
        return;
    const std::string content = editor_content_bytes(editor_);
    const LineSource lines(content);
    for (int item = 0; item < dialog_->item_count(); ++item) {
        if (written_[static_cast<size_t>(item)].empty())
            continue;
        const long line = find_reviewed_entry(content, dialog_->review_line(item));
        // Done only while the entry is found and its value is byte for byte what was written: an
        // undo that restores the old value unmarks the row.
        const bool holds =
            line != 0 && value_of(lines.line(line - 1)) == written_[static_cast<size_t>(item)];
        dialog_->mark_done(item, holds);
    }
}

void ReviewPanel::search(const QString& word) {
    if (!previous_ || word.isEmpty())
        return;
    std::vector<std::pair<std::string, std::string>> found;
    // The word is encoded as GBK to match the release's bytes; at most 50 matches are listed.
    for (const OldEntry* entry :
         previous_->entries_containing(encode_gbk(word.toStdU16String()), search_results_shown))
        found.emplace_back(std::string(entry->english), std::string(entry->translation));
    dialog_->show_search_results(found);
}

void ReviewPanel::focus_list() {
    if (!dialog_ || !placement_->shown())
        return;
    placement_->activate();
    dialog_->review_list()->setFocus();
}

void ReviewPanel::note_typing() {
    // Skipped, not deferred, while the panel is hidden.
    if (!dialog_ || !placement_->shown())
        return;
    const std::string content = editor_content_bytes(editor_);
    const LineSource lines(content);
    for (int item = 0; item < dialog_->item_count() && item < static_cast<int>(listed_.size());
         ++item) {
        // The listed line number is used, not found again: lines inserted above shift another key
        // under it, and the row is left as it is.
        const long line = dialog_->review_line(item).line;
        // Rows written from the list are left to recheck_done.
        if (line < 1 || line > lines.count() || !written_[static_cast<size_t>(item)].empty())
            continue;
        // The same entry still on its line (nothing inserted above), its value changed.
        const std::string_view now = lines.line(line - 1);
        const std::string_view then = listed_[static_cast<size_t>(item)];
        // Key is the line minus its value: "Open=Ouvrir" gives "Open=". Typing the listed value
        // back unmarks the row.
        const std::string_view key_now = now.substr(0, now.size() - value_of(now).size());
        const std::string_view key_then = then.substr(0, then.size() - value_of(then).size());
        if (key_now == key_then)
            dialog_->mark_done(item, value_of(now) != value_of(then));
    }
}
