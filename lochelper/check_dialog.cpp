#include "check_dialog.h"

#include "check_kinds.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Set on the items of the editor's lines; the source's lines cannot be shown there.
constexpr int line_role = Qt::UserRole;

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
    auto* recheck = new QPushButton(QStringLiteral("重新检查"), this);
    recheck->setObjectName(QStringLiteral("重新检查"));
    recheck->setToolTip(QStringLiteral("用同一个原文文件再检查一遍编辑框中的内容"));
    recheck->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(recheck);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(stale_);
    layout->addWidget(progress_);
    layout->addWidget(summary_);
    layout->addWidget(list_);
    layout->addLayout(buttons);
    connect(list_, &QListWidget::itemDoubleClicked, this, &CheckDialog::choose);
    connect(recheck, &QPushButton::clicked, this, &CheckDialog::recheck_requested);
}

void CheckDialog::show_progress(const QString& text) {
    progress_->setText(text);
    progress_->setVisible(!text.isEmpty());
}

void CheckDialog::mark_out_of_date() {
    stale_->show();
}

bool CheckDialog::out_of_date() const {
    return !stale_->isHidden();
}

void CheckDialog::show_findings(const Findings& findings, const QString& source_name) {
    stale_->hide();
    summary_->setText(
        findings.empty()
            ? QStringLiteral("没有发现问题。")
            : QStringLiteral("发现 %1 个问题，双击一行可转到该行。").arg(findings.size()));
    list_->clear();
    for (const Finding& finding : findings) {
        auto* item = new QListWidgetItem(item_text(finding, source_name), list_);
        if (finding.file == Finding::File::checked)
            item->setData(line_role, static_cast<qlonglong>(finding.line));
    }
}

void CheckDialog::choose(QListWidgetItem* item) {
    const QVariant line = item->data(line_role);
    if (line.isValid())
        emit line_chosen(static_cast<long>(line.toLongLong()));
}
