/*
 * These tests cover when a demo run ends, what frame rate cap it uses and when its screenshot is
 * written. The counting tests call frameShown() alone and need no drawing. The GL tests go through
 * frame(), which draws, calls frameDrawn(), swaps and then calls frameShown(), whose true result
 * means that the run is over. Whether the run went well is asked afterwards, from succeeded() and
 * error().
 */
#include "app/kroDemoRun.h"

#include "tests/app/kroXTools.h"
#include "tests/support/kroGLTestContext.h"
#include "tests/support/kroTempDirectory.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace {
kroCommandLineOptions optionsFor(int frames, const std::string& screenshot = "",
                                 std::optional<int> framesPerSecond = std::nullopt) {
    kroCommandLineOptions options;
    options.d_frames = frames;
    options.d_screenshot = screenshot;
    options.d_framesPerSecond = framesPerSecond;
    return options;
}

TEST(kroDemoRun, CapIsTheAskedRateElseNoneWithVerticalSyncElseSixty) {
    struct Case {
        std::optional<int> d_asked;
        bool d_verticalSync;
        int d_cap;
    };
    // A rate that was asked for wins over vertical sync, 0 included, so 0 without vertical sync
    // stays uncapped instead of becoming 60.
    const Case cases[] = {
        {std::nullopt, false, 60},
        {std::nullopt, true, 0},
        {0, false, 0},
        {0, true, 0},
        {30, true, 30},
        {144, false, 144},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(std::to_string(entry.d_asked.value_or(-1)) + " " +
                     std::to_string(entry.d_verticalSync));
        EXPECT_EQ(kroDemoRun::frameCap(optionsFor(0, "", entry.d_asked), entry.d_verticalSync),
                  entry.d_cap);
    }
}

TEST(kroDemoRun, ADefaultRunHasNoCapShowsPresetOneAndNeverEnds) {
    kroDemoRun run;
    EXPECT_EQ(run.framesPerSecond(), 0);
    EXPECT_EQ(run.firstPresetIndex(), 0);
    // With no frame count the run has no end to test for; a thousand frames stand in for it.
    for (int i = 0; i < 1000; ++i)
        ASSERT_FALSE(run.frameShown()) << "frame " << i;
    EXPECT_EQ(run.framesShown(), 1000);
    EXPECT_TRUE(run.succeeded());
}

TEST(kroDemoRun, EndsAfterExactlyTheFramesAskedFor) {
    for (const int frames : {1, 2, 7}) {
        SCOPED_TRACE(frames);
        kroDemoRun run(optionsFor(frames), 0);
        // Counts one frame short of the limit, so for 1 the loop is empty and the very first frame
        // must end the run.
        for (int i = 1; i < frames; ++i)
            ASSERT_FALSE(run.frameShown()) << "frame " << i;
        EXPECT_TRUE(run.frameShown());
        EXPECT_TRUE(run.succeeded());
    }
    kroCommandLineOptions options;
    options.d_preset = 4;
    // Presets are numbered from 1 on the command line and from 0 inside, so 4 becomes 3.
    EXPECT_EQ(kroDemoRun(options, 0).firstPresetIndex(), 3);
}

class kroDemoRunGL : public kroGLTest {};

// One frame as the display callback makes it: drawn, then the hooks around the swap.
bool frame(kroDemoRun& run, float grey) {
    glClearColor(grey, grey, grey, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Has to come before the swap, since the back buffer's contents are undefined after it.
    run.frameDrawn();
    glutSwapBuffers();
    return run.frameShown();
}

TEST_F(kroDemoRunGL, WritesTheLastFrameAndOnlyOnceTheRunEnds) {
    kroTempDirectory directory;
    const std::string file = directory.file("last.png");
    kroDemoRun run(optionsFor(3, file), 0);
    // Each frame gets its own grey, so the colour in the file tells which frame was saved.
    EXPECT_FALSE(frame(run, 0.2f));
    EXPECT_FALSE(frame(run, 0.4f));
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_TRUE(frame(run, 0.6f));
    ASSERT_TRUE(run.succeeded()) << run.error();

    // 0.6 in eight bits, all over the picture of the context's size.
    const std::string size = kroXTools::run("", "identify -format '%wx%h' " + file);
    EXPECT_EQ(size, std::to_string(kroGLTestContext::kWidth) + "x" +
                        std::to_string(kroGLTestContext::kHeight));
    // ImageMagick reduces the picture to one pixel per distinct colour and lists them as text;
    // tail drops the header line. One remaining line means one colour everywhere, and 0.6 × 255 =
    // 153.
    const std::string colours =
        kroXTools::run("", "convert " + file + " -unique-colors -depth 8 txt:- | tail -n +2");
    EXPECT_NE(colours.find("(153,153,153)"), std::string::npos) << colours;
    EXPECT_EQ(std::count(colours.begin(), colours.end(), '\n'), 1) << colours;
}

TEST_F(kroDemoRunGL, AScreenshotThatCannotBeWrittenFailsTheRunWithTheReason) {
    kroTempDirectory directory;
    // The directory "missing" is never created, so the file cannot be opened.
    const std::string file = directory.file("missing/last.png");
    kroDemoRun run(optionsFor(1, file), 0);
    EXPECT_TRUE(frame(run, 0.5f));
    EXPECT_FALSE(run.succeeded());
    // Only the start is compared, as the reason after it is not fixed here.
    EXPECT_EQ(run.error().rfind("cannot write " + file + ": ", 0), 0u) << run.error();
}
} // namespace
