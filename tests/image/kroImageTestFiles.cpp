#include "tests/image/kroImageTestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

kroScratchDir::kroScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tarvik-image-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        ADD_FAILURE() << "cannot create a scratch directory from " << pattern;
    d_path = pattern;
}

kroScratchDir::~kroScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(d_path, ignored);
}

void writeBytes(const std::string& path, const kroBytes& bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    if (!file)
        ADD_FAILURE() << "cannot write " << path;
}

kroBytes readBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        ADD_FAILURE() << "cannot read " << path;
    return kroBytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool runCommand(const std::string& command) {
    return std::system(command.c_str()) == 0;
}

kroBytes targaHeader(int width, int height, int depth, int idLength, int descriptor) {
    kroBytes header(18, 0);
    header[0] = static_cast<unsigned char>(idLength);
    header[2] = 2;
    header[12] = static_cast<unsigned char>(width & 0xFF);
    header[13] = static_cast<unsigned char>(width >> 8);
    header[14] = static_cast<unsigned char>(height & 0xFF);
    header[15] = static_cast<unsigned char>(height >> 8);
    header[16] = static_cast<unsigned char>(depth);
    header[17] = static_cast<unsigned char>(descriptor);
    return header;
}

kroBytes targaBlock(int width, int height, int depth, const kroBytes& pixels) {
    kroBytes block = targaHeader(width, height, depth);
    block.insert(block.end(), pixels.begin(), pixels.end());
    return block;
}
