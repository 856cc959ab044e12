#include "app/kroViewMouse.h"

#include <cmath>

void kroViewMouse::press(int x) {
    d_dragging = true;
    d_lastX = x;
}

float kroViewMouse::dragTo(int x) {
    if (!d_dragging)
        return 0.0f;
    const int pixels = x - d_lastX;
    d_lastX = x;
    return static_cast<float>(pixels) * kDegreesPerPixel;
}

bool kroViewMouse::wheel(int direction) {
    const int notch = direction > 0 ? d_notch - 1 : direction < 0 ? d_notch + 1 : d_notch;
    if (notch < kNearestNotch || notch > kFarthestNotch || notch == d_notch)
        return false;
    d_notch = notch;
    return true;
}

float kroViewMouse::cameraRadius() const {
    // From the whole notch count rather than step by step, so that no rounding piles up.
    return static_cast<float>(kDefaultRadius * std::pow(kNotchRatio, d_notch));
}
