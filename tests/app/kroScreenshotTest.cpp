#include "app/kroScreenshot.h"
#include "app/kroOffscreenFrame.h"

#include "tests/support/kroGLTestContext.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

namespace {
class kroScreenshotGL : public kroGLTest {};

struct Pixel {
    int d_red;
    int d_green;
    int d_blue;
    bool operator==(const Pixel& other) const {
        return d_red == other.d_red && d_green == other.d_green && d_blue == other.d_blue;
    }
};

// x from the left, y from the bottom, as GL counts.
Pixel at(const kroScreenshot& shot, int x, int y) {
    const size_t index = (static_cast<size_t>(y) * shot.width() + x) * 3;
    return {shot.pixels()[index], shot.pixels()[index + 1], shot.pixels()[index + 2]};
}

void fill(int x, int y, int width, int height, float red, float green, float blue) {
    glScissor(x, y, width, height);
    glClearColor(red, green, blue, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

TEST_F(kroScreenshotGL, ReadsTheViewportOfTheBackBufferRowsFromTheBottom) {
    constexpr int kSize = kroGLTestContext::kWidth;
    glEnable(GL_SCISSOR_TEST);
    fill(0, 0, kSize, kSize, 0.0f, 0.0f, 1.0f);
    // Red in the lower left corner, green in the upper right one, grey elsewhere in a viewport
    // of odd width (rows of 3 * 37 bytes would be padded at the default pack alignment).
    fill(10, 20, 37, 30, 0.2f, 0.2f, 0.2f);
    fill(10, 20, 1, 1, 1.0f, 0.0f, 0.0f);
    fill(46, 49, 1, 1, 0.0f, 1.0f, 0.0f);
    glDisable(GL_SCISSOR_TEST);
    glViewport(10, 20, 37, 30);

    // Settings a frame might leave, which the capture must neither depend on nor change.
    glReadBuffer(GL_FRONT);
    glPixelStorei(GL_PACK_ALIGNMENT, 8);
    glPixelStorei(GL_PACK_ROW_LENGTH, 100);
    kroScreenshot shot;
    shot.capture();
    glViewport(0, 0, kSize, kSize);

    ASSERT_EQ(shot.width(), 37);
    ASSERT_EQ(shot.height(), 30);
    ASSERT_EQ(shot.pixels().size(), 37u * 30u * 3u);
    EXPECT_EQ(at(shot, 0, 0), (Pixel{255, 0, 0}));
    EXPECT_EQ(at(shot, 36, 29), (Pixel{0, 255, 0}));
    EXPECT_EQ(at(shot, 1, 0), (Pixel{51, 51, 51}));
    EXPECT_EQ(at(shot, 36, 0), (Pixel{51, 51, 51}));
    EXPECT_EQ(at(shot, 0, 29), (Pixel{51, 51, 51}));

    GLint readBuffer = 0;
    GLint alignment = 0;
    GLint rowLength = 0;
    glGetIntegerv(GL_READ_BUFFER, &readBuffer);
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glGetIntegerv(GL_PACK_ROW_LENGTH, &rowLength);
    EXPECT_EQ(readBuffer, GL_FRONT);
    EXPECT_EQ(alignment, 8);
    EXPECT_EQ(rowLength, 100);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
}
TEST_F(kroScreenshotGL, AFramePreparedOffScreenIsReadThereAndShownInTheWindowAsWell) {
    constexpr int kSize = kroGLTestContext::kWidth;
    kroScreenshot shot;
    glViewport(10, 20, 37, 30);
    if (!kroOffscreenFrame::offered())
        GTEST_SKIP() << "the driver offers no GL_EXT_framebuffer_object";
    // The window's back buffer holds blue before; the frame is drawn where prepare says.
    glEnable(GL_SCISSOR_TEST);
    fill(0, 0, kSize, kSize, 0.0f, 0.0f, 1.0f);
    ASSERT_TRUE(shot.prepare());
    GLint framebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &framebuffer);
    EXPECT_NE(framebuffer, 0);
    fill(10, 20, 37, 30, 0.2f, 0.2f, 0.2f);
    fill(10, 20, 1, 1, 1.0f, 0.0f, 0.0f);
    fill(46, 49, 1, 1, 0.0f, 1.0f, 0.0f);
    // What the frame leaves on, which the copy into the window must not apply.
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ZERO, GL_ZERO);
    shot.capture();

    ASSERT_EQ(shot.width(), 37);
    ASSERT_EQ(shot.height(), 30);
    EXPECT_EQ(at(shot, 0, 0), (Pixel{255, 0, 0}));
    EXPECT_EQ(at(shot, 36, 29), (Pixel{0, 255, 0}));
    EXPECT_EQ(at(shot, 1, 0), (Pixel{51, 51, 51}));
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &framebuffer);
    EXPECT_EQ(framebuffer, 0);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 10);
    EXPECT_EQ(viewport[2], 37);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);

    // The window's back buffer got the same frame, and kept its blue outside the viewport.
    kroScreenshot window;
    window.capture();
    EXPECT_EQ(window.pixels(), shot.pixels());
    glViewport(0, 0, kSize, kSize);
    unsigned char outside[3] = {0, 0, 0};
    glReadBuffer(GL_BACK);
    glReadPixels(5, 5, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, outside);
    EXPECT_EQ((Pixel{outside[0], outside[1], outside[2]}), (Pixel{0, 0, 255}));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
} // namespace
