#include "review_dialog.h"

#include "dockable_window.h"
#include "gbk_codec.h"
#include "word_diff.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

enum Column { line_column, key_column, kind_column, english_column, suggestion_column, likeness };
// A longer key is elided, so the texts keep their room; it can be widened by hand.
constexpr int widest_key = 120;

QString from_gbk(std::string_view bytes) {
    return QString::fromStdU16String(decode_gbk(std::string(bytes)));
}

// A run this long without a space may break anywhere, so the detail pane wraps a
// long word (a filter list, a path) instead of widening the window.
constexpr int longest_unbroken = 24;

QString escaped(std::string_view bytes) {
    QString breakable;
    int run = 0;
    for (const QChar c : from_gbk(bytes)) {
        breakable += c;
        run = c.isSpace() ? 0 : run + 1;
        if (run == longest_unbroken) {
            breakable += QChar(0x200B); // zero-width space
            run = 0;
        }
    }
    return breakable.toHtmlEscaped();
}

// The key of the reviewed entry: its source line up to the "=".
QString key_of(const ReviewLine& line) {
    const size_t equals = line.source_line.find('=');
    return from_gbk(std::string_view(line.source_line).substr(0, equals));
}

// The old English beside the new, removed words struck in red, added ones green.
QString english_change(std::string_view before, std::string_view after) {
    QString html;
    for (const WordChange& change : word_diff(before, after)) {
        switch (change.kind) {
        case WordChange::Kind::same:
            html += escaped(change.text);
            break;
        case WordChange::Kind::removed:
            html += QStringLiteral("<s style=\"color:#c00\">") + escaped(change.text) +
                    QStringLiteral("</s>");
            break;
        case WordChange::Kind::added:
            html += QStringLiteral("<span style=\"color:#080\">") + escaped(change.text) +
                    QStringLiteral("</span>");
            break;
        }
    }
    return html;
}

QString detail_of(const ReviewLine& line) {
    // A new line is compared with the old English its first suggestion came from.
    const std::string& before = !line.old_english.empty()   ? line.old_english
                                : !line.suggestions.empty() ? line.suggestions[0].old_english
                                                            : line.english;
    QString html = QStringLiteral("原文变化：") + english_change(before, line.english);
    if (!line.old_translation.empty())
        html += QStringLiteral("<br>旧译：") + escaped(line.old_translation);
    return html;
}

QString likeness_of(const ReviewLine& line) {
    return line.suggestions.empty() ? QString()
                                    : QStringLiteral("%1%").arg(line.suggestions[0].similarity);
}

} // namespace

