/*
 * Sets the swap interval through one of three GLX extensions. The display's extension string
 * decides which one, and only then is that extension's entry point looked up and called. The three
 * functions differ in signature and in how they report failure, so each has its own case.
 */
#include "app/kroSwapControl.h"

#include "app/kroGLExtensions.h"
#include "math/kroAssert.h"

#include <GL/glx.h>

namespace {
bool offers(const std::string& extensions, const char* name) {
    return kroOffersExtension(extensions.c_str(), name);
}
} // namespace

kroSwapControl::Extension kroSwapControl::choose(const std::string& extensions, int interval) {
    // A negative interval would become a huge count in the unsigned cast of the MESA call.
    KRO_ASSERT(interval >= 0);
    if (offers(extensions, "GLX_EXT_swap_control"))
        return Extension::EXT;
    if (offers(extensions, "GLX_MESA_swap_control"))
        return Extension::MESA;
    // With only this extension offered, an interval of 1 gives SGI and 0 gives Missing.
    if (interval > 0 && offers(extensions, "GLX_SGI_swap_control"))
        return Extension::SGI;
    return Extension::Missing;
}

bool kroSwapControl::setInterval(int interval) {
    Display* const pDisplay = glXGetCurrentDisplay();
    const GLXDrawable drawable = glXGetCurrentDrawable();
    // DefaultScreen reads through the display pointer, so it must not be null by then.
    KRO_ASSERT(pDisplay != nullptr && drawable != 0);
    const char* const extensions = glXQueryExtensionsString(pDisplay, DefaultScreen(pDisplay));
    switch (choose(extensions != nullptr ? extensions : "", interval)) {
    case Extension::EXT: {
        using Function = void (*)(Display*, GLXDrawable, int);
        const auto function = kroEntryPoint<Function>("glXSwapIntervalEXT");
        if (function == nullptr)
            return false;
        // This function returns nothing, so true here means the call was made, not that the driver
        // confirmed it.
        function(pDisplay, drawable, interval);
        return true;
    }
    case Extension::MESA: {
        using Function = int (*)(unsigned int);
        const auto function = kroEntryPoint<Function>("glXSwapIntervalMESA");
        // Zero is this function's success code, and the null test comes first so that a missing
        // entry point is never called.
        return function != nullptr && function(static_cast<unsigned int>(interval)) == 0;
    }
    case Extension::SGI: {
        using Function = int (*)(int);
        const auto function = kroEntryPoint<Function>("glXSwapIntervalSGI");
        return function != nullptr && function(interval) == 0;
    }
    case Extension::Missing:
        break;
    }
    return false;
}
