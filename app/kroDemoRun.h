#ifndef KRO_DEMO_RUN_H
#define KRO_DEMO_RUN_H

#include "app/kroCommandLine.h"
#include "app/kroFramePacer.h"
#include "app/kroScreenshot.h"

#include <string>

class kroDemoScene;

// What the command line asks of one run of the demo's loop: the preset shown first, the frame
// cap, and after how many frames the run ends with which screenshot. The display callback tells
// it when a frame is drawn (before the swap) and shown (after it); the idle callback waits on it
// before the next frame. A default run has no cap and never ends by itself, so that tests and
// benchmarks that drive the callbacks themselves are neither paced nor ended by it.
class kroDemoRun {
public:
    // The cap without --fps where the driver cannot tie swaps to the display's refresh.
    static constexpr int kDefaultFramesPerSecond = 60;

    kroDemoRun() = default;
    // frameCap: the cap in frames a second, 0 for none (see frameCap()).
    kroDemoRun(const kroCommandLineOptions& options, int frameCap);

    // The cap for the options: --fps when given, else none when vertical sync was granted
    // (the swap then waits for the display), else kDefaultFramesPerSecond.
    static int frameCap(const kroCommandLineOptions& options, bool verticalSyncGranted);

    // The preset to show first, 0 to kroPresetCount − 1.
    int firstPresetIndex() const { return d_options.d_preset - 1; }
    // Shows that preset, with the controls' values the command line gives in place of its own
    // (clamped as the keys clamp them).
    void startScene(kroDemoScene& scene) const;
    // Before the first frame: the scene's clock paused and at the time the options ask for;
    // without either option, left running on the frame clock.
    void startClock(kroDemoScene& scene) const;
    int framesPerSecond() const { return d_pacer.framesPerSecond(); }
    int framesShown() const { return d_framesShown; }
    // A run that ends after a number of frames: the program drives its frames itself instead
    // of waiting for the window system to ask for them, which it does only for a window that
    // can be seen.
    bool drivesFrames() const { return d_options.d_frames > 0; }

    // Returns when the next frame may start.
    void waitForNextFrame() { d_pacer.waitForNextFrame(); }
    // Before a frame is drawn: the last frame of a run with a screenshot is drawn off-screen
    // where the context can (see kroScreenshot), else a line on standard error says the
    // picture comes from the window's back buffer. Needs the window's context.
    void frameStarting();
    // After a frame is drawn into the back buffer, before the swap: the last frame of a run
    // with a screenshot is read back. Needs the window's context.
    void frameDrawn();
    // After the swap. True when that was the last frame: the screenshot, if any, is written by
    // then; false in error() says why it could not be.
    bool frameShown();
    bool succeeded() const { return d_error.empty(); }
    const std::string& error() const { return d_error; }

private:
    bool isLastFrame() const {
        return d_options.d_frames > 0 && d_framesShown + 1 >= d_options.d_frames;
    }

    kroCommandLineOptions d_options;
    kroFramePacer d_pacer{0};
    kroScreenshot d_screenshot;
    int d_framesShown = 0;
    std::string d_error;
};

#endif