ReviewDialog::ReviewDialog(QWidget* parent) : QDialog(parent) {
    // Opened or updated, it leaves the keyboard where the translator types.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setObjectName(QStringLiteral("review_dialog"));
    setWindowTitle(QStringLiteral("沿用旧译：需核对的行"));
    resize(620, 420);
    stale_ = new QLabel(QStringLiteral("内容已改变，列表可能已过时"), this);
    stale_->setObjectName(QStringLiteral("review_out_of_date"));
    stale_->setStyleSheet(QStringLiteral("color: #a33;"));
    stale_->hide();
    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("review_summary"));
    summary_->setWordWrap(true);
    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("review_list"));
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setHeaderLabels({QStringLiteral("行"), QStringLiteral("键"), QStringLiteral("类型"),
                            QStringLiteral("新原文"), QStringLiteral("建议"),
                            QStringLiteral("相似度")});
    // Every column in sight, whatever the window's width: the two texts share what the
    // short columns leave and are elided there (the detail pane shows them whole).
    list_->header()->setStretchLastSection(false);
    list_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    list_->header()->setSectionResizeMode(key_column, QHeaderView::Interactive);
    list_->header()->setSectionResizeMode(english_column, QHeaderView::Stretch);
    list_->header()->setSectionResizeMode(suggestion_column, QHeaderView::Stretch);
    detail_ = new QLabel(this);
    detail_->setObjectName(QStringLiteral("review_detail"));
    detail_->setTextFormat(Qt::RichText);
    detail_->setWordWrap(true);
    // Its width is the window's: a long text wraps, it never widens the window.
    detail_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    detail_->setMinimumWidth(0);
    suggestions_ = new QListWidget(this);
    suggestions_->setObjectName(QStringLiteral("review_suggestions"));
    suggestions_->setMaximumHeight(64);
    take_ = new QPushButton(QStringLiteral("采用建议"), this);
    take_->setObjectName(QStringLiteral("采用建议"));
    take_->setToolTip(QStringLiteral("把选中的建议写入编辑框中的那一行译文"));
    take_->setAutoDefault(false);
    keep_ = new QPushButton(QStringLiteral("保留旧译"), this);
    keep_->setObjectName(QStringLiteral("保留旧译"));
    keep_->setToolTip(QStringLiteral("只是措辞变化，保留译文：把旧译原样写入那一行"));
    keep_->setAutoDefault(false);
    auto* compare = new QPushButton(QStringLiteral("重新对比"), this);
    compare->setObjectName(QStringLiteral("重新对比"));
    compare->setToolTip(QStringLiteral("用同样的上一版文件再沿用一遍"));
    compare->setAutoDefault(false);
    hide_done_ = new QCheckBox(QStringLiteral("隐藏已处理"), this);
    hide_done_->setObjectName(QStringLiteral("隐藏已处理"));
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("查找旧译"));
    search_->setPlaceholderText(QStringLiteral("查找旧译：输入英文单词后回车"));
    translation_ = new QLineEdit(this);
    translation_->setObjectName(QStringLiteral("review_translation"));
    translation_->setPlaceholderText(
        QStringLiteral("译文：改好后按 Ctrl+Enter 写入，并转到下一个未处理的行"));
    results_ = new QListWidget(this);
    results_->setObjectName(QStringLiteral("旧译查找结果"));
    results_->setMaximumHeight(80);
    results_->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(compare);
    buttons->addWidget(keep_);
    buttons->addWidget(take_);
    // What docks into the main window: everything but the window around it.
    page_ = add_dockable_page(*this, QStringLiteral("review_page"));
    auto* layout = new QVBoxLayout(page_);
    layout->addWidget(stale_);
    layout->addWidget(summary_);
    layout->addWidget(list_, 1);
    layout->addWidget(detail_);
    layout->addWidget(suggestions_);
    layout->addWidget(translation_);
    layout->addLayout(buttons);
    auto* search_row = new QHBoxLayout;
    search_row->addWidget(search_, 1);
    search_row->addWidget(hide_done_);
    layout->addLayout(search_row);
    layout->addWidget(results_);
    // From the list, Tab reaches the translation box first, then 采用建议.
    setTabOrder(list_, translation_);
    setTabOrder(translation_, take_);
    setTabOrder(take_, keep_);
    setTabOrder(keep_, suggestions_);
    setTabOrder(suggestions_, search_);

    connect(list_, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { emit line_chosen(list_->indexOfTopLevelItem(item)); });
    connect(list_, &QTreeWidget::currentItemChanged, this, [this] { show_current(); });
    connect(take_, &QPushButton::clicked, this, &ReviewDialog::take_chosen);
    // As Qt Linguist has it: done, and on to the next row, wherever the focus is in
    // this window.
    // Keys of this window's own, docked in the main window too, whose keys are the
    // editor's there.
    const auto add_key = [this](const QKeySequence& key, auto run) {
        auto* shortcut = new QShortcut(key, page_);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, run);
    };
    for (const QKeySequence& key :
         {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)})
        add_key(key, [this] { write_translation(); });
    add_key(QKeySequence(Qt::Key_F6), [this] { emit editor_requested(); });
    // Qt Linguist's keys: Ctrl+J and Ctrl+K go to the next and previous row not done,
    // Ctrl+1, 2, 3 take that suggestion, Ctrl+B keeps the old translation.
    const auto go = [this](int direction) {
        const int item = next_unsettled_item(direction);
        if (item >= 0)
            set_current_item(item);
    };
    add_key(QKeySequence(Qt::CTRL | Qt::Key_J), [go] { go(1); });
    add_key(QKeySequence(Qt::CTRL | Qt::Key_K), [go] { go(-1); });
    for (int n = 0; n < 3; ++n)
        add_key(QKeySequence(Qt::CTRL | (Qt::Key_1 + n)), [this, n] {
            const int item = current_item();
            if (item >= 0 && n < static_cast<int>(review_line(item).suggestions.size()))
                emit suggestion_taken(item, n);
        });
    add_key(QKeySequence(Qt::CTRL | Qt::Key_B), [this] { keep_->click(); });
    connect(keep_, &QPushButton::clicked, this, [this] {
        const int item = current_item();
        if (item >= 0 && !review_line(item).old_translation.empty())
            emit old_translation_kept(item);
    });
    connect(compare, &QPushButton::clicked, this, &ReviewDialog::compare_again_requested);
    connect(hide_done_, &QCheckBox::toggled, this, [this] { hide_done_rows(); });
    connect(search_, &QLineEdit::returnPressed, this,
            [this] { emit search_requested(search_->text().trimmed()); });
}

void ReviewDialog::show_report(const ReuseReport& report) {
    stale_->hide();
    const std::string wrong_pair = wrong_pair_warning(report);
    summary_->setText(
        QString::fromUtf8(reuse_summary(report)) + QStringLiteral("。") +
        (wrong_pair.empty() ? QString() : QString::fromUtf8(wrong_pair) + QStringLiteral(" ")) +
        QStringLiteral("回车或双击一行可转到该行。"));
    list_->clear();
    lines_ = report.lines;
    done_.assign(lines_.size(), false);
    QList<QTreeWidgetItem*> rows;
    for (ReviewLine& line : lines_) {
        // Kept once, in the columns; a long review would cost its size again.
        std::string().swap(line.message);
        auto* row = new QTreeWidgetItem;
        row->setText(line_column, QString::number(line.line));
        row->setText(key_column, key_of(line));
        row->setText(kind_column, QString::fromUtf8(review_kind_chinese(line.kind)));
        row->setText(english_column, from_gbk(line.english));
        row->setText(suggestion_column, from_gbk(line.suggestion));
        row->setText(likeness, likeness_of(line));
        rows.append(row);
    }
    list_->addTopLevelItems(rows);
    list_->resizeColumnToContents(key_column);
    list_->setColumnWidth(key_column, std::min(list_->columnWidth(key_column), widest_key));
    hide_done_rows();
    if (!lines_.empty())
        set_current_item(0);
    else
        show_current();
}

