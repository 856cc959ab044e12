#include "tests/app/kroWindowRecorder.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xcomposite.h>

#include <chrono>
#include <poll.h>
#include <vector>

namespace {
bool g_refused = false;

// Only one client may select substructure redirection on the root window; the server answers
// any other with BadAccess, which must not end the test program.
int noteRefusal(Display*, XErrorEvent* pError) {
    g_refused = g_refused || pError->error_code == BadAccess;
    return 0;
}

// The position of a mask's lowest set bit, and its width.
int shiftOf(unsigned long mask) {
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}
int channel(unsigned long pixel, unsigned long mask) {
    const unsigned long value = (pixel & mask) >> shiftOf(mask);
    const unsigned long top = mask >> shiftOf(mask);
    return top == 0 ? 0 : static_cast<int>(value * 255 / top);
}
} // namespace

kroWindowRecorder::kroWindowRecorder(const std::string& display) {
    d_pDisplay = XOpenDisplay(display.c_str());
    if (d_pDisplay == nullptr)
        return;
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 2;
    // Naming a window's pixmap came with version 0.2.
    if (!XCompositeQueryExtension(d_pDisplay, &event, &error) ||
        !XCompositeQueryVersion(d_pDisplay, &major, &minor) || (major == 0 && minor < 2))
        return;
    const auto previous = XSetErrorHandler(noteRefusal);
    g_refused = false;
    XSelectInput(d_pDisplay, DefaultRootWindow(d_pDisplay),
                 SubstructureRedirectMask | SubstructureNotifyMask);
    XSync(d_pDisplay, False);
    d_ready = !g_refused;
    XSetErrorHandler(previous);
}

kroWindowRecorder::~kroWindowRecorder() {
    if (d_pDisplay == nullptr)
        return;
    if (d_pixmap != 0)
        XFreePixmap(d_pDisplay, d_pixmap);
    XCloseDisplay(d_pDisplay);
}

bool kroWindowRecorder::waitForWindow(int timeoutMs) {
    if (!d_ready)
        return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (d_window == 0) {
        while (d_window == 0 && XPending(d_pDisplay) > 0) {
            XEvent event;
            XNextEvent(d_pDisplay, &event);
            serve(event);
        }
        if (d_window != 0)
            break;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd connection{ConnectionNumber(d_pDisplay), POLLIN, 0};
        poll(&connection, 1, static_cast<int>(left.count()));
    }
    return true;
}

void kroWindowRecorder::serve(const XEvent& event) {
    if (event.type == ConfigureRequest) {
        // Granted as asked: the test plays no window manager that moves or resizes.
        const XConfigureRequestEvent& request = event.xconfigurerequest;
        XWindowChanges changes{};
        changes.x = request.x;
        changes.y = request.y;
        changes.width = request.width;
        changes.height = request.height;
        changes.border_width = request.border_width;
        changes.sibling = request.above;
        changes.stack_mode = request.detail;
        XConfigureWindow(d_pDisplay, request.window, static_cast<unsigned>(request.value_mask),
                         &changes);
        XFlush(d_pDisplay);
        return;
    }
    if (event.type != MapRequest)
        return;
    const Window window = event.xmaprequest.window;
    if (d_window != 0) {
        XMapWindow(d_pDisplay, window);
        XFlush(d_pDisplay);
        return;
    }
    // With the server grabbed the program cannot draw between the mapping and the naming: the
    // pixmap holds every frame from the first on.
    XGrabServer(d_pDisplay);
    XCompositeRedirectWindow(d_pDisplay, window, CompositeRedirectAutomatic);
    XMapWindow(d_pDisplay, window);
    d_pixmap = XCompositeNameWindowPixmap(d_pDisplay, window);
    XWindowAttributes attributes;
    if (XGetWindowAttributes(d_pDisplay, window, &attributes)) {
        d_width = attributes.width;
        d_height = attributes.height;
        d_border = attributes.border_width;
        d_redMask = attributes.visual->red_mask;
        d_greenMask = attributes.visual->green_mask;
        d_blueMask = attributes.visual->blue_mask;
    }
    XUngrabServer(d_pDisplay);
    XSync(d_pDisplay, False);
    d_window = window;
}

bool kroWindowRecorder::picture(kroXwdImage& image) {
    if (d_pixmap == 0 || d_width <= 0 || d_height <= 0)
        return false;
    // The pixmap holds the border too. An image of a pixmap has no visual, so the channels are
    // found with the window's.
    XImage* const pImage =
        XGetImage(d_pDisplay, d_pixmap, d_border, d_border, static_cast<unsigned>(d_width),
                  static_cast<unsigned>(d_height), AllPlanes, ZPixmap);
    if (pImage == nullptr)
        return false;
    std::vector<kroXwdImage::RGBInfo> pixels;
    pixels.reserve(static_cast<size_t>(d_width) * static_cast<size_t>(d_height));
    for (int y = 0; y < d_height; ++y)
        for (int x = 0; x < d_width; ++x) {
            const unsigned long pixel = XGetPixel(pImage, x, y);
            pixels.push_back({channel(pixel, d_redMask), channel(pixel, d_greenMask),
                              channel(pixel, d_blueMask)});
        }
    XDestroyImage(pImage);
    image.assign(d_width, d_height, std::move(pixels));
    return true;
}
