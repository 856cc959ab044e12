/*
 * Pins the exact wording of three checks: no display named, a window beyond the viewport's limits,
 * and a screenshot beyond the off-screen frame's. For the two size checks an empty string means
 * that the size fits. Their limits come in as arguments, so they are tested against made-up
 * drivers. The display check depends on the process's environment, which DisplayVariable changes
 * for one block at a time.
 */
#include "app/kroDisplayCheck.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {
// Sets DISPLAY (or unsets it, for none) while it lives, and puts the old value back.
class DisplayVariable {
public:
    explicit DisplayVariable(const std::optional<std::string>& value) {
        // The old value is copied before the change below, because setenv and unsetenv may
        // invalidate the pointer that getenv gave.
        if (const char* const old = std::getenv("DISPLAY"))
            d_old = old;
        if (value)
            setenv("DISPLAY", value->c_str(), 1);
        else
            unsetenv("DISPLAY");
    }
    ~DisplayVariable() {
        if (d_old)
            setenv("DISPLAY", d_old->c_str(), 1);
        else
            unsetenv("DISPLAY");
    }
    // A copy would put the old value back a second time, at the end of its own life.
    DisplayVariable(const DisplayVariable&) = delete;
    DisplayVariable& operator=(const DisplayVariable&) = delete;

private:
    // Holds nothing if DISPLAY was not set, which differs from holding an empty string: only the
    // first makes the destructor unset it.
    std::optional<std::string> d_old;
};

TEST(kroDisplayCheck, NoDisplayNamedSaysWhetherDisplayIsEmptyOrNotSet) {
    const std::string rest = " and no -display was given; to run without a screen, use a virtual "
                             "display: xvfb-run -a tarvik";
    {
        const DisplayVariable none(std::nullopt);
        EXPECT_EQ(kroDisplayError(""), "no display: DISPLAY is not set" + rest);
    }
    {
        const DisplayVariable empty(std::string(""));
        EXPECT_EQ(kroDisplayError(""), "no display: DISPLAY is empty" + rest);
    }
}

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
        // Both limits are inclusive: 8192x6144 fits, 8193x100 fails by its width alone and
        // 100x6145 by its height alone.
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
    // The limits are only 64 apart, so 100x16384 is the row that tells them apart: it is within
    // the width's 16384 but over the height's 16320.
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
