/*
 * Builds the check window's widgets and fills its problem list from a set of findings.
 * show_findings replaces every item and stores on each one its kind, its ignore line when it has
 * one, and its editor line when the finding is in the checked text. It then rebuilds the kind
 * combo with its signals blocked and lets show_chosen_kind hide the items of other kinds. A
 * double-click reads the stored line to emit line_chosen, and 忽略这条 reads the stored ignore line to
 * emit ignore_requested. Each new list hides the stale label, mark_out_of_date shows it, and
 * out_of_date reports it.
 */
#include "check_dialog.h"

#include "check_kinds.h"
#include "dockable_window.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Set on the items of the editor's lines; the source's lines cannot be shown there.
constexpr int line_role = Qt::UserRole;
// The kind's name, on every item.
constexpr int kind_role = Qt::UserRole + 1;
// The line of the ignore file that silences it, on items that have one.
constexpr int ignore_role = Qt::UserRole + 2;

// The length is passed explicitly because a string_view need not end in a null byte.
QString text_of(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

QString item_text(const Finding& finding, const QString& source_name) {
    const QString where = finding.file == Finding::File::source
                              ? QStringLiteral("%1 第 %2 行").arg(source_name).arg(finding.line)
                              : QStringLiteral("第 %1 行").arg(finding.line);
    return where + QStringLiteral("  ") +
           QString::fromUtf8(finding_kind_chinese(finding.kind).data(),
                             static_cast<int>(finding_kind_chinese(finding.kind).size())) +
           QStringLiteral(": ") + QString::fromUtf8(finding.message);
}

} // namespace

CheckDialog::CheckDialog(QWidget* parent) : QDialog(parent) {
    // Opened or updated, it leaves the keyboard where the translator types.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setObjectName(QStringLiteral("check_dialog"));
    setWindowTitle(QStringLiteral("检查结果"));
    resize(560, 320);
    // The label stays hidden until mark_out_of_date, and every show_findings hides it again.
    stale_ = new QLabel(QStringLiteral("内容已改变，结果可能已过时"), this);
    stale_->setObjectName(QStringLiteral("check_out_of_date"));
    stale_->setStyleSheet(QStringLiteral("color: #a33;"));
    stale_->hide();
    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("check_summary"));
    progress_ = new QLabel(this);
    progress_->setObjectName(QStringLiteral("check_progress"));
    progress_->hide();
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("problem_list"));
    kinds_ = new QComboBox(this);
    kinds_->setObjectName(QStringLiteral("种类"));
    kinds_->setToolTip(QStringLiteral("只列出这一种问题"));
    auto* recheck = new QPushButton(QStringLiteral("重新检查"), this);
    recheck->setObjectName(QStringLiteral("重新检查"));
    recheck->setToolTip(QStringLiteral("用同一个原文文件再检查一遍编辑框中的内容"));
    recheck->setAutoDefault(false);
    ignore_ = new QPushButton(QStringLiteral("忽略这条"), this);
    ignore_->setObjectName(QStringLiteral("忽略这条"));
    ignore_->setToolTip(
        QStringLiteral("这条不是问题：只要这一行的原文和译文不变，以后的检查不再列出它"));
    ignore_->setAutoDefault(false);
    // It starts disabled because no item is current yet, and the currentItemChanged handler below
    // keeps it in step with the selection.
    ignore_->setEnabled(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(kinds_);
    buttons->addStretch();
    buttons->addWidget(ignore_);
    buttons->addWidget(recheck);
    // What docks into the main window: everything but the window around it.
    page_ = add_dockable_page(*this, QStringLiteral("check_page"));
    // The layout goes on the page rather than on the dialog itself, so wherever the page is
    // placed, every widget goes with it.
    auto* layout = new QVBoxLayout(page_);
    layout->addWidget(stale_);
    layout->addWidget(progress_);
    layout->addWidget(summary_);
    layout->addWidget(list_);
    layout->addLayout(buttons);
    connect(list_, &QListWidget::itemDoubleClicked, this, &CheckDialog::choose);
    connect(recheck, &QPushButton::clicked, this, &CheckDialog::recheck_requested);
    // Choosing a kind reapplies the filter; show_findings blocks this signal while it rebuilds the
    // combo and calls the filter once itself.
    connect(kinds_, &QComboBox::currentIndexChanged, this, &CheckDialog::show_chosen_kind);
    connect(list_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        // The item is null when the list is cleared, which disables the button, as does an item
        // without ignore bytes.
        ignore_->setEnabled(item && !item->data(ignore_role).toByteArray().isEmpty());
    });
    connect(ignore_, &QPushButton::clicked, this, [this] {
        if (QListWidgetItem* item = list_->currentItem()) {
            const QByteArray line = item->data(ignore_role).toByteArray();
            // The stored line is checked again here, so an item without one never emits an empty
            // ignore line.
            if (!line.isEmpty())
                emit ignore_requested(line.toStdString());
        }
    });
}

