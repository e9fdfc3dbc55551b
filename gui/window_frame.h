#pragma once
// Both windows have a fixed rectangle that includes the window frame. The frame's
// size is known only once the window is shown, so the client area is fitted then,
// and again whenever the window manager moves or redecorates the window.

#include <QRect>
#include <QSize>
#include <optional>
#include <vector>

class QWidget;

void fit_to_frame(QWidget& window, QSize frame_included_size);

// Puts a small window of our own beside the main one, never over it nor over the
// other small windows, and inside the screen (free_place_beside); where there is no
// such place, right of the main window as low as the screen allows.
void place_beside(QWidget& window, const QWidget& main_window);

// Where a small window's frame of `size` goes, clear of the main window's frame and
// of the frames `taken`, inside the screen's `room`: right of the main window, else
// left of it, else below it, each side filled from the top down; narrowed to what the
// side holds (not below a third of the main window) and made shorter to stay on the
// screen, never below `least`. None when no side has room.
std::optional<QRect> free_place_beside(QSize size, QRect main_frame, QRect room,
                                       const std::vector<QRect>& taken, QSize least);
