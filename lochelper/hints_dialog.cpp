/*
 * Shows the glossary hints in a window that never takes focus, numbered from 1 to match Alt+1 to
 * Alt+9, under a note. The dictionary's GBK bytes are decoded to text only for display.
 */
#include "hints_dialog.h"

#include "gbk_codec.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

QString from_gbk(const std::string& bytes) {
    return QString::fromStdU16String(decode_gbk(bytes));
}

} // namespace

HintsDialog::HintsDialog(QWidget* parent) : QDialog(parent) {
    // Opened or updated, it leaves the keyboard where the translator types.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setObjectName(QStringLiteral("hints_dialog"));
    setWindowTitle(QStringLiteral("词典提示"));
    setModal(false);
    resize(320, 240);
    note_ = new QLabel(QStringLiteral("Alt+1 … Alt+9 把对应的中文插入光标处"), this);
    note_->setObjectName(QStringLiteral("hints_note"));
    note_->setWordWrap(true);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("hint_list"));
    // Clicking the list leaves the keyboard in the editor.
    list_->setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note_);
    layout->addWidget(list_);
}

void HintsDialog::show_hints(const std::vector<GlossaryHint>& hints) {
    list_->clear();
    for (size_t i = 0; i < hints.size(); ++i)
        list_->addItem(QStringLiteral("%1. ").arg(i + 1) + from_gbk(hints[i].english) +
                       QStringLiteral(" → ") + from_gbk(hints[i].chinese));
}

void HintsDialog::show_note(const QString& text) {
    note_->setText(text);
}
