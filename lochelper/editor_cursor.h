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
