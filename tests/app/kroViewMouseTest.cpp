// The view's mouse rules without a window: degrees of a drag, the camera radius of wheel notches.

#include "app/kroViewMouse.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
TEST(kroViewMouse, DragTurnsHalfADegreeAPixelFromWhereThePointerWasLast) {
    kroViewMouse mouse;
    EXPECT_EQ(mouse.dragTo(300), 0.0f) << "no drag before a press";
    mouse.press(100);
    EXPECT_TRUE(mouse.dragging());
    EXPECT_EQ(mouse.dragTo(100), 0.0f);
    EXPECT_EQ(mouse.dragTo(110), 5.0f);
    EXPECT_EQ(mouse.dragTo(90), -10.0f);
    EXPECT_EQ(mouse.dragTo(91), 0.5f);
    mouse.release();
    EXPECT_FALSE(mouse.dragging());
    EXPECT_EQ(mouse.dragTo(200), 0.0f);
    // A new press starts from its own position, not from where the last drag ended.
    mouse.press(400);
    EXPECT_EQ(mouse.dragTo(402), 1.0f);
}

TEST(kroViewMouse, RadiusIsExactlyTheDefaultUntilTheWheelTurnsAndAfterItTurnsBack) {
    kroViewMouse mouse;
    EXPECT_EQ(mouse.cameraRadius(), 20.0f);
    EXPECT_TRUE(mouse.wheel(+1));
    EXPECT_NEAR(mouse.cameraRadius(), 20.0 / 1.1, 1e-5);
    EXPECT_TRUE(mouse.wheel(-1));
    EXPECT_TRUE(mouse.wheel(-1));
    EXPECT_NEAR(mouse.cameraRadius(), 20.0 * 1.1, 1e-5);
    for (int i = 0; i < 7; ++i)
        mouse.wheel(-1);
    for (int i = 0; i < 8; ++i)
        mouse.wheel(+1);
    EXPECT_EQ(mouse.cameraRadius(), 20.0f);
    EXPECT_FALSE(mouse.wheel(0));
}

TEST(kroViewMouse, WheelStopsAtTheNearestAndFarthestRadius) {
    struct Case {
        int d_direction;
        int d_notches; // wheel notches that still move the camera
        double d_radius;
    };
    const Case cases[] = {{+1, 10, 20.0 / std::pow(1.1, 10)}, {-1, 15, 20.0 * std::pow(1.1, 15)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d_direction);
        kroViewMouse mouse;
        for (int i = 0; i < c.d_notches; ++i)
            EXPECT_TRUE(mouse.wheel(c.d_direction)) << "notch " << i + 1;
        for (int i = 0; i < 3; ++i)
            EXPECT_FALSE(mouse.wheel(c.d_direction));
        EXPECT_NEAR(mouse.cameraRadius(), c.d_radius, 1e-4);
        EXPECT_TRUE(mouse.wheel(-c.d_direction));
    }
}
} // namespace
