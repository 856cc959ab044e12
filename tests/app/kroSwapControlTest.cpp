/*
 * Checks which swap-control extension is picked for a requested interval, first from fixed strings
 * and then against the live driver. The table test calls only choose() and sets up no GL context.
 * The fixture test gives choose() the current display's own extension string and expects
 * setInterval() to succeed exactly where choose() finds something other than Missing.
 */
#include "app/kroSwapControl.h"

#include "tests/support/kroGLTestContext.h"

#include <GL/glx.h>
#include <gtest/gtest.h>

namespace {
using Extension = kroSwapControl::Extension;

TEST(kroSwapControl, ChoosesOnlyAnExtensionNamedWholeThatCanSetTheInterval) {
    struct Case {
        const char* d_extensions;
        int d_interval;
        Extension d_expected;
    };
    const Case cases[] = {
        {"", 1, Extension::Missing},
        {"GLX_ARB_multisample GLX_SGI_make_current_read", 1, Extension::Missing},
        {"GLX_EXT_swap_control", 1, Extension::EXT},
        {"GLX_EXT_swap_control", 0, Extension::EXT},
        {"GLX_MESA_swap_control", 0, Extension::MESA},
        {"GLX_SGI_swap_control", 1, Extension::SGI},
        // SGI's entry point refuses an interval of 0.
        {"GLX_SGI_swap_control", 0, Extension::Missing},
        {"GLX_SGI_swap_control GLX_MESA_swap_control GLX_EXT_swap_control", 1, Extension::EXT},
        {"GLX_SGI_swap_control GLX_MESA_swap_control", 1, Extension::MESA},
        {"  GLX_ARB_create_context   GLX_MESA_swap_control  ", 1, Extension::MESA},
        // A longer name that starts with one of them is another extension.
        {"GLX_EXT_swap_control_tear", 1, Extension::Missing},
        {"GLX_EXT_swap_control_tear GLX_SGI_swap_control", 1, Extension::SGI},
        {"XGLX_MESA_swap_control", 1, Extension::Missing},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(std::string("'") + entry.d_extensions + "', interval " +
                     std::to_string(entry.d_interval));
        EXPECT_EQ(kroSwapControl::choose(entry.d_extensions, entry.d_interval), entry.d_expected);
    }
}

class kroSwapControlGL : public kroGLTest {};

TEST_F(kroSwapControlGL, TakesTheIntervalExactlyWhenTheDriverOffersAnExtension) {
    Display* const pDisplay = glXGetCurrentDisplay();
    // glXGetCurrentDisplay returns null when no context is current; stopping here keeps
    // DefaultScreen from reading through that null pointer.
    ASSERT_NE(pDisplay, nullptr);
    const std::string extensions = glXQueryExtensionsString(pDisplay, DefaultScreen(pDisplay));
    // A driver with the SGI extension alone is expected to give true for 1 and then false for 0,
    // so offered is worked out anew for each interval.
    for (const int interval : {1, 0}) {
        SCOPED_TRACE(interval);
        const bool offered = kroSwapControl::choose(extensions, interval) != Extension::Missing;
        EXPECT_EQ(kroSwapControl::setInterval(interval), offered);
    }
}
} // namespace
