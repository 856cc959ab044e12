/*
 * Holds a decoded image between decoder and caller; the buffer pointer alone, not the size,
 * decides whether one is present.
 */
#include "image/kroImageLoader.h"

#include "math/kroAssert.h"

const GLubyte* kroImageLoader::getRGBA(int& width, int& height) const {
    if (d_pImageRGBA == nullptr)
        return nullptr;
    width = d_width;
    height = d_height;
    return d_pImageRGBA.get();
}

GLubyte* kroImageLoader::extractRGBA(int& width, int& height) {
    if (d_pImageRGBA == nullptr)
        return nullptr;
    width = d_width;
    height = d_height;
    // Reset by hand, since release() below clears only the pointer.
    d_width = -1;
    d_height = -1;
    return d_pImageRGBA.release();
}

void kroImageLoader::resetRGBA() {
    d_pImageRGBA.reset();
    d_width = -1;
    d_height = -1;
}

void kroImageLoader::setSize(int width, int height) {
    d_width = width;
    d_height = height;
}

void kroImageLoader::setRGBA(GLubyte* pImageRGBA) {
    // A second deposit needs resetRGBA or extractRGBA first.
    KRO_ASSERT(d_pImageRGBA == 0);
    d_pImageRGBA.reset(pImageRGBA);
}
