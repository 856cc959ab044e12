/*
 * Moves whole files to and from memory for the image tests, runs shell commands and assembles
 * Targa data. File errors are recorded as test failures and the caller carries on.
 */
#include "tests/image/kroImageTestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

void writeBytes(const std::string& path, const kroBytes& bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    // A failed open also leaves the stream failed, so one check covers both.
    if (!file)
        ADD_FAILURE() << "cannot write " << path;
}

kroBytes readBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        ADD_FAILURE() << "cannot read " << path;
    // After a failed open this is empty.
    return kroBytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool runCommand(const std::string& command) {
    return std::system(command.c_str()) == 0;
}

kroBytes targaBlock(const kroTargaHeader& header, const kroBytes& rest) {
    // Sized first, because the header writes itself into existing bytes.
    kroBytes block(kroTargaHeader::kSize);
    header.write(block.data());
    block.insert(block.end(), rest.begin(), rest.end());
    return block;
}

kroBytes targaBlock(int width, int height, int depth, const kroBytes& pixels) {
    return targaBlock(kroTargaHeader::trueColour(width, height, depth), pixels);
}
