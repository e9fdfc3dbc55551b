#pragma once
// A small window of our own whose page the translator may dock into the main window
// and float again (toggle: Ctrl+Shift+D in it). It opens as a window of its own
// beside the main one, as it always did; docked, its page stands right of the editor,
// or below it when dragged there by its title, and the main window widens to hold
// it. The page moves, never the window: a window that stops being one would leave
// the keyboard nowhere. The page's keys work while the keyboard is in it.

#include <QDockWidget>
#include <QObject>
#include <QPointer>

class QDialog;
class QMainWindow;
class QShortcut;

// The page of a window that may be docked: the window's one widget, filling it,
// whose own layout the caller fills.
QWidget* add_dockable_page(QDialog& window, const QString& name);

class DockableWindow : public QObject {
    Q_OBJECT
public:
    // `page` is what `window` shows, the only widget of its layout.
    DockableWindow(QMainWindow& main_window, QDialog& window, QWidget& page);

    bool docked() const { return dock_ != nullptr; }
    // Whether the page is on the screen, docked or in its window.
    bool shown() const;
    void toggle_docked();
    // Shows the page where it is, in front: its dock, or its window, placed beside
    // the main window the first time.
    void reveal();
    // The keyboard into it, wherever it is.
    void activate();

private:
    void dock();
    void float_again();

    QMainWindow& main_window_;
    QDialog& window_;
    QWidget& page_;
    QPointer<QDockWidget> dock_;
    QShortcut* close_key_;
    bool placed_ = false; // placed beside the main window once as a window of its own
};
