#include "app/kroScreenshot.h"

#include "app/kroBitmapText.h"
#include "app/kroFrameStats.h"
#include "app/kroOffscreenFrame.h"
#include "app/kroPanel.h"

#include "tests/support/kroGLTestContext.h"

#include <GL/freeglut.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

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

// A rectangle of the viewport's pixels, from its lower left corner, drawn through the transform
// as a frame draws, not in window coordinates as a scissored clear is.
void rect(int x, int y, int width, int height, float red, float green, float blue) {
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, viewport[2], 0.0, viewport[3], -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // Whatever an earlier test of the program left on.
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
    for (const GLenum capability : {GL_DEPTH_TEST, GL_TEXTURE_2D, GL_LIGHTING, GL_BLEND,
                                    GL_CULL_FACE, GL_ALPHA_TEST, GL_SCISSOR_TEST})
        glDisable(capability);
    glColor3f(red, green, blue);
    glRecti(x, y, x + width, y + height);
    glPopAttrib();
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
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
        GTEST_SKIP() << "the driver offers no off-screen framebuffer with clip control";
    // The window's back buffer holds blue before; the frame is drawn where prepare says.
    glEnable(GL_SCISSOR_TEST);
    fill(0, 0, kSize, kSize, 0.0f, 0.0f, 1.0f);
    glDisable(GL_SCISSOR_TEST);
    ASSERT_TRUE(shot.prepare());
    GLint framebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &framebuffer);
    EXPECT_NE(framebuffer, 0);
    EXPECT_TRUE(kroOffscreenFrame::drawsTopDown());
    rect(0, 0, 37, 30, 0.2f, 0.2f, 0.2f);
    rect(0, 0, 1, 1, 1.0f, 0.0f, 0.0f);
    rect(36, 29, 1, 1, 0.0f, 1.0f, 0.0f);
    // What the frame leaves on, which the copy into the window must not apply.
    glEnable(GL_SCISSOR_TEST);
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
    EXPECT_FALSE(kroOffscreenFrame::drawsTopDown());
    GLint origin = 0;
    glGetIntegerv(GL_CLIP_ORIGIN, &origin);
    EXPECT_EQ(origin, GL_LOWER_LEFT);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 10);
    EXPECT_EQ(viewport[1], 20);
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

// A texture of smooth gradients under a fine pattern, so that a texel's weights that differ in
// their last bits change a pixel by a level.
GLuint patternTexture() {
    constexpr int kTexels = 64;
    std::vector<unsigned char> texels;
    for (int y = 0; y < kTexels; ++y)
        for (int x = 0; x < kTexels; ++x) {
            texels.push_back(static_cast<unsigned char>(x * 4 + ((x ^ y) & 1) * 37));
            texels.push_back(static_cast<unsigned char>(y * 4 + ((x + y) % 3) * 29));
            texels.push_back(static_cast<unsigned char>((x * y) & 255));
        }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, kTexels, kTexels, 0, GL_RGB, GL_UNSIGNED_BYTE,
                 texels.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    return texture;
}

// A lit, textured, culled band of triangles in perspective, turned so that no edge or texel
// lines up with the pixels, and lines over it, as the tentacle, its bones and its wire frame.
void drawShapes() {
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glFrustum(-0.6, 0.55, -0.45, 0.5, 1.0, 20.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glTranslatef(0.1f, -0.2f, -4.0f);
    glRotatef(37.0f, 0.3f, 1.0f, 0.2f);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_TEXTURE_2D);
    const GLuint texture = patternTexture();
    glBegin(GL_TRIANGLE_STRIP);
    for (int i = 0; i <= 24; ++i) {
        const float angle = static_cast<float>(i) * 0.29f;
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        glColor3f(0.9f, 0.5f + 0.02f * static_cast<float>(i), 0.6f);
        glNormal3f(c, 0.3f, s);
        glTexCoord2f(static_cast<float>(i) * 0.173f, 0.07f);
        glVertex3f(1.3f * c, -1.1f + 0.03f * static_cast<float>(i), 1.3f * s);
        glTexCoord2f(static_cast<float>(i) * 0.173f, 2.31f);
        glVertex3f(0.9f * c, 1.2f, 0.9f * s);
    }
    glEnd();
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glColor3f(1.0f, 1.0f, 0.0f);
    glBegin(GL_LINE_STRIP);
    for (int i = 0; i <= 12; ++i)
        glVertex3f(0.13f * static_cast<float>(i) - 0.7f, std::sin(static_cast<float>(i)) * 0.9f,
                   0.4f);
    glEnd();
    glDeleteTextures(1, &texture);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_LIGHT0);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

