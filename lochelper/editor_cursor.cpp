/*
 * Maps the content's lines, counted from 1, onto the editor's blocks, where one block can hold
 * several lines joined by U+2028 separators. Each function walks the blocks from the first,
 * counting one line per block plus one per separator, then finds the line inside its block by
 * separator positions. put_cursor_on_line is the base step: the other cursor functions call it
 * first and then move right by a number of characters.
 */
#include "editor_cursor.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace {

// Stands for a line break inside a block, so a block holds its separator count plus one lines.
constexpr QChar line_separator(0x2028);

} // namespace

void put_cursor_on_line(QPlainTextEdit& editor, long line) {
    long remaining = line - 1;
    QTextBlock block = editor.document()->firstBlock();
    while (block.isValid() && block.next().isValid()) {
        const long lines_in_block = block.text().count(line_separator) + 1;
        if (remaining < lines_in_block)
            break;
        remaining -= lines_in_block;
        block = block.next();
    }
    const QString text = block.text();
    int offset = 0;
    // Stops at the block's last separator, so a line number past the end ends at the start of the
    // last line.
    for (; remaining > 0; --remaining) {
        const int separator = text.indexOf(line_separator, offset);
        if (separator < 0)
            break;
        offset = separator + 1;
    }
    QTextCursor cursor(block);
    cursor.setPosition(block.position() + offset);
    editor.setTextCursor(cursor);
    editor.centerCursor();
}

void put_cursor_in_line(QPlainTextEdit& editor, long line, int column) {
    put_cursor_on_line(editor, line);
    QTextCursor cursor = editor.textCursor();
    // The column is not clipped to the line here, so a column longer than the line moves on past
    // its separator.
    cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, column);
    editor.setTextCursor(cursor);
}

long cursor_line(const QPlainTextEdit& editor) {
    const QTextCursor cursor = editor.textCursor();
    long line = 1;
    // Adds up the lines of every block before the cursor's block, then the separators that come
    // before the cursor inside its own block.
    for (QTextBlock block = editor.document()->firstBlock(); block != cursor.block();
         block = block.next())
        line += block.text().count(line_separator) + 1;
    return line + cursor.block().text().left(cursor.positionInBlock()).count(line_separator);
}

QString line_text(const QPlainTextEdit& editor, long line) {
    long remaining = line - 1;
    for (QTextBlock block = editor.document()->firstBlock(); block.isValid();
         block = block.next()) {
        const QString text = block.text();
        const long lines_in_block = text.count(line_separator) + 1;
        if (remaining < lines_in_block)
            return text.split(line_separator).at(static_cast<int>(remaining));
        remaining -= lines_in_block;
    }
    return {};
}

EditorPlace editor_place(const QPlainTextEdit& editor) {
    const QTextCursor cursor = editor.textCursor();
    const QString before = cursor.block().text().left(cursor.positionInBlock());
    // With no separator before the cursor, lastIndexOf gives -1 and line_start is 0, so the column
    // is the whole prefix.
    const int line_start = before.lastIndexOf(line_separator) + 1;
    return {cursor_line(editor), static_cast<int>(before.size()) - line_start,
            editor.verticalScrollBar()->value()};
}

void return_to_place(QPlainTextEdit& editor, const EditorPlace& place) {
    put_cursor_on_line(editor, place.line);
    QTextCursor cursor = editor.textCursor();
    const QString rest = cursor.block().text().mid(cursor.positionInBlock());
    const int line_end = rest.indexOf(line_separator);
    const int length = line_end < 0 ? static_cast<int>(rest.size()) : line_end;
    // Clipped to the line's length so the cursor stays on the same line when that line got shorter
    // than the kept column.
    cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor,
                        std::min(place.column, length));
    editor.setTextCursor(cursor);
    // Set last, because putting the cursor on the line centred the view and moved the scroll bar.
    editor.verticalScrollBar()->setValue(place.scroll);
}

void put_cursor_at_value(QPlainTextEdit& editor, long line) {
    // With no "=", indexOf gives -1 and the column is 0, the line's start.
    const int equals = static_cast<int>(line_text(editor, line).indexOf(u'='));
    put_cursor_in_line(editor, line, equals + 1);
}

void show_line_for_typing(QPlainTextEdit& editor, long line) {
    put_cursor_at_value(editor, line);
    // The window is brought forward before focusing the editor, so keys go to the editor and not
    // to a dialog.
    editor.window()->activateWindow();
    editor.setFocus();
}
