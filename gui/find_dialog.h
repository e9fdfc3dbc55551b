#pragma once
// A small find (and replace) window of its own beside the main window, so the
// fixed controls never move. It only asks: the window that owns it searches on
// each request and reports back through show_result.

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;

class FindDialog : public QDialog {
    Q_OBJECT
public:
    enum class Kind { find, find_and_replace };
    FindDialog(Kind kind, QWidget* parent);

    QString find_text() const;
    QString replace_text() const;
    Qt::CaseSensitivity case_sensitivity() const;

    // Shows the dialog, raised, with the focus in the find field; a non-empty
    // `seed` (the user's selection) becomes the text to find.
    void start_find(const QString& seed);
    // As start_find, with the focus in the replace field once there is a text to find.
    void start_replace(const QString& seed);
    // A line under the fields: "找不到…", "已替换 3 处", or nothing.
    void show_result(const QString& text);

signals:
    void find_next_requested();
    void replace_requested();
    void replace_all_requested();

private:
    void present(const QString& seed);

    QLineEdit* find_field_;
    QLineEdit* replace_field_ = nullptr;
    QCheckBox* match_case_;
    QLabel* result_;
    bool placed_ = false;
};