int ReviewDialog::current_item() const {
    QTreeWidgetItem* row = list_->currentItem();
    return row ? list_->indexOfTopLevelItem(row) : -1;
}

void ReviewDialog::set_current_item(int item) {
    list_->setCurrentItem(list_->topLevelItem(item));
}

int ReviewDialog::chosen_suggestion() const {
    if (suggestions_->count() == 0)
        return -1;
    return std::max(0, suggestions_->currentRow());
}

void ReviewDialog::choose_suggestion(int suggestion) {
    suggestions_->setCurrentRow(suggestion);
}

void ReviewDialog::show_current() {
    const int item = current_item();
    suggestions_->clear();
    if (item < 0) {
        detail_->clear();
        take_->setEnabled(false);
        keep_->setEnabled(false);
        return;
    }
    const ReviewLine& line = review_line(item);
    detail_->setText(detail_of(line));
    for (const ReviewSuggestion& suggestion : line.suggestions) {
        QString text =
            QStringLiteral("%1%  ").arg(suggestion.similarity) + from_gbk(suggestion.value);
        if (!suggestion.old_english.empty() && suggestion.old_english != line.old_english)
            text += QStringLiteral("  （旧原文 ") + from_gbk(suggestion.old_english) + u'）';
        suggestions_->addItem(text);
    }
    if (suggestions_->count() > 0)
        suggestions_->setCurrentRow(0);
    translation_->setText(from_gbk(!line.suggestions.empty() ? line.suggestions.front().value
                                                             : line.old_translation));
    take_->setEnabled(!line.suggestions.empty());
    keep_->setEnabled(line.kind == ReviewLine::Kind::changed && !line.old_translation.empty());
}

int ReviewDialog::next_unsettled_item(int direction) const {
    return next_unsettled_item_from(current_item(), direction);
}

int ReviewDialog::next_unsettled_item_from(int from, int direction) const {
    const int count = item_count();
    for (int step = 1; step <= count; ++step) {
        const int item = ((from + direction * step) % count + count) % count;
        if (!done_[static_cast<size_t>(item)] && item != from)
            return item;
    }
    return -1;
}

void ReviewDialog::write_translation() {
    const int item = current_item();
    if (item < 0)
        return;
    // An empty box (a new line with nothing to suggest) passes the row by: a key
    // pressed in a hurry never blanks a line.
    if (!translation_->text().isEmpty())
        emit translation_written(item, encode_gbk(translation_->text().toStdU16String()));
    // From the row written, whichever row the list went on to when it hid that one.
    const int next = next_unsettled_item_from(item, 1);
    if (next >= 0)
        set_current_item(next);
    list_->setFocus();
}

void ReviewDialog::take_chosen() {
    const int item = current_item();
    const int suggestion = chosen_suggestion();
    if (item >= 0 && suggestion >= 0)
        emit suggestion_taken(item, suggestion);
}

void ReviewDialog::mark_done(int item, bool done) {
    if (item < 0 || item >= item_count() || done_[static_cast<size_t>(item)] == done)
        return;
    done_[static_cast<size_t>(item)] = done;
    QTreeWidgetItem* row = list_->topLevelItem(item);
    row->setText(line_column, (done ? QStringLiteral("✓ ") : QString()) +
                                  QString::number(review_line(item).line));
    for (int column = 0; column <= likeness; ++column)
        row->setForeground(column, done ? palette().brush(QPalette::Disabled, QPalette::Text)
                                        : palette().brush(QPalette::Active, QPalette::Text));
    hide_done_rows();
}

bool ReviewDialog::is_done(int item) const {
    return item >= 0 && item < item_count() && done_[static_cast<size_t>(item)];
}

void ReviewDialog::hide_done_rows() {
    for (int item = 0; item < item_count(); ++item)
        list_->topLevelItem(item)->setHidden(hide_done_->isChecked() && is_done(item));
    // The detail pane follows what is seen: a hidden current row gives way to the next
    // row still shown, or to none.
    const int current = current_item();
    if (current < 0 || !list_->topLevelItem(current)->isHidden())
        return;
    const int next = next_unsettled_item_from(current, 1);
    list_->setCurrentItem(next >= 0 ? list_->topLevelItem(next) : nullptr);
}

void ReviewDialog::mark_out_of_date() {
    stale_->show();
}

bool ReviewDialog::out_of_date() const {
    return !stale_->isHidden();
}

void ReviewDialog::show_search_results(
    const std::vector<std::pair<std::string, std::string>>& found) {
    results_->clear();
    if (found.empty())
        results_->addItem(QStringLiteral("旧译中没有这个词"));
    for (const auto& [english, translation] : found)
        results_->addItem(from_gbk(english) + QStringLiteral("  →  ") + from_gbk(translation));
    results_->show();
}
