/*
 * Shows one table row per item: the name and both versions as read-only cells, and a combo box in
 * the fourth column. Index 0 of the box keeps the first version and index 1 takes the second. Each
 * box starts at 0. The two "全部" buttons set every row's box at once, and second_chosen reads the
 * boxes back in row order.
 */
#include "version_choice_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr int answer_column = 3;

// Enabled and selectable but not editable, so the versions can be read and selected but not
// changed; the tooltip shows text cut off by a narrow column.
QTableWidgetItem* shown_item(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setToolTip(text);
    return item;
}

} // namespace

VersionChoiceDialog::VersionChoiceDialog(const QString& text,
                                         const std::vector<VersionChoice>& choices,
                                         const VersionChoiceLabels& labels, QWidget* parent)
    : QDialog(parent), table_(new QTableWidget(static_cast<int>(choices.size()), 4, this)) {
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(text, this);
    heading->setWordWrap(true);
    layout->addWidget(heading);

    table_->setObjectName(QStringLiteral("版本选择"));
    // labels.headers names only the first three columns, so an empty header is appended for the
    // answer column.
    table_->setHorizontalHeaderLabels(labels.headers + QStringList{QString()});
    table_->verticalHeader()->hide();
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    for (int row = 0; row < table_->rowCount(); ++row) {
        const VersionChoice& choice = choices[static_cast<size_t>(row)];
        table_->setItem(row, 0, shown_item(choice.name));
        table_->setItem(row, 1, shown_item(choice.first));
        table_->setItem(row, 2, shown_item(choice.second));
        auto* answer = new QComboBox(table_);
        // The order matters: second_chosen and choose_all both take index 1 to mean the second
        // version.
        answer->addItems({labels.first, labels.second});
        table_->setCellWidget(row, answer_column, answer);
    }
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // The three text columns share the width; the answer column takes only what its labels need.
    table_->horizontalHeader()->setSectionResizeMode(answer_column, QHeaderView::ResizeToContents);
    layout->addWidget(table_);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* all_first =
        buttons->addButton(QStringLiteral("全部") + labels.first, QDialogButtonBox::ActionRole);
    QPushButton* all_second =
        buttons->addButton(QStringLiteral("全部") + labels.second, QDialogButtonBox::ActionRole);
    QPushButton* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    connect(all_first, &QPushButton::clicked, this, [this] { choose_all(false); });
    connect(all_second, &QPushButton::clicked, this, [this] { choose_all(true); });
    // Only accepted is connected; the two ActionRole buttons work through their own clicked
    // handlers and leave the dialog open.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    resize(640, 360);
}

// One entry per row; the cast holds because the constructor gave every row's answer cell a
// QComboBox.
std::vector<bool> VersionChoiceDialog::second_chosen() const {
    std::vector<bool> chosen;
    for (int row = 0; row < table_->rowCount(); ++row)
        chosen.push_back(
            static_cast<QComboBox*>(table_->cellWidget(row, answer_column))->currentIndex() == 1);
    return chosen;
}

void VersionChoiceDialog::choose_all(bool second) {
    for (int row = 0; row < table_->rowCount(); ++row)
        static_cast<QComboBox*>(table_->cellWidget(row, answer_column))
            ->setCurrentIndex(second ? 1 : 0);
}