// Labels in GLUT's bitmap fonts at points between pixels, over a quad at another depth, as the
// weight legend draws them.
void drawLabels() {
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, 10.0, 0.0, 10.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);
    glColor3f(0.1f, 0.4f, 0.8f);
    glBegin(GL_QUADS);
    glVertex3f(1.0f, 1.0f, -0.5f);
    glVertex3f(6.0f, 1.0f, -0.5f);
    glVertex3f(6.0f, 9.0f, 0.5f);
    glVertex3f(1.0f, 9.0f, 0.5f);
    glEnd();
    glColor3f(1.0f, 1.0f, 1.0f);
    kroBitmapText(GLUT_BITMAP_HELVETICA_12, 0.55f, 2.5f, "bone 1 gjpq");
    glColor3f(0.9f, 0.8f, 0.1f);
    kroBitmapText(GLUT_BITMAP_TIMES_ROMAN_24, 1.37f, 7.71f, "every bone");
    kroBitmapText(GLUT_BITMAP_8_BY_13, 3.03f, 0.02f, "low");
    glDisable(GL_DEPTH_TEST);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

// The panel the test made, taller than the window so that its contents are clipped.
kroPanel* g_pPanel = nullptr;
void drawPanel() {
    kroPanelValues values;
    const double shown[] = {1.0, 20.0, 0.5, 1.0, 1.0};
    std::copy(std::begin(shown), std::end(shown), values.d_controls.begin());
    values.d_vertices = 154;
    g_pPanel->draw(values, kroFrameStats());
}

// Cleared, drawn and read as one frame: into the back buffer, or prepared off-screen.
std::vector<unsigned char> frameOf(void (*draw)(), bool offscreen) {
    glClearColor(0.3f, 0.3f, 0.3f, 0.0f);
    kroScreenshot shot;
    if (offscreen && !shot.prepare())
        return {};
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    draw();
    shot.capture();
    return shot.pixels();
}

TEST_F(kroScreenshotGL, AFrameDrawnOffScreenHasTheVeryPixelsOfTheSameFrameDrawnInTheWindow) {
    if (!kroOffscreenFrame::offered())
        GTEST_SKIP() << "the driver offers no off-screen framebuffer with clip control";
    kroPanel panel;
    panel.reshape(kroGLTestContext::kWidth, kroGLTestContext::kHeight);
    panel.setVisible(true);
    g_pPanel = &panel;
    // Its window settles in a few frames: it appears, takes its size, fits its contents.
    for (int i = 0; i < 10; ++i)
        drawPanel();
    const struct {
        const char* d_name;
        void (*d_draw)();
    } cases[] = {
        {"lit, textured triangles and lines", drawShapes},
        {"bitmap text", drawLabels},
        {"the panel", drawPanel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.d_name);
        const std::vector<unsigned char> window = frameOf(c.d_draw, false);

        const std::vector<unsigned char> offscreen = frameOf(c.d_draw, true);
        ASSERT_EQ(offscreen.size(), window.size());
        size_t different = 0;
        size_t first = 0;
        for (size_t i = 0; i < window.size(); ++i)
            if (window[i] != offscreen[i] && different++ == 0)
                first = i / 3;
        EXPECT_EQ(different, 0u) << "first at " << first % kroGLTestContext::kWidth << ", "
                                 << first / kroGLTestContext::kWidth << " from the bottom";
        // Something was drawn: not the clear colour throughout.
        EXPECT_NE(std::count(window.begin(), window.end(), 76), static_cast<long>(window.size()));
    }
    g_pPanel = nullptr;
}
} // namespace
