#include "app/kroViewLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {
constexpr double kPi = 3.14159265358979323846;

// Takes the full angle: dividing by 360 rather than 180 halves it while turning degrees into
// radians, so 50 gives tan 25°, about 0.4663.
double tanHalf(double degrees) {
    return std::tan(degrees * kPi / 360.0);
}
} // namespace

TEST(kroViewLayout, HiddenPanelLeavesTheWholeWindowAtFiftyDegrees) {
    struct Case {
        int d_width;
        int d_height;
        double d_aspect;
    };
    // A height of 0 must give the aspect 300, as a height of 1 would, not a division by zero.
    const Case cases[] = {{640, 480, 640.0 / 480.0}, {300, 200, 1.5}, {300, 0, 300.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.d_width) + " by " + std::to_string(c.d_height));
        const kroViewLayout layout = kroViewLayout::of(c.d_width, c.d_height, false, 308);
        EXPECT_EQ(layout.d_x, 0);
        EXPECT_EQ(layout.d_y, 0);
        EXPECT_EQ(layout.d_width, c.d_width);
        EXPECT_EQ(layout.d_height, c.d_height);
        EXPECT_EQ(layout.d_fovy, 50.0);
        EXPECT_EQ(layout.d_aspect, c.d_aspect);
        EXPECT_FALSE(layout.d_beside);
        EXPECT_FALSE(layout.d_panelTakesWindow);
    }
}

// Beside the panel, the part shows the whole window's width of field: tan(half width) the same.
TEST(kroViewLayout, ShownPanelLeavesThePartBesideItAsWideAFieldAsTheWindow) {
    struct Case {
        int d_width;
        int d_height;
        int d_part;
    };
    // Each part is the width less 308; 508 leaves 200, the narrowest view still placed beside the
    // panel.
    const Case cases[] = {{640, 480, 332}, {1280, 480, 972}, {508, 300, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.d_width) + " by " + std::to_string(c.d_height));
        const kroViewLayout layout = kroViewLayout::of(c.d_width, c.d_height, true, 308);
        EXPECT_TRUE(layout.d_beside);
        EXPECT_FALSE(layout.d_panelTakesWindow);
        EXPECT_EQ(layout.d_x, 0);
        EXPECT_EQ(layout.d_width, c.d_part);
        EXPECT_EQ(layout.d_windowWidth, c.d_width);
        EXPECT_EQ(layout.d_windowHeight, c.d_height);
        EXPECT_EQ(layout.d_height, c.d_height);
        EXPECT_DOUBLE_EQ(layout.d_aspect, static_cast<double>(c.d_part) / c.d_height);
        // For 640 by 480 the right side is 0.4663 × 640 / 480 = 0.6217; divided by the part's
        // aspect, 332 / 480, it makes tan(fovy / 2) 0.8989.
        EXPECT_NEAR(tanHalf(layout.d_fovy) * layout.d_aspect,
                    tanHalf(50.0) * c.d_width / c.d_height, 1e-12);
        EXPECT_GT(layout.d_fovy, 50.0);
    }
    // 2 atan(tan 25° × 640 / 332).
    EXPECT_NEAR(kroViewLayout::of(640, 480, true, 308).d_fovy, 83.905, 0.001);
}

TEST(kroViewLayout, AWindowTooNarrowForAViewBesideThePanelIsThePanels) {
    // 507 would leave 199 pixels, one too few.
    for (int width : {507, 300, 0}) {
        SCOPED_TRACE(width);
        const kroViewLayout layout = kroViewLayout::of(width, 200, true, 308);
        EXPECT_TRUE(layout.d_panelTakesWindow);
        EXPECT_FALSE(layout.d_beside);
        // The view as with the panel hidden, under it.
        kroViewLayout hidden = kroViewLayout::of(width, 200, false, 308);
        hidden.d_panelTakesWindow = true;
        EXPECT_EQ(layout, hidden);
        EXPECT_TRUE(kroViewLayout::panelTakesWindow(width, 308));
    }
    EXPECT_FALSE(kroViewLayout::panelTakesWindow(508, 308));
}

// Two halves of one picture each: alike to the pixel, side by side within the view, with the
// view's vertical angle over a narrower field.
TEST(kroViewLayout, HalvesAreTheSameSizeSideBySideWithTheViewsVerticalAngle) {
    struct Case {
        kroViewLayout d_view;
        int d_halfWidth;
        int d_rightX;
    };
    const Case cases[] = {
        {kroViewLayout::of(1280, 1024, false, 308), 640, 640},
        {kroViewLayout::of(641, 480, false, 308), 320, 320},
        {kroViewLayout::of(1280, 480, true, 308), 486, 486},
        {kroViewLayout::of(1, 30, false, 308), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.d_view.d_windowWidth) + " by " +
                     std::to_string(c.d_view.d_windowHeight));
        const kroViewLayout left = c.d_view.half(0);
        const kroViewLayout right = c.d_view.half(1);
        for (const kroViewLayout& half : {left, right}) {
            EXPECT_EQ(half.d_width, c.d_halfWidth);
            EXPECT_EQ(half.d_y, c.d_view.d_y);
            EXPECT_EQ(half.d_height, c.d_view.d_height);
            EXPECT_EQ(half.d_windowWidth, c.d_view.d_windowWidth);
            EXPECT_EQ(half.d_fovy, c.d_view.d_fovy);
            EXPECT_DOUBLE_EQ(half.d_aspect, static_cast<double>(c.d_halfWidth) / c.d_view.d_height);
            EXPECT_TRUE(half.d_beside);
        }
        EXPECT_EQ(left.d_x, c.d_view.d_x);
        EXPECT_EQ(right.d_x, c.d_view.d_x + c.d_rightX);
        EXPECT_LE(right.d_x + right.d_width, c.d_view.d_x + c.d_view.d_width);
    }
}
