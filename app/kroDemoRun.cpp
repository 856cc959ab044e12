#include "app/kroDemoRun.h"

kroDemoRun::kroDemoRun(const kroCommandLineOptions& options, int frameCap)
    : d_options(options), d_pacer(frameCap) {}

int kroDemoRun::frameCap(const kroCommandLineOptions& options, bool verticalSyncGranted) {
    if (options.d_framesPerSecond)
        return *options.d_framesPerSecond;
    return verticalSyncGranted ? 0 : kDefaultFramesPerSecond;
}

void kroDemoRun::frameDrawn() {
    if (isLastFrame() && !d_options.d_screenshot.empty())
        d_screenshot.capture();
}

bool kroDemoRun::frameShown() {
    const bool last = isLastFrame();
    ++d_framesShown;
    if (last && !d_options.d_screenshot.empty() && !d_screenshot.write(d_options.d_screenshot))
        d_error = d_screenshot.error();
    return last;
}
