/*
 * Computes the view's rectangle and perspective from plain numbers, without calling GL. of starts
 * from the whole window and narrows it when the panel leaves room; half splits a finished layout.
 */
#include "app/kroViewLayout.h"

#include "math/kroConstants.h"

#include <cmath>

kroViewLayout kroViewLayout::of(int width, int height, bool panelShown, int panelSpace) {
    kroViewLayout layout;
    layout.d_width = width > 0 ? width : 0;
    layout.d_height = height > 0 ? height : 0;
    layout.d_windowWidth = layout.d_width;
    layout.d_windowHeight = layout.d_height;
    // As reshape divides: a height of 0 counts as 1, so that an empty window has an aspect.
    const double divisor = height > 0 ? height : 1;
    layout.d_aspect = width / divisor;
    if (!panelShown)
        return layout;
    if (panelTakesWindow(width, panelSpace)) {
        layout.d_panelTakesWindow = true;
        return layout;
    }
    // At least kMinViewWidth after the check above, so dividing by part is defined.
    const int part = width - panelSpace;
    layout.d_width = part;
    layout.d_aspect = part / divisor;
    layout.d_beside = true;
    // The same tangent of the horizontal half-angle over the narrower width.
    const double halfY = kFieldOfView * kroPi / 360.0;
    // Width 1000 with 300 for the panel: the tangent grows by 1000/700, from 0.466 to 0.666,
    // giving about 67.3 degrees.
    layout.d_fovy =
        std::atan(std::tan(halfY) * static_cast<double>(width) / static_cast<double>(part)) *
        360.0 / kroPi;
    return layout;
}

kroViewLayout kroViewLayout::half(int which) const {
    kroViewLayout part = *this;
    // A d_width of 701 gives 350 each, the right half starting at d_x + 350.
    part.d_width = d_width / 2;
    part.d_x = d_x + (which == 0 ? 0 : part.d_width);
    const double divisor = d_height > 0 ? d_height : 1;
    part.d_aspect = part.d_width / divisor;
    part.d_beside = true;
    return part;
}

// The doubles are compared exactly; a new field must be added here too.
bool kroViewLayout::operator==(const kroViewLayout& other) const {
    return d_x == other.d_x && d_y == other.d_y && d_width == other.d_width &&
           d_height == other.d_height && d_windowWidth == other.d_windowWidth &&
           d_windowHeight == other.d_windowHeight && d_fovy == other.d_fovy &&
           d_aspect == other.d_aspect && d_beside == other.d_beside &&
           d_panelTakesWindow == other.d_panelTakesWindow;
}
