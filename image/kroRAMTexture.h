#ifndef KRO_RAM_TEXTURE_H
#define KRO_RAM_TEXTURE_H

#include <GL/gl.h>

#include <cstdint>
#include <memory>

// A block of RGBA pixels in memory (width × height pixels of 4 unsigned bytes, rows without
// gaps) with a count of the texture objects that use it. The block owns its buffer. Texture
// objects share a block created with new: each one increments the count when it starts using the
// block and decrements it when it is destroyed, and the one that brings the count to 0 deletes
// the block. The count is a plain integer: blocks are used on the GL thread only.
class kroRAMTexture {
public:
    // Adopts pImageRGBA (allocated with new[], not null) as width × height pixels; count 0.
    kroRAMTexture(GLubyte* pImageRGBA, int width, int height);
    // Same size and pixels in a buffer of its own; count 0.
    kroRAMTexture(const kroRAMTexture& copyFrom);
    kroRAMTexture& operator=(const kroRAMTexture&) = delete;
    // Destroying a block that texture objects still use is a programming error.
    ~kroRAMTexture();

    // Frees the buffer; afterwards the pointer is null and the size 0 by 0.
    void clear();
    // Frees the buffer held and adopts pImageRGBA (allocated with new[], not null) as width ×
    // height pixels, neither negative: a block of 0 by n pixels is an empty texture. Adopting the
    // buffer already held keeps it. Returns true.
    bool set(GLubyte* pImageRGBA, int width, int height);

    int width() const { return d_width; }
    int height() const { return d_height; }
    // Lends the buffer, still owned by the block; null after clear().
    const GLubyte* getImageRGBA() const { return d_pImageRGBA.get(); }

    // Both return the new count.
    int incrementRefCount() { return ++d_refCount; }
    int decrementRefCount() { return --d_refCount; }
    int refCount() const { return d_refCount; }

private:
    std::unique_ptr<GLubyte[]> d_pImageRGBA;
    std::int32_t d_width = 0;
    std::int32_t d_height = 0;
    std::int32_t d_refCount = 0;
};

#endif
