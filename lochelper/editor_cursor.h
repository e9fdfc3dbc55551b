#pragma once
// Moving the editor's cursor by the lines of the content's bytes. The editor holds
// many CR LF lines in one block (gbk_codec.h), so a line is not a block.

class QPlainTextEdit;
class QString;

// Puts the cursor at the start of the line (from 1) and scrolls it into view; past the
// last line, on the last one. The content is not changed.
void put_cursor_on_line(QPlainTextEdit& editor, long line);
// Puts the cursor on the line, `column` characters into it.
void put_cursor_in_line(QPlainTextEdit& editor, long line, int column);
// The text of the line (from 1), without its line break; empty past the end.
QString line_text(const QPlainTextEdit& editor, long line);
// The line (from 1) the cursor is on.
long cursor_line(const QPlainTextEdit& editor);

// Where the translator is: the cursor's line and column and how far the view is
// scrolled, to come back to after the content is replaced.
struct EditorPlace {
    long line = 1;
    int column = 0;
    int scroll = 0;
};
EditorPlace editor_place(const QPlainTextEdit& editor);
// The cursor on the same line and column (as far as the line reaches), the view
// scrolled as it was.
void return_to_place(QPlainTextEdit& editor, const EditorPlace& place);

// The cursor after the "=" of the line (from 1), where the translator types and F8
// puts it; at the line's start without one.
void put_cursor_at_value(QPlainTextEdit& editor, long line);
// The same, with the keyboard back in the editor's window.
void show_line_for_typing(QPlainTextEdit& editor, long line);
