#include "app/kroScreenshot.h"

#include "app/kroPrintable.h"
#include "image/kroFileSaver.h"
#include "image/kroPNGWriter.h"
#include "math/kroAssert.h"

#include <GL/gl.h>
#include <unistd.h>

void kroScreenshot::capture() {
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    d_width = viewport[2];
    d_height = viewport[3];
    d_pixels.assign(static_cast<size_t>(d_width) * static_cast<size_t>(d_height) * 3, 0);

    // The read buffer is pixel-mode state; the pack settings are client state.
    glPushAttrib(GL_PIXEL_MODE_BIT);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glReadBuffer(GL_BACK);
    // Rows of three-byte pixels are packed; the default alignment of 4 would pad them.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    glReadPixels(viewport[0], viewport[1], d_width, d_height, GL_RGB, GL_UNSIGNED_BYTE,
                 d_pixels.data());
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
        d_error = "cannot write " + kroPrintable(path) + ": " + writer.error();
        return false;
    }
    kroFileSaver saver;
    const bool saved = path == "-" ? saver.saveToDescriptor(STDOUT_FILENO, png.data(), png.size())
                                   : saver.save(path, png.data(), png.size());
    if (!saved)
        d_error = "cannot write " + kroPrintable(path) + ": " + saver.error();
    return saved;
}
