/*
 * Finds and replaces with QTextDocument::find, turning the case choice into find flags. Replacing
 * one match needs the selection to be that match, as a find leaves it. Replacing all walks the
 * matches from the start inside one edit block.
 */
#include "editor_search.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

namespace {

QTextDocument::FindFlags flags_for(Qt::CaseSensitivity cs) {
    return cs == Qt::CaseSensitive ? QTextDocument::FindCaseSensitively
                                   : QTextDocument::FindFlags();
}

// An empty selection never matches, so a replace with nothing selected only finds.
bool selection_matches(const QPlainTextEdit& editor, const QString& text, Qt::CaseSensitivity cs) {
    const QString selected = editor.textCursor().selectedText();
    return !selected.isEmpty() && selected.compare(text, cs) == 0;
}

} // namespace

bool find_next_in_editor(QPlainTextEdit& editor, const QString& text, Qt::CaseSensitivity cs) {
    if (text.isEmpty())
        return false;
    const QTextDocument& document = *editor.document();
    QTextCursor found = document.find(text, editor.textCursor(), flags_for(cs));
    if (found.isNull())
        found = document.find(text, 0, flags_for(cs));
    if (found.isNull())
        return false;
    editor.setTextCursor(found);
    return true;
}

bool replace_in_editor(QPlainTextEdit& editor, const QString& text, const QString& replacement,
                       Qt::CaseSensitivity cs) {
    if (editor.isReadOnly())
        return false;
    // Inserting through the editor's cursor replaces the selection as typing does, so it becomes
    // its own undo step.
    if (selection_matches(editor, text, cs))
        editor.textCursor().insertText(replacement);
    return find_next_in_editor(editor, text, cs);
}

long replace_all_in_editor(QPlainTextEdit& editor, const QString& text, const QString& replacement,
                           Qt::CaseSensitivity cs) {
    if (editor.isReadOnly() || text.isEmpty())
        return 0;
    QTextDocument& document = *editor.document();
    QTextCursor block(&document);
    // Groups every insertion below into one undo step.
    block.beginEditBlock();
    long count = 0;
    for (QTextCursor found = document.find(text, 0, flags_for(cs)); !found.isNull();
         found = document.find(text, found, flags_for(cs))) {
        found.insertText(replacement);
        ++count;
    }
    block.endEditBlock();
    return count;
}
