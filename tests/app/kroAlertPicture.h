#ifndef KRO_ALERT_PICTURE_H
#define KRO_ALERT_PICTURE_H

#include "tests/app/kroXwdImage.h"

#include <vector>

// An alert's window as a user sees it: light grey, with a row of buttons along its lower edge.
namespace kroAlertPicture {
struct ButtonRun {
    int d_left;
    int d_right;
};

bool isBackground(const kroXwdImage::RGBInfo& pixel);
// A row through every button, below the labels; −1 when the picture shows no button.
int buttonRow(const kroXwdImage& image);
// The buttons from left to right. Empty for a picture not drawn yet: a new window shows black,
// or whatever the screen held there before, until its first frame.
std::vector<ButtonRun> buttonsOf(const kroXwdImage& image);
} // namespace kroAlertPicture

#endif
