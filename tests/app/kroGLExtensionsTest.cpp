#include "app/kroGLExtensions.h"

#include <gtest/gtest.h>

namespace {
TEST(kroGLExtensions, OffersOnlyAWholeNameOfTheList) {
    struct Case {
        const char* d_extensions;
        const char* d_name;
        bool d_offered;
    };
    const Case cases[] = {
        {"GLX_EXT_swap_control", "GLX_EXT_swap_control", true},
        {"GLX_ARB_a GLX_EXT_swap_control GLX_ARB_b", "GLX_EXT_swap_control", true},
        {"GLX_ARB_a GLX_EXT_swap_control", "GLX_EXT_swap_control", true},
        // A longer name that starts or ends with it, before the name itself further on.
        {"GLX_EXT_swap_control_tear", "GLX_EXT_swap_control", false},
        {"XGLX_EXT_swap_control", "GLX_EXT_swap_control", false},
        {"GLX_EXT_swap_control_tear GLX_EXT_swap_control", "GLX_EXT_swap_control", true},
        // Drivers end the list with a space, and any white space separates.
        {"GL_A\tGL_EXT_framebuffer_object\n", "GL_EXT_framebuffer_object", true},
        {"GL_A ", "GL_EXT_framebuffer_object", false},
        {"", "GL_EXT_framebuffer_object", false},
        {nullptr, "GL_EXT_framebuffer_object", false},
        {"GL_A GL_B", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kroOffersExtension(c.d_extensions, c.d_name), c.d_offered)
            << "'" << (c.d_extensions ? c.d_extensions : "(null)") << "' holding '" << c.d_name
            << "'";
}
} // namespace
