#ifndef KRO_VIEW_LAYOUT_H
#define KRO_VIEW_LAYOUT_H

// Where the 3D view is drawn in the window, and with which perspective, as the live panel leaves
// room for it. Window coordinates in pixels, GL's way: x from the left, y from the bottom.
//
// Panel hidden: the whole window with the demo's 50 degrees from top to bottom. Panel shown: the
// part left of it, which shows as wide a field as the whole window did (its vertical angle grows
// as the part narrows), so that what was in view beside the panel's place stays in view. A
// window too narrow for a part of kMinViewWidth beside the panel is the panel's: the view stays
// as with the panel hidden, under it.
struct kroViewLayout {
    static constexpr double kFieldOfView = 50.0; // degrees, top to bottom of the whole window
    // The perspective's near and far planes, whole window or part.
    static constexpr double kNearPlane = 1.0;
    static constexpr double kFarPlane = 1000.0;
    static constexpr int kMinViewWidth = 200;

    int d_x = 0;
    int d_y = 0;
    int d_width = 0;
    int d_height = 0;
    // The whole window, which the bars, the panel and a screenshot take.
    int d_windowWidth = 0;
    int d_windowHeight = 0;
    double d_fovy = kFieldOfView; // degrees
    double d_aspect = 1.0;        // width over height, 1 for an empty window
    // The view is drawn in the part beside the panel, not in the whole window.
    bool d_beside = false;
    bool d_panelTakesWindow = false;

    // For a window of width × height (0 or more), the panel shown or not, the panel taking
    // panelSpace pixels at the window's right edge.
    static kroViewLayout of(int width, int height, bool panelShown, int panelSpace);
    // Whether the panel takes a window this wide.
    static bool panelTakesWindow(int width, int panelSpace) {
        return width - panelSpace < kMinViewWidth;
    }
    // The left (0) or right (1) half of this view, for two pictures side by side: half the
    // width, rounded down, so that both halves are alike to the pixel (an odd width leaves its
    // last column to neither), the vertical angle of the whole view and the half's own aspect.
    // Always drawn apart from the window (d_beside).
    kroViewLayout half(int which) const;

    bool operator==(const kroViewLayout& other) const;
    bool operator!=(const kroViewLayout& other) const { return !(*this == other); }
};

#endif
