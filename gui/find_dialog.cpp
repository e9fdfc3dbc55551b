/*
 * Builds the find window and hands each button press to its owner as a signal; the owner reads
 * find_text, replace_text and case_sensitivity, searches, and reports back through show_result.
 * The replace field and both replace buttons exist only for Kind::find_and_replace; without them
 * replace_field_ stays null, replace_text returns an empty string and start_replace focuses the
 * find field. start_find and start_replace share present, which fills in the seed, clears the last
 * result and places the window beside its parent's window once.
 */
#include "find_dialog.h"

#include "window_frame.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QPushButton* add_button(QDialogButtonBox& box, const QString& caption, const QString& tip) {
    auto* button = box.addButton(caption, QDialogButtonBox::ActionRole);
    // Each button is named by its caption, as the fields are by their labels, so it can be looked
    // up by that name.
    button->setObjectName(caption);
    button->setToolTip(tip);
    return button;
}

} // namespace

FindDialog::FindDialog(Kind kind, QWidget* parent)
    : QDialog(parent), find_field_(new QLineEdit(this)),
      match_case_(new QCheckBox(QStringLiteral("区分大小写"), this)), result_(new QLabel(this)) {
    const bool replaces = kind == Kind::find_and_replace;
    setWindowTitle(replaces ? QStringLiteral("查找和替换") : QStringLiteral("查找"));
    // Not modal, so the text in the main window can be edited while the window stays open.
    setModal(false);
    find_field_->setObjectName(QStringLiteral("查找内容"));
    match_case_->setObjectName(QStringLiteral("区分大小写"));
    result_->setObjectName(QStringLiteral("查找结果"));

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("查找内容:"), find_field_);
    if (replaces) {
        replace_field_ = new QLineEdit(this);
        replace_field_->setObjectName(QStringLiteral("替换为"));
        fields->addRow(QStringLiteral("替换为:"), replace_field_);
        // Tab goes from the text to find to its replacement, as the fields stand.
        setTabOrder(find_field_, replace_field_);
        setTabOrder(replace_field_, match_case_);
    }
    fields->addRow(QString(), match_case_);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* next = add_button(*buttons, QStringLiteral("查找下一个"),
                                   QStringLiteral("从光标处向后查找，到末尾后从头继续 (Enter)"));
    // As the default button it takes Enter pressed in the fields, so Enter finds the next match,
    // as its tip says.
    next->setDefault(true);
    connect(next, &QPushButton::clicked, this, &FindDialog::find_next_requested);
    if (replaces) {
        connect(add_button(*buttons, QStringLiteral("替换"),
                           QStringLiteral("替换选中的这一处，再查找下一个")),
                &QPushButton::clicked, this, &FindDialog::replace_requested);
        connect(add_button(*buttons, QStringLiteral("全部替换"),
                           QStringLiteral("替换全部，可用 Ctrl+Z 一步撤销")),
                &QPushButton::clicked, this, &FindDialog::replace_all_requested);
    }
    QPushButton* close_button = buttons->addButton(QDialogButtonBox::Close);
    close_button->setObjectName(QStringLiteral("关闭"));
    close_button->setToolTip(QStringLiteral("关闭这个窗口 (Esc)"));
    // close only hides a dialog that is not deleted on close, so present shows it again with its
    // fields as they were.
    connect(close_button, &QPushButton::clicked, this, &QDialog::close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(result_);
    layout->addWidget(buttons);
    // A new text to find starts a new search, so the last result no longer applies.
    connect(find_field_, &QLineEdit::textChanged, result_, &QLabel::clear);
}

QString FindDialog::find_text() const {
    return find_field_->text();
}

QString FindDialog::replace_text() const {
    return replace_field_ ? replace_field_->text() : QString();
}

Qt::CaseSensitivity FindDialog::case_sensitivity() const {
    return match_case_->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
}

void FindDialog::present(const QString& seed) {
    // An empty seed, no selection, keeps the text last searched for.
    if (!seed.isEmpty())
        find_field_->setText(seed);
    result_->clear();
    // Beside the window it searches, never over the text; moved by hand, it stays.
    if (!placed_ && parentWidget()) {
        show();
        place_beside(*this, *parentWidget()->window());
        placed_ = true;
    }
    show();
    // Raised and activated every time, so the keyboard goes to the window even when it was already
    // open behind another.
    raise();
    activateWindow();
}

void FindDialog::start_find(const QString& seed) {
    present(seed);
    find_field_->setFocus();
    // Selected, so typing replaces the text to find instead of adding to it.
    find_field_->selectAll();
}

void FindDialog::start_replace(const QString& seed) {
    present(seed);
    // With a seed "colour", or a text already in the find field, the focus goes to the
    // replacement; with both empty it goes to the find field, since there is nothing yet to
    // replace.
    QLineEdit* field =
        replace_field_ && !find_field_->text().isEmpty() ? replace_field_ : find_field_;
    field->setFocus();
    field->selectAll();
}

void FindDialog::show_result(const QString& text) {
    // Cleared by present and by any change to the text to find, so a result shown always belongs
    // to the current search.
    result_->setText(text);
}
