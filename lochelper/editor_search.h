#pragma once
// Finding and replacing in the editor pane as text editors do: the search goes
// forward from the cursor, wraps round at the end, and selects what it finds.
// Replacing is typing: the editor's own undo takes it back.

#include <Qt>

class QPlainTextEdit;
class QString;

// Selects the next match after the cursor (or the selection); false when the
// text occurs nowhere.
bool find_next_in_editor(QPlainTextEdit& editor, const QString& text, Qt::CaseSensitivity cs);
// Replaces the selection when it is a match, then selects the next match. False,
// changing nothing, in a read-only editor or when the text occurs nowhere.
bool replace_in_editor(QPlainTextEdit& editor, const QString& text, const QString& replacement,
                       Qt::CaseSensitivity cs);
// Replaces every match as one undo step; how many. Nothing in a read-only editor.
long replace_all_in_editor(QPlainTextEdit& editor, const QString& text, const QString& replacement,
                           Qt::CaseSensitivity cs);
