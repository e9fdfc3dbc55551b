#pragma once
// A small window of our own that the translator may dock into the main window and
// float again (toggle: Ctrl+Shift+D in it). It opens as a window of its own beside
// the main one, as it always did; docked, it stands right of the editor, or below it
// when dragged there by its title, and the main window widens to hold it. Its keys
// work while the keyboard is in it, docked or not.

#include <QDockWidget>
#include <QObject>
#include <QPointer>

class QDialog;
class QMainWindow;

class DockableWindow : public QObject {
    Q_OBJECT
public:
    DockableWindow(QMainWindow& main_window, QDialog& window);

    bool docked() const { return dock_ != nullptr; }
    void toggle_docked();
    // Shows the window where it is, in front: its dock, or beside the main window
    // the first time it floats.
    void reveal();
    // The keyboard into it, wherever it is.
    void activate();

signals:
    void docked_changed(bool docked);

private:
    void dock();
    void float_again();

    QMainWindow& main_window_;
    QDialog& window_;
    QPointer<QDockWidget> dock_;
    bool placed_ = false; // placed beside the main window once as a window of its own
};
