#include "tests/app/kroAlertPicture.h"

#include <cstdlib>

bool kroAlertPicture::isBackground(const kroXwdImage::RGBInfo& pixel) {
    return std::abs(pixel.d_red - 219) <= 3 && std::abs(pixel.d_green - 219) <= 3 &&
           std::abs(pixel.d_blue - 219) <= 3;
}

// The lowest row that is not background is the buttons' lower edge; four rows above it, below
// the labels, each button is one run of border and face pixels.
int kroAlertPicture::buttonRow(const kroXwdImage& image) {
    if (image.width() == 0 || !isBackground(image.at(0, 0)) ||
        !isBackground(image.at(0, image.height() - 1)))
        return -1;
    for (int y = image.height() - 1; y >= 4; --y)
        for (int x = 0; x < image.width(); ++x)
            if (!isBackground(image.at(x, y)))
                return y - 4;
    return -1;
}

std::vector<kroAlertPicture::ButtonRun> kroAlertPicture::buttonsOf(const kroXwdImage& image) {
    std::vector<ButtonRun> runs;
    const int y = buttonRow(image);
    if (y < 0)
        return runs;
    for (int x = 0; x < image.width(); ++x) {
        if (isBackground(image.at(x, y)))
            continue;
        if (runs.empty() || runs.back().d_right != x - 1)
            runs.push_back({x, x});
        else
            runs.back().d_right = x;
    }
    return runs;
}
