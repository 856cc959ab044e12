/*
 * Turns an alert's text, labels and font measures into pixel positions, then answers where its
 * window goes and which button a pixel hits. The labels are measured first, because one way of
 * sizing buttons needs the widest of them. The button widths then help decide the window's width,
 * and only from that can the row be placed against the right edge. The result is plain data that
 * placedOver and buttonAt read without changing it.
 */
#include "app/kroAlertLayout.h"

#include <algorithm>

namespace {
// An empty text still counts as one line, and a '\n' at the end adds an empty one: "a\nb\n" gives
// 3.
int lineCount(const std::string& text) {
    return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// The baseline that centres capitals of capHeight in a box from top, height high.
int centredBaseline(int top, int height, int capHeight) {
    // With top 12, height 32 and capHeight 10 this gives 33: the capitals span 23 to 33, with 11
    // pixels free above and below.
    return top + (height + capHeight) / 2;
}
} // namespace

kroAlertLayout kroAlertLayout::of(const std::string& text, const std::vector<std::string>& labels,
                                  kroButtonWidth width, const char* pIconGlyph,
                                  const kroAlertFont& textFont, const kroAlertFont& iconFont) {
    kroAlertLayout layout;
    const int buttons = static_cast<int>(labels.size());

    std::vector<int> labelWidths;
    // Holds the padding already, unlike labelWidths, which stay bare because centring a label
    // needs its own width.
    int widest = 0;
    for (const std::string& label : labels) {
        labelWidths.push_back(textFont.d_width(label));
        widest = std::max(widest, labelWidths.back() + kLabelPadding);
    }
    std::vector<int> buttonWidths;
    // Gaps lie only between buttons; without the max, an alert with no buttons would start at -8.
    int buttonsWidth = kButtonGap * std::max(0, buttons - 1);
    for (int labelWidth : labelWidths) {
        const int fromLabel = labelWidth + kLabelPadding;
        switch (width) {
        case kroWidthFromWidest:
            buttonWidths.push_back(widest);
            break;
        case kroWidthFromLabel:
            buttonWidths.push_back(fromLabel);
            break;
        // A label 40 wide needs 64 and gets 75; one 60 wide gets 84.
        default:
            buttonWidths.push_back(std::max(kUsualButtonWidth, fromLabel));
            break;
        }
        buttonsWidth += buttonWidths.back();
    }

    layout.d_hasIcon = pIconGlyph != nullptr;
    layout.d_textX = layout.d_hasIcon ? kMargin + kIconSize + kMargin : kMargin;
    const int textHeight = lineCount(text) * textFont.d_lineHeight;
    const int contentHeight = layout.d_hasIcon ? std::max(textHeight, kIconSize) : textHeight;
    // The widest demand wins: two buttons of 75 need 12 + 158 + 12 = 182, so a short text leaves
    // the window at 200.
    layout.d_width = std::max({kMinimumWidth, layout.d_textX + textFont.d_width(text) + kMargin,
                               kMargin + buttonsWidth + kMargin});
    const int buttonTop = kMargin + contentHeight + kMargin;
    layout.d_height = buttonTop + kButtonHeight + kMargin;
    layout.d_textBaseline = kMargin + textFont.d_lineHeight - textFont.d_descent;

    if (layout.d_hasIcon) {
        layout.d_icon = {kMargin, kMargin, kIconSize, kIconSize};
        layout.d_glyphX = kMargin + (kIconSize - iconFont.d_width(pIconGlyph)) / 2;
        layout.d_glyphBaseline = centredBaseline(kMargin, kIconSize, iconFont.d_capHeight);
    }

    // d_width covers the row and both margins, so x starts at kMargin or further right.
    int x = layout.d_width - kMargin - buttonsWidth;
    for (int i = 0; i < buttons; ++i) {
        const int buttonWidth = buttonWidths[static_cast<size_t>(i)];
        Button button;
        button.d_frame = {x, buttonTop, buttonWidth, kButtonHeight};
        button.d_labelX = x + (buttonWidth - labelWidths[static_cast<size_t>(i)]) / 2;
        button.d_labelBaseline = centredBaseline(buttonTop, kButtonHeight, textFont.d_capHeight);
        layout.d_buttons.push_back(button);
        x += buttonWidth + kButtonGap;
    }
    return layout;
}

kroAlertRect kroAlertLayout::placedOver(const kroAlertRect* pOwner, int screenWidth,
                                        int screenHeight) const {
    kroAlertRect placed{0, 0, d_width, d_height};
    if (pOwner != nullptr) {
        placed.d_x = pOwner->d_x + (pOwner->d_width - d_width) / 2;
        placed.d_y = pOwner->d_y + (pOwner->d_height - d_height) / 2;
    } else {
        placed.d_x = (screenWidth - d_width) / 2;
        // A third of the spare height goes above: 900 less 300 puts the top at 200, with 400 left
        // below.
        placed.d_y = (screenHeight - d_height) / 3;
    }
    // Clamped last, so an alert larger than the screen keeps its top-left corner visible and runs
    // over the right or bottom edge.
    placed.d_x = std::max(0, placed.d_x);
    placed.d_y = std::max(0, placed.d_y);
    return placed;
}

int kroAlertLayout::buttonAt(int x, int y) const {
    for (size_t i = 0; i < d_buttons.size(); ++i)
        if (d_buttons[i].d_frame.contains(x, y))
            return static_cast<int>(i);
    // Margins and the gaps between buttons belong to no button.
    return -1;
}
