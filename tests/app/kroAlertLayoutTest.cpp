// The alert's layout computed from made-up fonts, without a display: sizes, the three width
// modes, baselines from the font metrics, hits on buttons and where the window goes.

#include "app/kroAlertLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {
// A fixed-width font: every glyph advance wide; the widest line counts.
kroAlertFont fixedFont(int advance, int lineHeight, int descent, int capHeight) {
    // The advance is captured by value, so the measuring function stays valid after fixedFont has
    // returned.
    return {[advance](const std::string& text) {
                std::istringstream lines(text);
                size_t widest = 0;
                // Splitting at line breaks makes "Line one\nLine two\nLine three" as wide as its
                // longest line, 10 glyphs or 60 pixels at an advance of 6. An empty text measures
                // 0.
                for (std::string line; std::getline(lines, line);)
                    widest = std::max(widest, line.size());
                return advance * static_cast<int>(widest);
            },
            lineHeight, descent, capHeight};
}

// The expected numbers below rest on these metrics: in the text font "Choose one" is 60 pixels
// wide and one line is 15 high, and an icon glyph is 10 wide.
const kroAlertFont kTextFont = fixedFont(6, 15, 4, 9);
const kroAlertFont kIconFont = fixedFont(10, 21, 4, 14);

void expectRect(const kroAlertRect& rect, int x, int y, int width, int height) {
    EXPECT_EQ(rect.d_x, x);
    EXPECT_EQ(rect.d_y, y);
    EXPECT_EQ(rect.d_width, width);
    EXPECT_EQ(rect.d_height, height);
}

