#include "app/kroBitmapText.h"

#include "app/kroGLExtensions.h"
#include "app/kroOffscreenFrame.h"

#include <GL/freeglut.h>
#include <GL/glext.h>

#include <cmath>

namespace {
// The baseline's row within the spare rows: room below it for the deepest descent of GLUT's
// fonts, above it for the tallest glyph.
constexpr int kSpareBaseline = 16;

void drawTopDown(void* font, float x, float y, const unsigned char* pText) {
    static const PFNGLWINDOWPOS3FPROC windowPos =
        kroEntryPoint<PFNGLWINDOWPOS3FPROC>("glWindowPos3f");
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const int width = viewport[0] + viewport[2];
    const int height = viewport[1] + viewport[3];

    glPushAttrib(GL_CURRENT_BIT | GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT |
                 GL_SCISSOR_BIT | GL_PIXEL_MODE_BIT);
    // The raster position, its depth and colour as the window's frame gets them.
    kroOffscreenFrame::setClipOrigin(GL_LOWER_LEFT);
    glRasterPos2f(x, y);
    kroOffscreenFrame::setClipOrigin(GL_UPPER_LEFT);
    GLboolean valid = GL_FALSE;
    glGetBooleanv(GL_CURRENT_RASTER_POSITION_VALID, &valid);
    if (!valid) {
        glPopAttrib();
        return;
    }
    GLfloat position[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    GLfloat colour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    glGetFloatv(GL_CURRENT_RASTER_POSITION, position);
    glGetFloatv(GL_CURRENT_RASTER_COLOR, colour);
    const GLboolean depthTest = glIsEnabled(GL_DEPTH_TEST);
    const GLboolean blend = glIsEnabled(GL_BLEND);

    // The glyphs alone in the spare rows, on clear pixels of alpha 0. The x positions go
    // through the same additions as in the window; a whole row plus a half keeps the bottom
    // row of every glyph at the baseline less the font's whole descent.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_FOG);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, height, width, kroOffscreenFrame::kSpareRows);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor4fv(colour);
    windowPos(position[0], static_cast<float>(height + kSpareBaseline) + 0.5f, 0.0f);
    glutBitmapString(font, pText);
    glDisable(GL_SCISSOR_TEST);

    // Row r above the baseline in the spare rows is row floor(y) + r in the window, which is
    // row height - 1 - (floor(y) + r) drawn top-down. Only the glyphs' pixels pass, at the
    // raster position's depth, tested as the window's frame tests them.
    const int baseline = static_cast<int>(std::floor(position[1]));
    if (depthTest)
        glEnable(GL_DEPTH_TEST);
    if (blend)
        glEnable(GL_BLEND);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.0f);
    glPixelZoom(1.0f, -1.0f);
    windowPos(0.0f, static_cast<float>(height - baseline + kSpareBaseline), position[2]);
    glCopyPixels(0, height, width, kroOffscreenFrame::kSpareRows, GL_COLOR);
    glPopAttrib();
}
} // namespace

void kroBitmapText(void* font, float x, float y, const char* pText) {
    const auto* const pChars = reinterpret_cast<const unsigned char*>(pText);
    if (kroOffscreenFrame::drawsTopDown()) {
        drawTopDown(font, x, y, pChars);
        return;
    }
    glRasterPos2f(x, y);
    glutBitmapString(font, pChars);
}
