#pragma once
// Opens the editor's context menu as a right-click does and picks the action of that
// object name, checking its text unless none is given.

#include "main_window.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

inline void pick_from_editor_menu(MainWindow& window, const QString& name, const QString& text) {
    bool picked = false;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        auto* action = menu->findChild<QAction*>(name);
        ASSERT_NE(action, nullptr) << name.toStdString();
        if (!text.isNull()) {
            EXPECT_EQ(action->text(), text);
        }
        picked = true;
        menu->close();
        action->trigger();
    });
    QWidget* viewport = window.editor()->viewport();
    const QPoint at(10, 10);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &event);
    EXPECT_TRUE(picked);
}
