#pragma once
// The editor's content as a session of work, behind one small interface: one chain
// of steps that Ctrl+Z and Ctrl+Shift+Z walk through, whose steps are the editor's
// own typing steps and the whole contents that commands replaced (typing is undone
// first, as in any editor; a command's step takes the typing before it along), what
// was last opened or saved, and the read-only help view that stands in for the
// content until the next step.

#include "content_digest.h"
#include "content_history.h"

#include <QObject>
#include <functional>
#include <string>
#include <string_view>

class QPlainTextEdit;

class ContentSession : public QObject {
    Q_OBJECT
public:
    // `put_in_editor` shows bytes in the editor (the window colours them too).
    ContentSession(QPlainTextEdit& editor, std::function<void(const std::string&)> put_in_editor,
                   QObject* parent = nullptr);

    const ContentHistory& history() const { return history_; }
    bool help_view() const { return help_view_; }
    ContentMarks present_marks() const { return {help_view_, std::nullopt}; }
    void set_help_view(bool on);
    // Where the window keeps the encoding it saves in: a step whose command changed
    // it changes it back.
    void follow_encoding(std::function<FileEncoding()> get, std::function<void(FileEncoding)> set);

    // A command replaces the whole content by `bytes` as one step that Ctrl+Z takes
    // back; `present` is the content now, `before` its marks.
    void replace(std::string present, ContentMarks before, const std::string& bytes);
    // Puts bytes into the editor, marked unsaved when unlike what was kept.
    void show(const std::string& bytes);
    // The content is what was opened or saved: closing loses nothing.
    void mark_kept(std::string_view bytes);
    // What was opened is what counts as kept, before it is shown.
    void keep_digest_of(std::string_view bytes) { kept_ = digest_of(bytes); }
    // Whether closing or opening would lose content never saved: the editor's, or in
    // the help view the content the help replaced.
    bool would_lose_work();

    // Ctrl+Z: the editor's own undo of typing while it has one, else the content
    // before the last command (in the help view, that content, writable again).
    void undo();
    void redo();
    // Whether undo() or redo() has a step to take.
    bool can_undo() const;
    bool can_redo() const;

signals:
    // Ctrl+Z or Ctrl+Shift+Z brought a whole content back.
    void stepped();
    // A command replaced the whole content.
    void replaced();

protected:
    // Ctrl+Z and Ctrl+Shift+Z in the editor: typing first, then whole contents.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show_step(const ContentStep& step);
    // The present marks to keep when stepping to a step with `marks`.
    ContentMarks marks_leaving_for(const ContentMarks* marks) const;

    QPlainTextEdit& editor_;
    std::function<void(const std::string&)> put_in_editor_;
    ContentHistory history_;
    ContentDigest kept_; // of what was last opened or saved
    bool help_view_ = false;
    std::function<FileEncoding()> get_encoding_;
    std::function<void(FileEncoding)> set_encoding_;
};
