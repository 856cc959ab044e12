#include "image/kroGLTexture.h"

#include "math/kroAssert.h"

#include <GL/glu.h>

#include <algorithm>
#include <cstddef>
#include <memory>

kroGLTexture::kroGLTexture() {
    glGenTextures(1, &d_textureID);
    KRO_ASSERT(d_textureID != 0);
}

kroGLTexture::kroGLTexture(const kroRAMTexture& ram, long magFilter, long minFilter, long wrapS,
                           long wrapT)
    : kroGLTexture() {
    loadTexture(ram, magFilter, minFilter, wrapS, wrapT);
}

kroGLTexture::kroGLTexture(const kroGLTexture&) {
    KRO_ASSERT(false);
}

kroGLTexture::~kroGLTexture() {
    glDeleteTextures(1, &d_textureID);
    d_textureID = 0;
}

bool kroGLTexture::loadTexture(const kroRAMTexture& ram, long magFilter, long minFilter, long wrapS,
                               long wrapT) {
    const long mag = magFilter != 0 ? magFilter : d_magFilterDefault;
    const long min = minFilter != 0 ? minFilter : d_minFilterDefault;
    const int width = ram.width();
    const int height = ram.height();
    const GLubyte* pImageRGBA = ram.getImageRGBA();
    KRO_ASSERT(pImageRGBA != 0);

    glBindTexture(GL_TEXTURE_2D, d_textureID);
    // RGBA rows are tightly packed whatever the width.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(wrapS));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(wrapT));
    // Texture-unit state rather than texture state, so every upload sets it again.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(mag));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(min));

    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    const int sizeLimit = std::min(kSizeCap, static_cast<int>(maxSize));
    const int targetWidth = targetSize(width, sizeLimit);
    const int targetHeight = targetSize(height, sizeLimit);

    const GLubyte* pData = pImageRGBA;
    std::unique_ptr<GLubyte[]> pScaled;
    if (targetWidth != width || targetHeight != height) {
        pScaled =
            std::make_unique<GLubyte[]>(static_cast<std::size_t>(targetWidth) * targetHeight * 4);
        // The scaler writes its rows with the pack settings: an alignment above 4 would pad a
        // one-texel-wide row beyond the buffer.
        glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        glPixelStorei(GL_PACK_SKIP_ROWS, 0);
        glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
        gluScaleImage(GL_RGBA, width, height, GL_UNSIGNED_BYTE, pImageRGBA, targetWidth,
                      targetHeight, GL_UNSIGNED_BYTE, pScaled.get());
        glPopClientAttrib();
        pData = pScaled.get();
    }
    KRO_ASSERT(pData != 0);

    if (isMIPMap(min))
        gluBuild2DMipmaps(GL_TEXTURE_2D, 4, targetWidth, targetHeight, GL_RGBA, GL_UNSIGNED_BYTE,
                          pData);
    else
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, targetWidth, targetHeight, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, pData);
    return true;
}

bool kroGLTexture::selectTexture() const {
    if (d_textureID == 0)
        return false;
    glBindTexture(GL_TEXTURE_2D, d_textureID);
    return true;
}

bool kroGLTexture::isMIPMap(long filter) {
    return filter == GL_NEAREST_MIPMAP_NEAREST || filter == GL_LINEAR_MIPMAP_NEAREST ||
           filter == GL_NEAREST_MIPMAP_LINEAR || filter == GL_LINEAR_MIPMAP_LINEAR;
}

int kroGLTexture::targetSize(int size, int sizeLimit) {
    // Integer doubling: exact at powers of two, where a logarithm could round up a level.
    const int wanted = std::min(size, sizeLimit);
    int target = 1;
    while (target < wanted && target <= sizeLimit / 2)
        target *= 2;
    return target;
}
