#include "dockable_window.h"

#include "window_frame.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDockWidget>
#include <QKeySequence>
#include <QMainWindow>
#include <QShortcut>

DockableWindow::DockableWindow(QMainWindow& main_window, QDialog& window)
    : QObject(&window), main_window_(main_window), window_(window) {
    auto* key = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D), &window_);
    key->setContext(Qt::WidgetWithChildrenShortcut);
    connect(key, &QShortcut::activated, this, &DockableWindow::toggle_docked);
    // Esc or 关闭 in a docked window closes its dock too: an empty dock says nothing.
    connect(&window_, &QDialog::finished, this, [this] {
        if (dock_) {
            dock_->hide();
            window_.show();
        }
    });
}

void DockableWindow::toggle_docked() {
    // A widget moved to another window loses the keyboard: it gets it back there.
    QPointer<QWidget> focused = window_.focusWidget();
    if (docked())
        float_again();
    else
        dock();
    activate();
    if (focused)
        focused->setFocus();
}

void DockableWindow::dock() {
    const QSize size = window_.size();
    // The main window active first: the window going into it stops being one, and
    // the keyboard would be left nowhere.
    main_window_.activateWindow();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    dock_ = new QDockWidget(window_.windowTitle(), &main_window_);
    dock_->setObjectName(window_.objectName() + QStringLiteral("停靠"));
    dock_->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    dock_->setAllowedAreas(Qt::RightDockWidgetArea | Qt::BottomDockWidgetArea);
    dock_->setWidget(&window_);
    main_window_.addDockWidget(Qt::RightDockWidgetArea, dock_);
    main_window_.resizeDocks({dock_}, {size.width()}, Qt::Horizontal);
    window_.show();
    dock_->show();
    emit docked_changed(true);
}

void DockableWindow::float_again() {
    QDockWidget* dock = dock_;
    dock_ = nullptr;
    window_.setParent(&main_window_, Qt::Dialog);
    main_window_.removeDockWidget(dock);
    dock->deleteLater();
    window_.show();
    place_beside(window_, main_window_);
    placed_ = true;
    emit docked_changed(false);
}

void DockableWindow::reveal() {
    window_.show();
    if (dock_) {
        dock_->show();
        dock_->raise();
        return;
    }
    if (!placed_) {
        place_beside(window_, main_window_);
        placed_ = true;
    }
    window_.raise();
}

void DockableWindow::activate() {
    window_.window()->activateWindow();
    window_.raise();
    if (dock_)
        dock_->raise();
}