// The sums in the cases spell out the layout: margins of 12, gaps of 8 between buttons, buttons 24
// high and an icon 32 square. The first case is 12 + 225 + 16 + 12 = 265 wide and 12 + 32 + 12 +
// 24 + 12 = 92 high, the icon being taller than its one line of text.
TEST(kroAlertLayout, SizesTheWindowFromTextIconAndButtonsAndRightAlignsTheButtons) {
    struct Case {
        const char* d_name;
        std::string d_text;
        std::vector<std::string> d_labels;
        kroButtonWidth d_mode;
        bool d_icon;
        int d_width;
        int d_height;
        std::vector<int> d_buttonX;
        std::vector<int> d_buttonWidth;
    };
    // With 12 pixels of padding on either side this label needs a button of 138, while "A" needs 6
    // + 24 = 30. The usual mode raises 30 to 75, the widest mode gives all three buttons 138, and
    // the label mode keeps 30.
    const std::string longLabel = "A much longer label"; // 114 pixels
    // Each button starts where the one before ends plus the gap of 8: for widths 75, 138 and 75
    // that is 12, 12 + 75 + 8 = 95 and 95 + 138 + 8 = 241.
    const Case cases[] = {
        // Labels of 18, 18 and 30 pixels stay below the usual 75 with their padding.
        {"three usual buttons under an icon",
         "Choose one",
         {"One", "Two", "Three"},
         kroWidthAsUsual,
         true,
         12 + 3 * 75 + 2 * 8 + 12,
         12 + 32 + 12 + 24 + 12,
         {12, 95, 178},
         {75, 75, 75}},
        {"as usual: a long label widens its own button",
         "Sizes",
         {"A", longLabel, "A"},
         kroWidthAsUsual,
         false,
         12 + 75 + 138 + 75 + 2 * 8 + 12,
         12 + 15 + 12 + 24 + 12,
         {12, 95, 241},
         {75, 138, 75}},
        {"from the widest label",
         "Sizes",
         {"A", longLabel, "A"},
         kroWidthFromWidest,
         false,
         12 + 3 * 138 + 2 * 8 + 12,
         75,
         {12, 158, 304},
         {138, 138, 138}},
        {"from each label",
         "Sizes",
         {"A", longLabel, "A"},
         kroWidthFromLabel,
         false,
         12 + 30 + 138 + 30 + 2 * 8 + 12,
         75,
         {12, 50, 196},
         {30, 138, 30}},
        // Three lines of 15 pixels; the window keeps its minimum width.
        {"text of several lines",
         "Line one\nLine two\nLine three",
         {"OK"},
         kroWidthAsUsual,
         false,
         200,
         12 + 45 + 12 + 24 + 12,
         {200 - 12 - 75},
         {75}},
        // 50 glyphs of text beside the icon make the window wider than the buttons need.
        {"a long text",
         std::string(50, 'x'),
         {"OK"},
         kroWidthAsUsual,
         true,
         12 + 32 + 12 + 300 + 12,
         92,
         {368 - 12 - 75},
         {75}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d_name);
        const kroAlertLayout layout = kroAlertLayout::of(
            c.d_text, c.d_labels, c.d_mode, c.d_icon ? "i" : nullptr, kTextFont, kIconFont);
        EXPECT_EQ(layout.d_width, c.d_width);
        EXPECT_EQ(layout.d_height, c.d_height);
        EXPECT_EQ(layout.d_hasIcon, c.d_icon);
        // The text starts at the left margin, or at 56 when the icon and another margin come
        // before it.
        EXPECT_EQ(layout.d_textX, c.d_icon ? 12 + 32 + 12 : 12);
        // A wrong count has to end the test here, since the loop below indexes the layout's
        // buttons by the number of labels.
        ASSERT_EQ(layout.d_buttons.size(), c.d_labels.size());
        for (size_t i = 0; i < c.d_labels.size(); ++i) {
            SCOPED_TRACE("button " + std::to_string(i));
            // The buttons stand on the lower margin, so their top is the height less 36: 56 in a
            // window 92 high.
            expectRect(layout.d_buttons[i].d_frame, c.d_buttonX[i], c.d_height - 12 - 24,
                       c.d_buttonWidth[i], 24);
            // Computed from the glyph count rather than asked of the font, which works because the
            // labels are single lines. "One" is 18 wide, so in a button of 75 at x 12 it starts at
            // 12 + 57 / 2 = 40, the half pixel being dropped.
            const int labelWidth = 6 * static_cast<int>(c.d_labels[i].size());
            EXPECT_EQ(layout.d_buttons[i].d_labelX,
                      c.d_buttonX[i] + (c.d_buttonWidth[i] - labelWidth) / 2);
        }
        // Checked apart from the listed positions, so a case with a wrong sum of its own would
        // show here: in the first case 178 + 75 = 253, which is 265 - 12.
        const kroAlertRect& last = layout.d_buttons.back().d_frame;
        EXPECT_EQ(last.d_x + last.d_width, layout.d_width - 12) << "the default in the corner";
    }
}

