#pragma once
// A list of items that each have two versions, and a choice per item between them:
// 与团队词典同步…'s conflicts (英文, the team's 中文, mine). The first version is
// chosen unless the user picks the second, row by row or for all at once; closing
// the dialog keeps the first everywhere.

#include <QDialog>
#include <QStringList>

#include <vector>

class QTableWidget;

struct VersionChoice {
    QString name;
    QString first;
    QString second;
};

struct VersionChoiceLabels {
    QStringList headers; // the name's, the first version's and the second's column
    QString first;       // the answer that keeps the first version
    QString second;      // the one that takes the second
};

class VersionChoiceDialog : public QDialog {
    Q_OBJECT
public:
    VersionChoiceDialog(const QString& text, const std::vector<VersionChoice>& choices,
                        const VersionChoiceLabels& labels, QWidget* parent = nullptr);
    // For each item, whether its second version is chosen.
    std::vector<bool> second_chosen() const;
    void choose_all(bool second);

private:
    QTableWidget* table_;
};
