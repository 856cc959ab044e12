#ifndef KRO_TEXTURE_OBJECT_H
#define KRO_TEXTURE_OBJECT_H

#include "image/kroGLTexture.h"
#include "image/kroImageLoader.h"
#include "image/kroRAMTexture.h"

// A texture the scene draws with: a GL texture name of its own, a pixel block it may share with
// other texture objects, and the filters and wrap modes of its uploads. Filter and wrap values
// are GL enumerants; a filter of 0 means the class default of kroGLTexture. Every operation
// needs a current GL context. Texture objects are never assigned; the copy constructor is the
// only way to duplicate one, so every reference to a block is counted.
class kroTextureObject {
public:
    // Refers to pRAMTexture (created with new, not null; it now belongs jointly to the texture
    // objects that use it) and stores the settings. It does not upload: call loadRAMIntoGL
    // before drawing with it.
    explicit kroTextureObject(kroRAMTexture* pRAMTexture, long magFilter = 0, long minFilter = 0,
                              long wrapS = GL_REPEAT, long wrapT = GL_REPEAT);
    // A texture of its own from copyFrom's pixels, uploaded. With shareRAM it refers to the same
    // block, otherwise to a new copy of it. Filters of 0 take copyFrom's; the wrap modes are
    // always copyFrom's.
    kroTextureObject(const kroTextureObject& copyFrom, bool shareRAM = true, long magFilter = 0,
                     long minFilter = 0);
    // The loader's image as a new block, uploaded. With takeOver the pixels move out of the
    // loader, which is left holding no image; otherwise the block gets a copy and the loader keeps
    // its image. The loader must hold an image.
    kroTextureObject(kroImageLoader& loader, bool takeOver, long magFilter, long minFilter,
                     long wrapS, long wrapT);
    kroTextureObject& operator=(const kroTextureObject&) = delete;
    // Lets go of the block, deleting it when no other texture object uses it, and deletes the
    // texture name.
    virtual ~kroTextureObject();

    // Store the settings for the next loadRAMIntoGL; GL is not touched.
    void setTextureQuality(long magFilter, long minFilter);
    void setWrapMode(long wrapS, long wrapT);
    // Uploads the block with the stored settings; non-zero filters here apply to this upload
    // only and are not stored. False without a block.
    bool loadRAMIntoGL(long magFilter, long minFilter);
    // Binds the texture to GL_TEXTURE_2D; it does not enable texturing.
    bool select() const;

    // Lends the block, which may be shared.
    const kroRAMTexture* ramTexture() const { return d_pRAMTexture; }

private:
    kroGLTexture d_glTexture;
    kroRAMTexture* d_pRAMTexture = nullptr; // shared, counted
    long d_magFilter = 0;
    long d_minFilter = 0;
    long d_wrapS = GL_REPEAT;
    long d_wrapT = GL_REPEAT;
};

#endif
