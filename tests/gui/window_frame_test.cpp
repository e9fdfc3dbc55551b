// Where the small windows go beside the main one: never over it or each other, and
// inside a small screen.

#include "window_frame.h"

#include <gtest/gtest.h>

namespace {

// The helper's window at (50, 50) with its frame, on a 1024x700 screen.
const QRect main_frame(50, 50, 619, 484);
const QRect small_screen(0, 0, 1024, 700);

} // namespace

TEST(SmallWindowPlaces, stay_on_a_small_screen_and_clear_of_each_other) {
    std::vector<QRect> taken;
    // The review, check and hints windows, opened one after the other.
    for (const QSize size : {QSize(620, 450), QSize(560, 350), QSize(360, 280)}) {
        const std::optional<QRect> place =
            free_place_beside(size, main_frame, small_screen, taken, QSize(200, 120));
        ASSERT_TRUE(place) << taken.size();
        EXPECT_TRUE(small_screen.contains(*place)) << taken.size();
        EXPECT_FALSE(place->intersects(main_frame)) << taken.size();
        for (const QRect& other : taken)
            EXPECT_FALSE(place->intersects(other)) << taken.size();
        taken.push_back(*place);
    }
    // The first fills the right side from the top; the last goes below the main window.
    EXPECT_EQ(taken[0].topLeft(), QPoint(677, 50));
    EXPECT_GT(taken[2].top(), main_frame.bottom());
}

TEST(SmallWindowPlaces, a_wide_screen_keeps_the_full_size_beside_the_main_window) {
    const std::optional<QRect> place = free_place_beside(
        QSize(620, 450), main_frame, QRect(0, 0, 1920, 1080), {}, QSize(200, 120));
    ASSERT_TRUE(place);
    EXPECT_EQ(*place, QRect(677, 50, 620, 450));
}

TEST(SmallWindowPlaces, none_when_no_side_has_room) {
    EXPECT_FALSE(free_place_beside(QSize(300, 300), QRect(0, 0, 1024, 700), QRect(0, 0, 1024, 700),
                                   {}, QSize(200, 120)));
}
