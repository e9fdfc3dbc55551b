/*
 * Keeps a dictionary index for the hints: read on the window's thread at the first update, then
 * read again on a worker through the watcher when the file's stamp changes, index_ being swapped
 * when the read finishes. The dialog is made at the first toggle; from then on every cursor move
 * while it is visible recomputes hints_ from the group's source line, and insert types one hint's
 * Chinese.
 */
#include "hints_panel.h"

#include "busy_cursor.h"
#include "editor_cursor.h"
#include "gbk_codec.h"
#include "hints_dialog.h"
#include "window_frame.h"

#include <QPlainTextEdit>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// The dictionary's lookup index for the hints; empty when it cannot be read.
std::shared_ptr<const DictionaryIndex> read_hints_index(const std::string& path) {
    auto index = std::make_shared<DictionaryIndex>();
    Failure error;
    // Any result other than loaded leaves an empty index, so no hints show rather than part of a
    // dictionary.
    if (load_dictionary_index(path, *index, error) != DictionaryLoad::loaded)
        *index = DictionaryIndex();
    return index;
}

std::string key_part(const std::string& text) {
    // A line without "=" has an empty key, which never counts as a translation line.
    const size_t equals = text.find('=');
    return equals == std::string::npos ? std::string() : text.substr(0, equals);
}

} // namespace

HintsPanel::HintsPanel(QWidget& window, QPlainTextEdit& editor, std::string dictionary_path)
    : QObject(&window), window_(window), editor_(editor),
      dictionary_path_(std::move(dictionary_path)) {
    loading_ = new QFutureWatcher<std::shared_ptr<const DictionaryIndex>>(this);
    // Runs on the window's thread once the worker is done; the hints are redone only when the
    // window shows.
    connect(loading_, &QFutureWatcherBase::finished, this, [this] {
        index_ = loading_->result();
        if (dialog_ && dialog_->isVisible())
            update();
    });
}

void HintsPanel::toggle() {
    if (dialog_ && dialog_->isVisible()) {
        dialog_->hide();
        return;
    }
    if (!dialog_) {
        // Made once, so the cursor connection is made once too and later toggles add no second
        // one.
        dialog_ = new HintsDialog(&window_);
        connect(&editor_, &QPlainTextEdit::cursorPositionChanged, this, [this] {
            if (dialog_->isVisible())
                update();
        });
        dialog_->show();
        place_beside(*dialog_, window_);
        // The window opens with the focus where the user types.
        window_.activateWindow();
        editor_.setFocus();
    }
    dialog_->show();
    update();
}

void HintsPanel::reload(const std::string& path) {
    // Stamped before reading, so a write during the reading is read next time.
    dictionary_.take(DictionarySnapshot::stamp_of(path), 0, {});
    loading_->setFuture(QtConcurrent::run([path] { return read_hints_index(path); }));
}

void HintsPanel::update() {
    const std::string& path = dictionary_path_;
    // No index yet: read here under a busy cursor, the stamp taken before the read.
    if (!index_) {
        const DictionarySnapshot::Stamp before = DictionarySnapshot::stamp_of(path);
        BusyCursor busy;
        index_ = read_hints_index(path);
        dictionary_.take(before, 0, {});
    } else if (!loading_->isRunning() && dictionary_.changed_since(path)) {
        reload(path);
    }
    // The source line of the group: the line itself, or the one above a
    // translation line with the same key.
    const long line = cursor_line(editor_);
    const std::string here = encode_gbk(line_text(editor_, line).toStdU16String());
    const std::string above =
        line > 1 ? encode_gbk(line_text(editor_, line - 1).toStdU16String()) : std::string();
    // Example: "k=Bonjour" under "k=Hello" shares the key "k", so the hints come from the line
    // above, "Hello".
    const bool translation_line = !key_part(here).empty() && key_part(here) == key_part(above);
    const std::string& source = translation_line ? above : here;
    const size_t equals = source.find('=');
    // Only the value after "=" is looked up; a line without "=" gets no hints.
    hints_ = equals == std::string::npos
                 ? std::vector<GlossaryHint>()
                 : glossary_hints(std::string_view(source).substr(equals + 1), *index_);
    dialog_->show_hints(hints_);
}

void HintsPanel::insert(int number) {
    // number counts from 1, so hint n is hints_[n - 1].
    if (!dialog_ || !dialog_->isVisible() || editor_.isReadOnly() ||
        number > static_cast<int>(hints_.size()))
        return;
    editor_.insertPlainText(
        QString::fromStdU16String(decode_gbk(hints_[static_cast<size_t>(number - 1)].chinese)));
    // The keyboard goes back to the editor after the insertion.
    editor_.setFocus();
}
