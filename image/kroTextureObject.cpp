/*
 * Ties a GL texture to a counted pixel block. Each constructor settles which block to use, a given
 * one, a shared one or a new one, and adds itself to the count; the destructor takes itself off
 * again. Uploads all go through loadRAMIntoGL, which the copying and loader constructors call
 * last, once block and settings are in place.
 */
#include "image/kroTextureObject.h"

#include "math/kroAssert.h"

#include <cstddef>
#include <cstring>
#include <memory>

kroTextureObject::kroTextureObject(kroRAMTexture* pRAMTexture, long magFilter, long minFilter,
                                   long wrapS, long wrapT)
    : d_magFilter(magFilter), d_minFilter(minFilter), d_wrapS(wrapS), d_wrapT(wrapT) {
    KRO_ASSERT(pRAMTexture != 0);
    d_pRAMTexture = pRAMTexture;
    d_pRAMTexture->incrementRefCount();
}

kroTextureObject::kroTextureObject(const kroTextureObject& copyFrom, bool shareRAM, long magFilter,
                                   long minFilter)
    : d_magFilter(magFilter != 0 ? magFilter : copyFrom.d_magFilter),
      d_minFilter(minFilter != 0 ? minFilter : copyFrom.d_minFilter), d_wrapS(copyFrom.d_wrapS),
      d_wrapT(copyFrom.d_wrapT) {
    KRO_ASSERT(copyFrom.d_pRAMTexture != 0);
    // A shared block goes from a count of, say, 1 to 2 below; a fresh copy starts at 0 and goes to
    // 1.
    d_pRAMTexture = shareRAM ? copyFrom.d_pRAMTexture : new kroRAMTexture(*copyFrom.d_pRAMTexture);
    d_pRAMTexture->incrementRefCount();
    // Zeros here select the filters stored by the initialisers above.
    loadRAMIntoGL(0, 0);
}

kroTextureObject::kroTextureObject(kroImageLoader& loader, bool takeOver, long magFilter,
                                   long minFilter, long wrapS, long wrapT)
    : d_magFilter(magFilter), d_minFilter(minFilter), d_wrapS(wrapS), d_wrapT(wrapT) {
    int width = 0;
    int height = 0;
    std::unique_ptr<GLubyte[]> pImageRGBA;
    if (takeOver) {
        pImageRGBA.reset(loader.extractRGBA(width, height));
    } else if (const GLubyte* pLoaderRGBA = loader.getRGBA(width, height)) {
        const std::size_t size = static_cast<std::size_t>(width) * height * 4;
        pImageRGBA = std::make_unique<GLubyte[]>(size);
        std::memcpy(pImageRGBA.get(), pLoaderRGBA, size);
    }
    // Without an image the block's own precondition stops the program.
    d_pRAMTexture = new kroRAMTexture(pImageRGBA.get(), width, height);
    // The block owns the pixels from here on. Releasing only after its construction means that
    // they are still freed if new throws.
    pImageRGBA.release();
    d_pRAMTexture->incrementRefCount();
    loadRAMIntoGL(0, 0);
}

kroTextureObject::~kroTextureObject() {
    // Only the last user sees the count reach 0, so a shared block outlives the others.
    if (d_pRAMTexture != nullptr && d_pRAMTexture->decrementRefCount() == 0)
        delete d_pRAMTexture;
    d_pRAMTexture = nullptr;
}

void kroTextureObject::setTextureQuality(long magFilter, long minFilter) {
    d_magFilter = magFilter;
    d_minFilter = minFilter;
}

void kroTextureObject::setWrapMode(long wrapS, long wrapT) {
    d_wrapS = wrapS;
    d_wrapT = wrapT;
}

bool kroTextureObject::loadRAMIntoGL(long magFilter, long minFilter) {
    if (d_pRAMTexture == nullptr)
        return false;
    // A non-zero argument wins over the stored filter; if both are 0, the 0 is passed on to
    // kroGLTexture.
    return d_glTexture.loadTexture(*d_pRAMTexture, magFilter != 0 ? magFilter : d_magFilter,
                                   minFilter != 0 ? minFilter : d_minFilter, d_wrapS, d_wrapT);
}

bool kroTextureObject::select() const {
    return d_glTexture.selectTexture();
}
