#include "content_session.h"

#include "busy_cursor.h"
#include "editor_cursor.h"
#include "editor_text.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextDocument>

namespace {

// Ctrl+Z, and Ctrl+Shift+Z or Ctrl+Y, whatever the platform's own keys are.
bool is_undo_key(const QKeyEvent& key) {
    return key.matches(QKeySequence::Undo);
}

bool is_redo_key(const QKeyEvent& key) {
    const auto modifiers = key.modifiers() & ~Qt::KeypadModifier;
    return key.matches(QKeySequence::Redo) ||
           (key.key() == Qt::Key_Z && modifiers == (Qt::ControlModifier | Qt::ShiftModifier)) ||
           (key.key() == Qt::Key_Y && modifiers == Qt::ControlModifier);
}

} // namespace

ContentSession::ContentSession(QPlainTextEdit& editor,
                               std::function<void(const std::string&)> put_in_editor,
                               QObject* parent)
    : QObject(parent), editor_(editor), put_in_editor_(std::move(put_in_editor)) {
    // The pane handles Ctrl+Z for typing only, and not at all in the read-only help
    // view; whole contents come back through the history.
    editor_.installEventFilter(this);
    // Typing after an undo starts a new chain: the steps forward no longer apply.
    connect(editor_.document(), &QTextDocument::undoCommandAdded, this,
            [this] { history_.forget_redo(); });
}

void ContentSession::set_help_view(bool on) {
    help_view_ = on;
    editor_.setReadOnly(on);
}

void ContentSession::follow_encoding(std::function<FileEncoding()> get,
                                     std::function<void(FileEncoding)> set) {
    get_encoding_ = std::move(get);
    set_encoding_ = std::move(set);
}

ContentMarks ContentSession::marks_leaving_for(const ContentMarks* marks) const {
    ContentMarks present = present_marks();
    if (marks && marks->encoding && get_encoding_)
        present.encoding = get_encoding_();
    return present;
}

void ContentSession::show(const std::string& bytes) {
    put_in_editor_(bytes);
    // Unsaved means unlike what was last opened or saved, whatever came between.
    editor_.document()->setModified(digest_of(bytes) != kept_);
}

void ContentSession::replace(std::string present, ContentMarks before, const std::string& bytes) {
    history_.record(present, before);
    // The step is kept compressed; the old bytes need not wait for the new text.
    std::string().swap(present);
    show(bytes);
    emit replaced();
}

void ContentSession::mark_kept(std::string_view bytes) {
    kept_ = digest_of(bytes);
    editor_.document()->setModified(false);
}

bool ContentSession::would_lose_work() {
    if (!help_view_)
        return editor_.document()->isModified();
    // The help shows no work of its own; the work is in the step it replaced.
    const ContentStep* work = history_.nearest_work_back();
    return work && digest_of(work->content) != kept_;
}

bool ContentSession::eventFilter(QObject* watched, QEvent* event) {
    const bool key_event =
        event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
    if (watched == &editor_ && key_event) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool undo_key = is_undo_key(*key);
        const bool redo_key = !undo_key && is_redo_key(*key);
        if (undo_key || redo_key) {
            // The pane takes the keys, so the window's shortcuts for them stay out.
            if (event->type() == QEvent::ShortcutOverride) {
                event->accept();
                return true;
            }
            undo_key ? undo() : redo();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void ContentSession::undo() {
    QTextDocument* document = editor_.document();
    if (document->isUndoAvailable()) {
        editor_.undo();
        return;
    }
    if (!history_.can_undo())
        return;
    if (document->isRedoAvailable()) {
        // Typing that was undone would be gone with the document's redo steps: it
        // becomes the step forward after this content.
        while (document->isRedoAvailable())
            editor_.redo();
        const std::string typed = editor_content_bytes(editor_);
        while (document->isUndoAvailable())
            editor_.undo();
        const std::string present = editor_content_bytes(editor_);
        history_.push_redo(typed, present_marks());
        show_step(history_.undo(present, marks_leaving_for(history_.nearest_back_marks())));
        return;
    }
    show_step(history_.undo(editor_content_bytes(editor_),
                            marks_leaving_for(history_.nearest_back_marks())));
}

bool ContentSession::can_undo() const {
    return editor_.document()->isUndoAvailable() || history_.can_undo();
}

bool ContentSession::can_redo() const {
    return editor_.document()->isRedoAvailable() || history_.can_redo();
}

void ContentSession::redo() {
    if (editor_.document()->isRedoAvailable()) {
        editor_.redo();
        return;
    }
    if (history_.can_redo())
        show_step(history_.redo(editor_content_bytes(editor_),
                                marks_leaving_for(history_.nearest_forward_marks())));
}

void ContentSession::show_step(const ContentStep& step) {
    BusyCursor busy;
    const EditorPlace place = editor_place(editor_);
    const bool was_help = help_view_;
    show(step.content);
    set_help_view(step.marks.help_view);
    if (step.marks.encoding && set_encoding_)
        set_encoding_(*step.marks.encoding);
    // Undoing a pass brings the same entries back on the same lines.
    if (was_help == step.marks.help_view)
        return_to_place(editor_, place);
    emit stepped();
}
