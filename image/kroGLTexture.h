#ifndef KRO_GL_TEXTURE_H
#define KRO_GL_TEXTURE_H

#include "image/kroRAMTexture.h"

#include <GL/gl.h>

// Owns one OpenGL texture name and uploads pixel blocks into it. Every operation, construction
// and destruction included, needs a current GL context. Filter and wrap values are GL enumerants
// passed through unchanged; a filter of 0 means the class default.
class kroGLTexture {
public:
    static constexpr long d_magFilterDefault = GL_LINEAR;
    static constexpr long d_minFilterDefault = GL_LINEAR_MIPMAP_LINEAR;
    // Textures are never larger than this on a side, however large GL allows them.
    static constexpr int kSizeCap = 256;

    // Asks GL for a texture name; getting none (no current context) is a programming error.
    kroGLTexture();
    // As the default constructor, then loadTexture.
    explicit kroGLTexture(const kroRAMTexture& ram, long magFilter = 0, long minFilter = 0,
                          long wrapS = GL_REPEAT, long wrapT = GL_REPEAT);
    // A texture name has one owner: copying one is a programming error and stops the program.
    kroGLTexture(const kroGLTexture& copyFrom);
    kroGLTexture& operator=(const kroGLTexture&) = delete;
    // Deletes the texture name.
    virtual ~kroGLTexture();

    // Uploads the block into this texture name, which stays bound to GL_TEXTURE_2D, and sets its
    // wrap modes and filters and the unit's environment mode GL_MODULATE. Each side becomes the
    // smallest power of two not below the side (capped by kSizeCap and GL_MAX_TEXTURE_SIZE); a
    // block of another size is resampled into a temporary buffer, the block itself is never
    // changed. A mipmap minification filter gets the whole mipmap chain, any other filter level 0
    // only. The block must hold a buffer; an empty one (0 by n) gives an empty texture, every
    // level 0 by 0. Whatever pixel-store state the caller set, pack and unpack, is used for
    // nothing and is the same afterwards, except GL_UNPACK_ALIGNMENT, which is left at 1.
    // False when the resampled copy cannot be allocated or GLU's scaler or mipmap builder fails
    // (out of memory); the texture is then empty, not partly loaded. GL errors are not examined.
    bool loadTexture(const kroRAMTexture& ram, long magFilter = 0, long minFilter = 0,
                     long wrapS = GL_REPEAT, long wrapT = GL_REPEAT);
    // Binds the name to GL_TEXTURE_2D and returns true, or returns false without a name. It does
    // not enable texturing.
    bool selectTexture() const;

    // True exactly for the four mipmap minification filters.
    static bool isMIPMap(long filter);
    // The side a texture gets for an image side of size texels (at least 1) under sizeLimit:
    // the smallest power of two not below the smaller of the two, and never above sizeLimit.
    static int targetSize(int size, int sizeLimit);

    GLuint textureID() const { return d_textureID; }

private:
    // Resamples and loads a block of at least 1 by 1 under tight pixel-store settings; false when
    // GLU fails.
    bool upload(const GLubyte* pImageRGBA, int width, int height, long minFilter);

    GLuint d_textureID = 0;
};

#endif
