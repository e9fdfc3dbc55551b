#include "editor_text.h"

#include "gbk_codec.h"

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QStyleHints>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace {

// Large enough that inserting costs little per byte, small enough that the UTF-16
// form of a large content never exists beside the document's own.
constexpr size_t piece_size = 1 << 20;

// The end of the piece that starts at `from`: just after a CR LF, so that no
// character and no line break is cut, or the end of the content.
size_t piece_end(const std::string& bytes, size_t from) {
    if (bytes.size() - from <= piece_size)
        return bytes.size();
    const size_t cr = bytes.rfind("\r\n", from + piece_size);
    if (cr != std::string::npos && cr >= from)
        return cr + 2;
    const size_t next = bytes.find("\r\n", from + piece_size);
    return next == std::string::npos ? bytes.size() : next + 2;
}

// Qt lays a block out anew each time the cursor blinks in it, at a cost that grows
// with the block; past this many characters (a binary file, a file without line
// breaks) the blinking alone would keep a core busy, so the cursor stays lit.
constexpr int longest_blinking_block = 20000;

int longest_block(const QTextDocument& document) {
    int longest = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        longest = std::max(longest, block.length());
    return longest;
}

void blink_unless_blocks_are_long(const QTextDocument& document) {
    static const int usual_flash_time = QGuiApplication::styleHints()->cursorFlashTime();
    QGuiApplication::styleHints()->setCursorFlashTime(
        longest_block(document) > longest_blinking_block ? 0 : usual_flash_time);
}

} // namespace

std::string editor_content_bytes(const QPlainTextEdit& editor) {
    // Block by block, so the whole text is never copied out as UTF-16. The text of a
    // block is raw (toPlainText would turn non-breaking spaces into spaces); blocks
    // are separated by a paragraph break, which stands for CR LF.
    const QTextDocument& document = *editor.document();
    // A character or a line separator takes at most two bytes; pages of the
    // reservation that the bytes never reach are never touched, so cost nothing.
    std::string bytes;
    bytes.reserve(2 * static_cast<size_t>(document.characterCount()));
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block != document.begin())
            bytes += "\r\n";
        const QString text = block.text();
        append_bytes_from_editor_text(
            bytes, std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                       static_cast<size_t>(text.size())));
    }
    return bytes;
}

void replace_editor_content(QPlainTextEdit& editor, const std::string& bytes) {
    QTextDocument& document = *editor.document();
    document.setUndoRedoEnabled(false);
    // Frees the old text at once, before the new one arrives.
    document.setPlainText(QString());
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    size_t line_breaks = 0;
    for (size_t from = 0; from < bytes.size();) {
        const size_t to = piece_end(bytes, from);
        const std::u16string text =
            editor_text_from_bytes(std::string_view(bytes).substr(from, to - from), line_breaks);
        cursor.insertText(QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
        from = to;
    }
    cursor.endEditBlock();
    document.setUndoRedoEnabled(true);
    cursor.movePosition(QTextCursor::Start);
    editor.setTextCursor(cursor);
    blink_unless_blocks_are_long(document);
}
