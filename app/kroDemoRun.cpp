/*
 * Steps one run of the demo's loop through its frames, in the order frameStarting, frameDrawn,
 * frameShown. On the last frame these prepare, capture and write the screenshot; a failed write is
 * kept in d_error and the run still ends.
 */
#include "app/kroDemoRun.h"

#include "demo/kroDemoScene.h"

#include <cstdio>

kroDemoRun::kroDemoRun(const kroCommandLineOptions& options, int frameCap)
    : d_options(options), d_pacer(frameCap) {}

int kroDemoRun::frameCap(const kroCommandLineOptions& options, bool verticalSyncGranted) {
    if (options.d_framesPerSecond)
        return *options.d_framesPerSecond;
    return verticalSyncGranted ? 0 : kDefaultFramesPerSecond;
}

void kroDemoRun::frameStarting() {
    if (isLastFrame() && !d_options.d_screenshot.empty() && !d_screenshot.prepare())
        std::fputs("tarvik: no off-screen framebuffer with clip control "
                   "(GL_EXT_framebuffer_object, GL_ARB_clip_control); the screenshot is read "
                   "from the window, which holds only what can be seen\n",
                   stderr);
}

void kroDemoRun::frameDrawn() {
    if (isLastFrame() && !d_options.d_screenshot.empty())
        d_screenshot.capture();
}

bool kroDemoRun::frameShown() {
    // Asked before the count goes up: with d_frames 3, the second frame would otherwise pass for
    // the last, since 2 + 1 >= 3.
    const bool last = isLastFrame();
    ++d_framesShown;
    if (last && !d_options.d_screenshot.empty() && !d_screenshot.write(d_options.d_screenshot))
        d_error = d_screenshot.error();
    return last;
}

void kroDemoRun::startClock(kroDemoScene& scene) const {
    if (d_options.d_paused)
        scene.sceneClock().pause();
    // A pause without a time starts at 0; a time without a pause is set on a clock left running.
    if (d_options.d_paused || d_options.d_time)
        scene.setTime(d_options.d_time.value_or(0.0));
}

void kroDemoRun::startScene(kroDemoScene& scene) const {
    scene.selectPreset(firstPresetIndex());
    const kroTableRows<kroControl> controls = kroControls();
    for (size_t i = 0; i < controls.size(); ++i)
        if (const std::optional<double> value = d_options.control(i))
            controls[i].d_set(scene, *value);
}
