#include "check_dialog.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

// Set on the items of the editor's lines; the source's lines cannot be shown there.
constexpr int line_role = Qt::UserRole;

QString item_text(const Finding& finding, const QString& source_name) {
    const QString where = finding.file == Finding::File::source
                              ? QStringLiteral("%1 第 %2 行").arg(source_name).arg(finding.line)
                              : QStringLiteral("第 %1 行").arg(finding.line);
    return where + QStringLiteral("  ") + QString::fromStdString(finding.kind) +
           QStringLiteral(": ") + QString::fromUtf8(finding.message);
}

} // namespace

CheckDialog::CheckDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("check_dialog"));
    setWindowTitle(QStringLiteral("检查结果"));
    resize(560, 320);
    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("check_summary"));
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("problem_list"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summary_);
    layout->addWidget(list_);
    connect(list_, &QListWidget::itemDoubleClicked, this, &CheckDialog::choose);
}

void CheckDialog::show_findings(const Findings& findings, const QString& source_name) {
    summary_->setText(QStringLiteral("发现 %1 个问题，双击一行可转到该行。").arg(findings.size()));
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