void CheckDialog::show_progress(const QString& text) {
    progress_->setText(text);
    // Empty text hides the label, so having no progress leaves no blank row above the list.
    progress_->setVisible(!text.isEmpty());
}

void CheckDialog::mark_out_of_date() {
    stale_->show();
}

bool CheckDialog::out_of_date() const {
    // isHidden is used rather than isVisible, so the answer holds while the dialog itself is
    // hidden or its page is docked.
    return !stale_->isHidden();
}

void CheckDialog::show_findings(const Findings& findings, const QString& source_name) {
    // A fresh list matches the content it was made from, so the out-of-date warning goes away.
    stale_->hide();
    summary_->setText(
        findings.empty()
            ? QStringLiteral("没有发现问题。")
            : QStringLiteral("发现 %1 个问题，双击一行可转到该行。").arg(findings.size()));
    list_->clear();
    for (const Finding& finding : findings) {
        auto* item = new QListWidgetItem(item_text(finding, source_name), list_);
        item->setData(kind_role, QString::fromStdString(finding.kind));
        if (!finding.ignore_line.empty())
            item->setData(ignore_role, QByteArray::fromStdString(finding.ignore_line));
        // Only lines of the checked text get line_role, so items for source lines carry no line
        // and choose ignores them.
        if (finding.file == Finding::File::checked)
            item->setData(line_role, static_cast<qlonglong>(finding.line));
    }
    // The kinds in the table's order, each with how many were found.
    const QSignalBlocker quiet(kinds_);
    // The blocker keeps clear and addItem from running show_chosen_kind part-way through the
    // rebuild.
    kinds_->clear();
    // 全部 carries an empty string as its data, which show_chosen_kind reads as no filter.
    kinds_->addItem(QStringLiteral("全部（%1）").arg(findings.size()), QString());
    for (const CheckKindInfo& info : check_kinds()) {
        const auto count = std::count_if(findings.begin(), findings.end(),
                                         [&](const Finding& f) { return f.kind == info.name; });
        // Kinds with no findings get no entry, so the combo lists only the kinds present.
        if (count > 0)
            kinds_->addItem(text_of(info.chinese) + QStringLiteral("（%1）").arg(count),
                            text_of(info.name));
    }
    // The combo is shown only when at least two kinds were found; 全部 plus a single kind gives a
    // count of 2, and filtering would change nothing.
    kinds_->setVisible(kinds_->count() > 2);
    // The rebuilt combo has selected its first entry, 全部, so each new list starts unfiltered.
    show_chosen_kind();
}

void CheckDialog::show_chosen_kind() {
    // An empty kind hides nothing; otherwise every item whose stored kind differs is hidden.
    const QString kind = kinds_->currentData().toString();
    for (int row = 0; row < list_->count(); ++row) {
        QListWidgetItem* item = list_->item(row);
        item->setHidden(!kind.isEmpty() && item->data(kind_role).toString() != kind);
    }
}

void CheckDialog::choose(QListWidgetItem* item) {
    // An invalid QVariant marks a source-file item, for which nothing is emitted.
    const QVariant line = item->data(line_role);
    if (line.isValid())
        emit line_chosen(static_cast<long>(line.toLongLong()));
}
