#include "app/kroScreenshot.h"

#include "image/kroPNGWriter.h"
#include "io/kroOutput.h"
#include "math/kroAssert.h"

#include <GL/gl.h>
#include <algorithm>
#include <cstddef>

bool kroScreenshot::prepare() {
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    if (viewport[2] <= 0 || viewport[3] <= 0)
        return false;
    d_pictureHeight = viewport[1] + viewport[3];
    if (!d_frame.bind(viewport[0] + viewport[2], d_pictureHeight))
        return false;
    glViewport(viewport[0], mirroredRow(viewport), viewport[2], viewport[3]);
    return true;
}

int kroScreenshot::mirroredRow(const int viewport[4]) const {
    return d_pictureHeight - viewport[1] - viewport[3];
}

void kroScreenshot::capture() {
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    d_width = viewport[2];
    d_height = viewport[3];
    d_pixels.assign(static_cast<size_t>(d_width) * static_cast<size_t>(d_height) * 3, 0);

    const bool offscreen = d_frame.bound();
    // The read buffer is pixel-mode state, and a framebuffer object's own: a new one reads its
    // only colour buffer, and GL_BACK is no buffer of it. The pack settings are client state.
    glPushAttrib(GL_PIXEL_MODE_BIT);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    if (!offscreen)
        glReadBuffer(GL_BACK);
    // Rows of three-byte pixels are packed; the default alignment of 4 would pad them.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    glReadPixels(viewport[0], viewport[1], d_width, d_height, GL_RGB, GL_UNSIGNED_BYTE,
                 d_pixels.data());
    glPopClientAttrib();
    if (offscreen) {
        const size_t row = static_cast<size_t>(d_width) * 3;
        for (size_t top = 0, bottom = static_cast<size_t>(d_height) - 1; top < bottom;
             ++top, --bottom)
            std::swap_ranges(d_pixels.begin() + static_cast<std::ptrdiff_t>(top * row),
                             d_pixels.begin() + static_cast<std::ptrdiff_t>((top + 1) * row),
                             d_pixels.begin() + static_cast<std::ptrdiff_t>(bottom * row));
        // The read buffer goes back to the window's framebuffer's value with it.
        d_frame.release();
        glPopAttrib();
        viewport[1] = mirroredRow(viewport);
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        showInWindow(viewport);
    } else {
        glPopAttrib();
    }
}

void kroScreenshot::showInWindow(const int viewport[4]) const {
    // Whatever the frame left on that would change a pixel on its way (depth, texture,
    // blending, scissor and the like) is off for the copy.
    glPushAttrib(GL_ENABLE_BIT | GL_TRANSFORM_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT |
                 GL_PIXEL_MODE_BIT | GL_VIEWPORT_BIT);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    for (const GLenum capability :
         {GL_DEPTH_TEST, GL_STENCIL_TEST, GL_TEXTURE_1D, GL_TEXTURE_2D, GL_BLEND, GL_ALPHA_TEST,
          GL_SCISSOR_TEST, GL_FOG, GL_COLOR_LOGIC_OP, GL_DITHER, GL_LIGHTING})
        glDisable(capability);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDrawBuffer(GL_BACK);
    glPixelZoom(1.0f, 1.0f);
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    // With identity matrices, (-1, -1) is the viewport's lower left corner.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glRasterPos2i(-1, -1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glDrawPixels(d_width, d_height, GL_RGB, GL_UNSIGNED_BYTE, d_pixels.data());
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glPopClientAttrib();
    glPopAttrib();
}

bool kroScreenshot::write(const std::string& path) {
    KRO_ASSERT(d_width > 0 && d_height > 0);
    d_error.clear();
    // The whole picture is encoded before the file is touched.
    kroPNGWriter writer;
    std::vector<unsigned char> png;
    if (!writer.encode(d_width, d_height, d_pixels.data(), kroPNGWriter::RowOrder::BottomUp, png)) {
        d_error = kroOutput::cannotWrite(path, writer.error());
        return false;
    }
    kroOutput output;
    if (!output.write(path, png.data(), png.size())) {
        d_error = output.error();
        return false;
    }
    return true;
}
