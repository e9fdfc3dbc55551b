#include "window_frame.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

void fit_to_frame(QWidget& window, QSize frame_included_size) {
    const QSize frame = window.frameGeometry().size() - window.geometry().size();
    const QSize client = frame_included_size - frame;
    if (window.size() != client)
        window.setFixedSize(client);
}

void place_beside(QWidget& window, const QWidget& main_window) {
    constexpr int gap = 8;
    constexpr int narrowest = 320;
    const QRect main_frame = main_window.frameGeometry();
    const QScreen* screen = main_window.screen();
    const QRect room = screen ? screen->availableGeometry() : QRect(0, 0, 1 << 16, 1 << 16);
    const int frame_width = window.frameGeometry().width() - window.width();
    const int right_room = room.right() - main_frame.right() - gap - frame_width;
    const int left_room = main_frame.left() - room.left() - gap - frame_width;
    // A narrower window beside the editor is better than a wide one over it.
    const bool right = right_room >= window.width() || right_room >= left_room;
    const int width = std::min(window.width(), std::max(narrowest, right ? right_room : left_room));
    window.resize(width, window.height());
    const int left = right ? main_frame.right() + 1 + gap
                           : std::max(room.left(), main_frame.left() - gap - width - frame_width);
    // Below the other small windows already standing there, not over them.
    int top = std::max(room.top(), main_frame.top());
    for (bool moved = true; moved;) {
        moved = false;
        for (const QWidget* other : main_window.findChildren<QWidget*>()) {
            if (other == &window || !other->isWindow() || !other->isVisible())
                continue;
            const QRect placed(left, top, width + frame_width, window.frameGeometry().height());
            if (placed.intersects(other->frameGeometry())) {
                top = other->frameGeometry().bottom() + 1 + gap;
                moved = true;
            }
        }
    }
    window.move(
        left, std::min(top, std::max(room.top(), room.bottom() - window.frameGeometry().height())));
}
