#include "review_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString item_text(const ReviewLine& line) {
    return QStringLiteral("第 %1 行  ").arg(line.line) +
           QString::fromUtf8(review_kind_chinese(line.kind)) + QStringLiteral(": ") +
           QString::fromUtf8(line.message);
}

} // namespace

ReviewDialog::ReviewDialog(QWidget* parent) : QDialog(parent) {
    // Opened or updated, it leaves the keyboard where the translator types.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setObjectName(QStringLiteral("review_dialog"));
    setWindowTitle(QStringLiteral("沿用旧译：需核对的行"));
    resize(600, 320);
    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("review_summary"));
    summary_->setWordWrap(true);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("review_list"));
    take_ = new QPushButton(QStringLiteral("采用建议"), this);
    take_->setObjectName(QStringLiteral("采用建议"));
    take_->setToolTip(QStringLiteral("把选中行的建议写入编辑框中的那一行译文"));
    take_->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(take_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summary_);
    layout->addWidget(list_);
    layout->addLayout(buttons);
    connect(list_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { emit line_chosen(list_->row(item)); });
    connect(take_, &QPushButton::clicked, this, &ReviewDialog::take_selected);
}

void ReviewDialog::show_report(const ReuseReport& report) {
    summary_->setText(QString::fromUtf8(reuse_summary(report)) +
                      QStringLiteral("。双击一行可转到该行。"));
    list_->clear();
    lines_ = report.lines;
    for (ReviewLine& line : lines_) {
        auto* item = new QListWidgetItem(item_text(line), list_);
        item->setToolTip(item->text());
        // The item holds the text; kept twice, a long review would cost its size again.
        std::string().swap(line.message);
    }
    if (list_->count() > 0)
        list_->setCurrentRow(0);
}

void ReviewDialog::take_selected() {
    const int row = list_->currentRow();
    if (row >= 0 && !lines_[static_cast<size_t>(row)].suggestion.empty())
        emit suggestion_taken(row);
}
