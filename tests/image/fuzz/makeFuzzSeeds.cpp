// Writes the fuzzer's starting inputs: a few small valid TGA files the reader accepts, each
// exercising one path of it (24 and 32 bits, an image ID, data after the pixels).
//
// Usage: makeFuzzSeeds DIRECTORY

#include "image/kroTargaHeader.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {
using Bytes = std::vector<unsigned char>;

Bytes file(const kroTargaHeader& header, const std::string& id, const Bytes& pixels,
           const std::string& trailer = "") {
    Bytes bytes(kroTargaHeader::kSize);
    header.write(bytes.data());
    bytes.insert(bytes.end(), id.begin(), id.end());
    bytes.insert(bytes.end(), pixels.begin(), pixels.end());
    bytes.insert(bytes.end(), trailer.begin(), trailer.end());
    return bytes;
}

bool write(const std::string& path, const Bytes& bytes) {
    std::FILE* pOutput = std::fopen(path.c_str(), "wb");
    if (pOutput == nullptr) {
        std::perror(path.c_str());
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), pOutput) == bytes.size();
    if (std::fclose(pOutput) != 0 || !written) {
        std::perror(path.c_str());
        return false;
    }
    return true;
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
        return 2;
    }
    const std::string directory = argv[1];
    // A TGA 2.0 footer: extension and developer area offsets (none), then the signature.
    const std::string footer = std::string(8, '\0') + "TRUEVISION-XFILE." + '\0';
    const struct {
        const char* name;
        Bytes bytes;
    } seeds[] = {
        {"rgb-2x1.tga", file(kroTargaHeader::trueColour(2, 1, 24), "", {10, 20, 30, 40, 50, 60})},
        {"rgba-1x2-id.tga",
         file(kroTargaHeader::trueColour(1, 2, 32, 2, kroTargaHeader::kUpperLeftOrigin | 8), "ID",
              {1, 2, 3, 4, 5, 6, 7, 8})},
        {"rgb-3x2-footer.tga",
         file(kroTargaHeader::trueColour(3, 2, 24), "",
              {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}, footer)},
    };
    for (const auto& seed : seeds)
        if (!write(directory + "/" + seed.name, seed.bytes))
            return 1;
    return 0;
}
