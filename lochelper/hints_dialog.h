#pragma once
// 词典提示: what the dictionary knows about the source line under the cursor, in a
// small window beside the helper's; Alt+1 to Alt+9 in the helper insert a hint.

#include "glossary_hints.h"

#include <QDialog>

class QLabel;
class QListWidget;

class HintsDialog : public QDialog {
    Q_OBJECT
public:
    explicit HintsDialog(QWidget* parent);
    void show_hints(const std::vector<GlossaryHint>& hints);
    // Says why there are no hints (no dictionary, no source line).
    void show_note(const QString& text);
    QListWidget* hint_list() const { return list_; }

private:
    QLabel* note_;
    QListWidget* list_;
};
