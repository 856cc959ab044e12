#include "app/kroDisplayCheck.h"

#include <gtest/gtest.h>

namespace {
TEST(kroDisplayCheck, AWindowLargerThanTheDriversViewportEitherWayIsRefused) {
    struct Case {
        int d_width;
        int d_height;
        bool d_fits;
    };
    // The largest viewport is wider than it is tall, so that a width checked against the
    // height's limit (or the other way round) shows.
    const Case cases[] = {
        {640, 480, true},   {8192, 6144, true},  {8192, 100, true},     {8193, 100, false},
        {100, 6145, false}, {6144, 8192, false}, {32705, 32705, false},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(std::to_string(entry.d_width) + "x" + std::to_string(entry.d_height));
        const std::string error = kroViewportSizeError(entry.d_width, entry.d_height, 8192, 6144);
        if (entry.d_fits)
            EXPECT_EQ(error, "");
        else
            EXPECT_EQ(error, "-geometry: a window of " + std::to_string(entry.d_width) + "x" +
                                 std::to_string(entry.d_height) +
                                 " is larger than this driver can draw (at most 8192x6144)");
    }
}

TEST(kroDisplayCheck, AScreenshotLargerThanTheOffScreenFrameEitherWayIsRefused) {
    struct Case {
        int d_width;
        int d_height;
        bool d_fits;
    };
    const Case cases[] = {
        {640, 480, true},    {16384, 16320, true}, {16385, 100, false},
        {100, 16321, false}, {100, 16384, false},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(std::to_string(entry.d_width) + "x" + std::to_string(entry.d_height));
        const std::string error =
            kroScreenshotSizeError(entry.d_width, entry.d_height, 16384, 16320);
        if (entry.d_fits)
            EXPECT_EQ(error, "");
        else
            EXPECT_EQ(error, "-geometry: a screenshot of a window of " +
                                 std::to_string(entry.d_width) + "x" +
                                 std::to_string(entry.d_height) +
                                 " is larger than this driver's off-screen frame (at most "
                                 "16384x16320)");
    }
}
} // namespace
