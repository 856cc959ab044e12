#include "image/kroGLTexture.h"

#include "math/kroAssert.h"

#include <GL/glu.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>

namespace {
// Levels a texture of at most kSizeCap texels a side can have: kSizeCap down to 1.
constexpr int levelsUnder(int size) {
    return size <= 1 ? 1 : 1 + levelsUnder(size / 2);
}

// Tightly packed rows in both directions, nothing skipped, bytes as stored.
void tightPixelStore() {
    const GLenum alignments[] = {GL_PACK_ALIGNMENT, GL_UNPACK_ALIGNMENT};
    const GLenum zeros[] = {GL_PACK_ROW_LENGTH,  GL_PACK_SKIP_ROWS,     GL_PACK_SKIP_PIXELS,
                            GL_PACK_SWAP_BYTES,  GL_PACK_LSB_FIRST,     GL_UNPACK_ROW_LENGTH,
                            GL_UNPACK_SKIP_ROWS, GL_UNPACK_SKIP_PIXELS, GL_UNPACK_SWAP_BYTES,
                            GL_UNPACK_LSB_FIRST};
    for (const GLenum name : alignments)
        glPixelStorei(name, 1);
    for (const GLenum name : zeros)
        glPixelStorei(name, 0);
}
} // namespace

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
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(wrapS));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(wrapT));
    // Texture-unit state rather than texture state, so every upload sets it again.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(mag));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(min));

    // GL and GLU read the block with the unpack settings and the scaler writes with the pack
    // settings: a row length, skip or alignment the caller left behind would take either outside
    // its buffer. The caller's settings come back afterwards, except that rows stay tightly
    // packed for unpacking.
    const bool empty = width == 0 || height == 0;
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    tightPixelStore();
    const bool loaded = !empty && upload(pImageRGBA, width, height, min);
    glPopClientAttrib();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (loaded)
        return true;
    // An empty block gives an empty texture; a failed upload leaves one too, rather than levels
    // that are part old and part new.
    for (int level = 0; level < levelsUnder(kSizeCap); ++level)
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA, 0, 0, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    return empty;
}

bool kroGLTexture::upload(const GLubyte* pImageRGBA, int width, int height, long minFilter) {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    const int sizeLimit = std::min(kSizeCap, static_cast<int>(maxSize));
    const int targetWidth = targetSize(width, sizeLimit);
    const int targetHeight = targetSize(height, sizeLimit);

    const GLubyte* pData = pImageRGBA;
    std::unique_ptr<GLubyte[]> pScaled;
    if (targetWidth != width || targetHeight != height) {
        pScaled.reset(new (std::nothrow)
                          GLubyte[static_cast<std::size_t>(targetWidth) * targetHeight * 4]);
        if (!pScaled)
            return false;
        if (gluScaleImage(GL_RGBA, width, height, GL_UNSIGNED_BYTE, pImageRGBA, targetWidth,
                          targetHeight, GL_UNSIGNED_BYTE, pScaled.get()) != 0)
            return false;
        pData = pScaled.get();
    }
    KRO_ASSERT(pData != 0);

    if (isMIPMap(minFilter))
        return gluBuild2DMipmaps(GL_TEXTURE_2D, 4, targetWidth, targetHeight, GL_RGBA,
                                 GL_UNSIGNED_BYTE, pData) == 0;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, targetWidth, targetHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pData);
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