// Two sets of fonts with different metrics are used, so a layout with baselines fixed for one of
// them fails on the other.
TEST(kroAlertLayout, PlacesTextLabelsAndTheIconGlyphByTheFontMetrics) {
    struct Case {
        kroAlertFont d_text;
        kroAlertFont d_icon;
        int d_textBaseline;
        int d_labelBaseline; // below the buttons' top
        int d_glyphX;
        int d_glyphBaseline;
    };
    // Worked out, the first case gives a text baseline of 23, a label baseline 16 below the
    // button's top and the glyph at 23, 35. The second gives 26, 18 and 18, 38. Halves are rounded
    // down, as in (24 + 9) / 2 = 16.
    const Case cases[] = {
        // The line's descent above the margin's end; capitals centred in the button and icon.
        {kTextFont, kIconFont, 12 + 15 - 4, (24 + 9) / 2, 12 + (32 - 10) / 2, 12 + (32 + 14) / 2},
        {fixedFont(6, 20, 6, 12), fixedFont(20, 30, 7, 20), 12 + 20 - 6, (24 + 12) / 2,
         12 + (32 - 20) / 2, 12 + (32 + 20) / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("line height " + std::to_string(c.d_text.d_lineHeight));
        const kroAlertLayout layout =
            kroAlertLayout::of("Text", {"OK", "Cancel"}, kroWidthAsUsual, "!", c.d_text, c.d_icon);
        EXPECT_EQ(layout.d_textBaseline, c.d_textBaseline);
        // Compared relative to each button's own top, so this check does not depend on the
        // window's height.
        for (const kroAlertLayout::Button& button : layout.d_buttons)
            EXPECT_EQ(button.d_labelBaseline, button.d_frame.d_y + c.d_labelBaseline);
        // The icon's square is the same for both fonts; only the glyph inside it moves with the
        // metrics.
        expectRect(layout.d_icon, 12, 12, 32, 32);
        EXPECT_EQ(layout.d_glyphX, c.d_glyphX);
        EXPECT_EQ(layout.d_glyphBaseline, c.d_glyphBaseline);
    }
}

TEST(kroAlertLayout, FindsTheButtonUnderAPixelAndNoneBetweenOrBesideThem) {
    // Buttons at x 12, 95 and 178, 75 wide, from y 56 to 79.
    const kroAlertLayout layout = kroAlertLayout::of("Choose one", {"One", "Two", "Three"},
                                                     kroWidthAsUsual, "i", kTextFont, kIconFont);
    struct Case {
        int d_x;
        int d_y;
        int d_button;
    };
    // The pixels lie on both sides of each edge. A button covers its left and top edge but not the
    // pixel at left plus width: 12 + 75 = 87 is already the gap, and 86 is still button 0.
    // Likewise y 79 is the last row inside, with 55 just above and 80 just below.
    const Case cases[] = {
        {12, 56, 0},  {86, 79, 0},   {87, 60, -1}, {94, 60, -1}, {95, 60, 1},
        {252, 70, 2}, {253, 70, -1}, {50, 55, -1}, {50, 80, -1}, {11, 60, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(layout.buttonAt(c.d_x, c.d_y), c.d_button) << c.d_x << ", " << c.d_y;
}
// Both halves of the rule are covered: centring on the owner, then holding a negative result at 0.
TEST(kroAlertLayout, OpensCentredOverItsOwnerOrElseOverTheScreenAndNeverOffItsTopOrLeft) {
    // 265 by 92.
    const kroAlertLayout layout = kroAlertLayout::of("Choose one", {"One", "Two", "Three"},
                                                     kroWidthAsUsual, "i", kTextFont, kIconFont);
    struct Case {
        const char* d_name;
        bool d_owned;
        kroAlertRect d_owner;
        int d_x;
        int d_y;
    };
    // Centring adds half the difference in size, which is negative for a small owner. The owner 65
    // by 52 at 100, 100 gives 100 - 100 = 0 and 100 - 20 = 80, just reaching the left edge. The
    // owner 200 by 60 at the corner would give -32 and -16, so both become 0. Without an owner the
    // place is 507, 310.
    const Case cases[] = {
        {"over the demo's window", true, {10, 50, 640, 480}, 10 + (640 - 265) / 2, 50 + 194},
        {"over a window far from the screen's centre", true, {900, 700, 300, 200}, 917, 754},
        {"over a window smaller than the alert", true, {100, 100, 65, 52}, 0, 80},
        {"over a window at the screen's corner", true, {0, 0, 200, 60}, 0, 0},
        {"without a window: the screen's middle, a third down",
         false,
         {},
         (1280 - 265) / 2,
         (1024 - 92) / 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d_name);
        // A null owner selects placement by the screen size; the empty rectangle in that case is
        // never passed on.
        const kroAlertRect placed = layout.placedOver(c.d_owned ? &c.d_owner : nullptr, 1280, 1024);
        // Placing must leave the size alone, so width and height are checked along with the
        // position.
        expectRect(placed, c.d_x, c.d_y, 265, 92);
    }
}
} // namespace
