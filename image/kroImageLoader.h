#ifndef KRO_IMAGE_LOADER_H
#define KRO_IMAGE_LOADER_H

#include <GL/gl.h>

#include <cstdint>
#include <memory>

// The source of one decoded image: width × height pixels of 4 unsigned bytes (red, green, blue,
// alpha), rows without gaps, the first buffer row being the first row stored in the source; no
// row is flipped. A decoder derives from this, parses bytes in memory in loadImage and deposits
// the result with setSize and setRGBA.
//
// A loader is either empty (no buffer, size -1 by -1) or holds an image (a buffer of exactly
// width × height × 4 bytes, both sizes at least 1). It owns the buffer until extractRGBA hands it
// over. A loader is never copied.
class kroImageLoader {
public:
    kroImageLoader() = default;
    virtual ~kroImageLoader() = default;
    kroImageLoader(const kroImageLoader&) = delete;
    kroImageLoader& operator=(const kroImageLoader&) = delete;

    // Decodes the maxLen bytes at pData into an image; false when they are not an image this
    // decoder can read.
    virtual bool loadImage(const char* pData, int maxLen) = 0;

    // -1 when no image is held.
    int getWidth() const { return d_width; }
    int getHeight() const { return d_height; }
    // Lends the buffer and stores the size in the out-parameters. With no image held it returns
    // null and leaves both out-parameters untouched.
    const GLubyte* getRGBA(int& width, int& height) const;
    // As getRGBA, but hands the buffer over (the caller frees it with delete[]) and leaves the
    // loader empty. With no image held it returns null and leaves the out-parameters untouched.
    GLubyte* extractRGBA(int& width, int& height);
    // Frees the image, if any, and leaves the loader empty.
    void resetRGBA();

protected:
    // For decoders: the size of the image they are about to deposit.
    void setSize(int width, int height);
    // For decoders: adopts pImageRGBA (allocated with new[]). The loader must hold no buffer.
    void setRGBA(GLubyte* pImageRGBA);

private:
    std::int32_t d_width = -1;
    std::int32_t d_height = -1;
    std::unique_ptr<GLubyte[]> d_pImageRGBA;
};

#endif
