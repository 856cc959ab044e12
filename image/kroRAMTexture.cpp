/*
 * Keeps an RGBA buffer in a unique_ptr: set adopts one, the copy constructor duplicates one and
 * clear frees it. None of them touches d_refCount, which must be 0 again by the time the block is
 * destroyed.
 */
#include "image/kroRAMTexture.h"

#include "math/kroAssert.h"

#include <cstddef>
#include <cstring>

kroRAMTexture::kroRAMTexture(GLubyte* pImageRGBA, int width, int height) {
    set(pImageRGBA, width, height);
}

kroRAMTexture::kroRAMTexture(const kroRAMTexture& copyFrom)
    : d_width(copyFrom.d_width), d_height(copyFrom.d_height) {
    if (copyFrom.d_pImageRGBA == nullptr)
        return;
    // The cast makes the whole product size_t: 32768 × 32768 × 4 is 2^32, too large for a 32-bit
    // int.
    const std::size_t size = static_cast<std::size_t>(d_width) * d_height * 4;
    d_pImageRGBA = std::make_unique<GLubyte[]>(size);
    std::memcpy(d_pImageRGBA.get(), copyFrom.d_pImageRGBA.get(), size);
}

kroRAMTexture::~kroRAMTexture() {
    KRO_ASSERT(d_refCount == 0);
}

void kroRAMTexture::clear() {
    d_pImageRGBA.reset();
    d_width = 0;
    d_height = 0;
}

bool kroRAMTexture::set(GLubyte* pImageRGBA, int width, int height) {
    KRO_ASSERT(pImageRGBA != 0);
    KRO_ASSERT(width >= 0 && height >= 0);
    // Freeing first and then adopting would leave a dangling buffer if it is the one held.
    if (pImageRGBA != d_pImageRGBA.get())
        d_pImageRGBA.reset(pImageRGBA);
    d_width = width;
    d_height = height;
    return true;
}
