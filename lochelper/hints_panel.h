#pragma once
// 词典提示 beside the window: the dictionary's hints for the source line of the
// group the cursor is in, and Alt+1 ... Alt+9 to type one. The dictionary is read at
// the first hints, and read again off the window's thread when it changed on disk:
// the hints follow once it is in.

#include "dictionary_lookup.h"
#include "dictionary_snapshot.h"
#include "glossary_hints.h"

#include <QFutureWatcher>
#include <QObject>
#include <memory>
#include <string>
#include <vector>

class HintsDialog;
class QPlainTextEdit;
class QWidget;

class HintsPanel : public QObject {
    Q_OBJECT
public:
    HintsPanel(QWidget& window, QPlainTextEdit& editor, std::string dictionary_path);
    // Created at the first Ctrl+G; nullptr before.
    HintsDialog* dialog() const { return dialog_; }
    // Ctrl+G: the window opened or closed.
    void toggle();
    // The Chinese of that hint (from 1) at the cursor, as typing is; nothing in the
    // read-only help view or with the window closed.
    void insert(int number);

private:
    void update();
    void reload(const std::string& path);

    QWidget& window_;
    QPlainTextEdit& editor_;
    const std::string dictionary_path_;
    HintsDialog* dialog_ = nullptr;
    std::shared_ptr<const DictionaryIndex> index_;
    DictionarySnapshot dictionary_; // the stamp of the file index_ holds
    QFutureWatcher<std::shared_ptr<const DictionaryIndex>>* loading_;
    std::vector<GlossaryHint> hints_;
};
