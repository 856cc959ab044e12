#ifndef KRO_ALERT_LAYOUT_H
#define KRO_ALERT_LAYOUT_H

#include <functional>
#include <string>
#include <vector>

// How wide an alert's buttons are.
enum kroButtonWidth {
    kroWidthAsUsual = 0,    // wide enough for the label, but never narrower than the usual width
    kroWidthFromWidest = 1, // every button as wide as the widest label needs
    kroWidthFromLabel = 2   // each button as wide as its own label needs
};

// What the layout needs to know of a font: GLUT's bitmap fonts tell only their line height and
// the widths of strings, so the heights of glyphs around the baseline are the caller's to give.
struct kroAlertFont {
    // The width in pixels of a string as drawn (of its widest line, for several).
    std::function<int(const std::string&)> d_width;
    int d_lineHeight; // from one baseline to the next
    int d_descent;    // of a line below its baseline
    int d_capHeight;  // of a capital above the baseline
};

// A rectangle in window pixels, y from the top edge down.
struct kroAlertRect {
    int d_x = 0;
    int d_y = 0;
    int d_width = 0;
    int d_height = 0;

    bool contains(int x, int y) const {
        return x >= d_x && x < d_x + d_width && y >= d_y && y < d_y + d_height;
    }
};

// Where everything of an alert goes, from its text, labels and fonts alone: the icon (when it
// has one) and the text side by side at the top, the buttons in a row right-aligned under them
// (the default button is the last, so it sits in the corner), margins all round. Touches no GL
// or GLUT state, so it can be computed anywhere.
struct kroAlertLayout {
    struct Button {
        kroAlertRect d_frame;
        int d_labelX; // where the label's baseline starts
        int d_labelBaseline;
    };

    static constexpr int kMargin = 12;
    static constexpr int kIconSize = 32;
    static constexpr int kButtonHeight = 24;
    static constexpr int kButtonGap = 8;
    static constexpr int kUsualButtonWidth = 75;
    static constexpr int kLabelPadding = 24; // a label's width plus this is its button's
    static constexpr int kMinimumWidth = 200;

    // pIconGlyph is the glyph drawn on the icon in iconFont, or null for an alert without icon.
    // A text of several lines ('\n') is as high as its lines.
    static kroAlertLayout of(const std::string& text, const std::vector<std::string>& labels,
                             kroButtonWidth width, const char* pIconGlyph,
                             const kroAlertFont& textFont, const kroAlertFont& iconFont);

    // The window's top-left corner on a screen of screenWidth × screenHeight: centred over the
    // window owner (when given, in screen pixels) or else over the screen's upper part, and kept
    // from the screen's left and top edges.
    kroAlertRect placedOver(const kroAlertRect* pOwner, int screenWidth, int screenHeight) const;

    // The button under a window pixel, or −1.
    int buttonAt(int x, int y) const;

    int d_width = 0;
    int d_height = 0;
    bool d_hasIcon = false;
    kroAlertRect d_icon;
    int d_glyphX = 0;
    int d_glyphBaseline = 0;
    int d_textX = 0;
    int d_textBaseline = 0; // of the first line
    std::vector<Button> d_buttons;
};

#endif
