// libFuzzer target: any block of bytes given to the TGA reader. Beyond the sanitizers' findings
// it checks the loader's stated state after every decode, and traps when it is broken.

#include "image/kroTargaLoader.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace {
void require(bool condition) {
    if (!condition)
        __builtin_trap();
}

void checkState(const kroTargaLoader& loader, bool accepted, const std::uint8_t* pData,
                std::size_t size) {
    int width = -7;
    int height = -7;
    const GLubyte* pImageRGBA = loader.getRGBA(width, height);
    if (!accepted) {
        require(pImageRGBA == nullptr && width == -7 && height == -7);
        require(loader.getWidth() == -1 && loader.getHeight() == -1);
        return;
    }
    require(pImageRGBA != nullptr && width >= 1 && height >= 1);
    require(static_cast<long long>(width) * height < 1048576);
    const int depth = pData[16];
    require(depth == 24 || depth == 32);
    require(size >= 18u + pData[0] + std::size_t(width) * height * (depth / 8));
    // Reading the whole buffer lets AddressSanitizer check its extent; 24-bit pixels are opaque.
    unsigned alphaAnd = 255;
    for (std::size_t i = 0; i < std::size_t(width) * height; ++i)
        alphaAnd &= pImageRGBA[i * 4 + 3];
    require(depth == 32 || alphaAnd == 255);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t size) {
    if (size > INT_MAX)
        return 0;
    // An allocation of exactly the input's size, never null, so that any read beyond the block
    // is caught.
    const auto pBlock = std::make_unique<char[]>(size);
    for (std::size_t i = 0; i < size; ++i)
        pBlock[i] = static_cast<char>(pData[i]);

    kroTargaLoader loader;
    const bool accepted = loader.loadImage(pBlock.get(), static_cast<int>(size));
    checkState(loader, accepted, pData, size);
    // A second decode into the same loader goes through the path that drops the held image.
    const bool again = loader.loadImage(pBlock.get(), static_cast<int>(size));
    require(again == accepted);
    checkState(loader, again, pData, size);
    return 0;
}
