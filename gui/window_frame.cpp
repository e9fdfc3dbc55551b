/*
 * Takes a window's frame size to be frameGeometry minus its client size, and places windows by
 * their frames. place_beside gathers the frames of the main window's other visible child windows.
 * free_place_beside then tries a column right of the main frame, then left, then below, and
 * place_in scans each column downward past the taken frames.
 */
#include "window_frame.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

void fit_to_frame(QWidget& window, QSize frame_included_size) {
    // For example, an 800×600 target with 4 pixels of frame across and 32 down gives a 796×568
    // fixed client size; the size is set only when it differs.
    const QSize frame = window.frameGeometry().size() - window.geometry().size();
    const QSize client = frame_included_size - frame;
    if (window.size() != client)
        window.setFixedSize(client);
}

std::optional<QRect> free_place_beside(QSize size, QRect main_frame, QRect room,
                                       const std::vector<QRect>& taken, QSize least) {
    constexpr int gap = 8;
    const int least_height = least.height();
    // Narrower columns are refused. The floor is the smaller of the wanted width and a third of
    // the main frame, but never under the least width: wanted 500, main 900 and least 200 give
    // 300.
    const int narrowest = std::max(least.width(), std::min(size.width(), main_frame.width() / 3));
    // The first free top at or below `top` in the column from `left`, `width` wide.
    const auto place_in = [&](int left, int width, int top) -> std::optional<QRect> {
        if (width < narrowest)
            return std::nullopt;
        // Each pass pushes the trial rectangle below every taken frame it meets, plus the gap, and
        // repeats until a pass moves nothing, since one move can make a new overlap.
        for (bool moved = true; moved;) {
            moved = false;
            const QRect placed(left, top, width, std::max(least_height, 1));
            for (const QRect& other : taken)
                if (placed.intersects(other)) {
                    top = other.bottom() + 1 + gap;
                    moved = true;
                }
        }
        // The height is cut to end at the room's bottom; if that leaves less than the least
        // height, this column fails.
        const int height = std::min(size.height(), room.bottom() - top + 1);
        if (height < least_height)
            return std::nullopt;
        return QRect(left, top, width, height);
    };
    const int top = std::max(room.top(), main_frame.top());
    const int right_left = main_frame.right() + 1 + gap;
    if (auto right =
            place_in(right_left, std::min(size.width(), room.right() - right_left + 1), top))
        return right;
    // The width that fits between the room's left edge and the gap before the main frame, capped
    // at the wanted width.
    const int left_width = std::min(size.width(), main_frame.left() - gap - room.left());
    if (auto left = place_in(main_frame.left() - gap - left_width, left_width, top))
        return left;
    const int below_left = std::max(room.left(), main_frame.left());
    return place_in(below_left, std::min(size.width(), room.right() - below_left + 1),
                    main_frame.bottom() + 1 + gap);
}

void place_beside(QWidget& window, const QWidget& main_window) {
    const QRect main_frame = main_window.frameGeometry();
    const QScreen* screen = main_window.screen();
    const QRect room = screen ? screen->availableGeometry() : QRect(0, 0, 1 << 16, 1 << 16);
    // A window just shown has no frame yet: it will get one like the main window's.
    QSize frame = window.frameGeometry().size() - window.size();
    if (frame.isNull())
        frame = main_frame.size() - main_window.size();
    std::vector<QRect> taken;
    for (const QWidget* other : main_window.findChildren<QWidget*>())
        if (other != &window && other->isWindow() && other->isVisible())
            taken.push_back(other->frameGeometry());
    const QSize least = window.minimumSizeHint() + frame;
    const std::optional<QRect> place =
        free_place_beside(window.size() + frame, main_frame, room, taken, least);
    if (!place) {
        // Nowhere free: right of the main window, kept on the screen.
        const QSize size = window.size() + frame;
        // main_frame.right() + 9 matches right_left with the gap of 8; the outer max calls keep
        // the left and top edges on the screen even when the window is larger than the room.
        const int left = std::min(main_frame.right() + 9, room.right() - size.width());
        window.move(
            std::max(room.left(), left),
            std::max(room.top(), std::min(main_frame.top(), room.bottom() - size.height())));
        return;
    }
    window.resize(place->size() - frame);
    window.move(place->topLeft());
}
