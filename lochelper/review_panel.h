#pragma once
// The lines 沿用旧译 left to review, beside the window: a double-click shows an
// entry's line, 采用建议 writes the suggestion into its translation line as one
// step. Entries are found again by section and source line in the content as it is
// then, so lines typed above them do not misdirect them.

#include "reuse_pass.h"

#include <QObject>

class ContentSession;
class Prompts;
class QPlainTextEdit;
class QWidget;
class ReviewDialog;

class ReviewPanel : public QObject {
    Q_OBJECT
public:
    ReviewPanel(QWidget& window, QPlainTextEdit& editor, Prompts& prompts, ContentSession& session);
    // Created at the first 沿用旧译…; nullptr before.
    ReviewDialog* dialog() const { return dialog_; }
    void show_report(const ReuseReport& report);

private:
    // The reviewed entry's translation line keeps its key part and takes the
    // suggestion; refused when the content holds the entry no more.
    void take_suggestion(const ReviewLine& review);

    QWidget& window_;
    QPlainTextEdit& editor_;
    Prompts& prompts_;
    ContentSession& session_;
    ReviewDialog* dialog_ = nullptr;
};
