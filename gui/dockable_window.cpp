/*
 * Moves one page between its own dialog and a dock on the main window; the dialog itself stays and
 * is only hidden while the page is docked. dock() makes a new QDockWidget each time and
 * float_again() removes and deletes it, so dock_ being set is what docked means. The Esc key is
 * enabled only while docked, where it hides the dock.
 */
#include "dockable_window.h"

#include "window_frame.h"

#include <QDialog>
#include <QKeySequence>
#include <QLayout>
#include <QMainWindow>
#include <QShortcut>
#include <QVBoxLayout>

// The page is the only widget of a margin-free layout set on the window, so it fills the window;
// float_again puts the page back through this layout.
QWidget* add_dockable_page(QDialog& window, const QString& name) {
    auto* page = new QWidget(&window);
    page->setObjectName(name);
    auto* outer = new QVBoxLayout(&window);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(page);
    return page;
}

DockableWindow::DockableWindow(QMainWindow& main_window, QDialog& window, QWidget& page)
    : QObject(&window), main_window_(main_window), window_(window), page_(page) {
    // WidgetWithChildrenShortcut makes the key work only while the keyboard is in the page or a
    // child of it, in either place.
    auto* key = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D), &page_);
    key->setContext(Qt::WidgetWithChildrenShortcut);
    connect(key, &QShortcut::activated, this, &DockableWindow::toggle_docked);
    // Esc closes a docked page as it closes the window.
    close_key_ = new QShortcut(QKeySequence(Qt::Key_Escape), &page_);
    close_key_->setContext(Qt::WidgetWithChildrenShortcut);
    close_key_->setEnabled(false);
    connect(close_key_, &QShortcut::activated, this, [this] {
        if (dock_)
            dock_->hide();
    });
}

bool DockableWindow::shown() const {
    return page_.isVisible();
}

void DockableWindow::toggle_docked() {
    // A widget moved to another window loses the keyboard: it gets it back there.
    QPointer<QWidget> focused = page_.focusWidget();
    if (docked())
        float_again();
    else
        dock();
    activate();
    if (focused)
        focused->setFocus();
}

void DockableWindow::dock() {
    // Read while the page is still in its window, so the dock opens as wide as the window's page
    // was; a page 400 wide gives a dock 400 wide.
    const int width = page_.width();
    dock_ = new QDockWidget(window_.windowTitle(), &main_window_);
    dock_->setObjectName(window_.objectName() + QStringLiteral("_dock"));
    dock_->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    dock_->setAllowedAreas(Qt::RightDockWidgetArea | Qt::BottomDockWidgetArea);
    // Closed as a window is: the keyboard goes back to the main window the usual way.
    window_.hide();
    dock_->setWidget(&page_);
    main_window_.addDockWidget(Qt::RightDockWidgetArea, dock_);
    main_window_.resizeDocks({dock_}, {width}, Qt::Horizontal);
    page_.show();
    dock_->show();
    close_key_->setEnabled(true);
}

void DockableWindow::float_again() {
    // dock_ is cleared first, so docked() is false from here on; the local pointer keeps the dock
    // for removing it.
    QDockWidget* dock = dock_;
    dock_ = nullptr;
    close_key_->setEnabled(false);
    // Measured before the dock goes: with a dock 300 wide, a main window 1200 wide shrinks back to
    // 900.
    const int room = dock->width();
    window_.layout()->addWidget(&page_);
    page_.show();
    main_window_.removeDockWidget(dock);
    dock->deleteLater();
    // The room it took goes back, unless the window fills the screen.
    if (!main_window_.isMaximized() && !main_window_.isFullScreen())
        main_window_.resize(main_window_.width() - room, main_window_.height());
    window_.show();
    place_beside(window_, main_window_);
    // A window floated again is already beside the main window, so reveal does not place it a
    // second time.
    placed_ = true;
}

void DockableWindow::reveal() {
    page_.show();
    if (dock_) {
        dock_->show();
        dock_->raise();
        return;
    }
    window_.show();
    // Placed only the first time it is shown, so a window the user moved stays where it was put.
    if (!placed_) {
        place_beside(window_, main_window_);
        placed_ = true;
    }
    window_.raise();
}

void DockableWindow::activate() {
    // The page's window is the main window while docked and the dialog otherwise, so the keyboard
    // goes wherever the page is.
    page_.window()->activateWindow();
    if (dock_)
        dock_->raise();
    else
        window_.raise();
}
