/*
 * Assembles TGA blocks in memory, the size-and-depth overload going through the header one, and
 * runs shell commands.
 */
#include "tests/image/kroImageTestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

bool runCommand(const std::string& command) {
    // A command the shell cannot find also gives a non-zero status, hence false.
    return std::system(command.c_str()) == 0;
}

kroBytes targaBlock(const kroTargaHeader& header, const kroBytes& rest) {
    // Sized beforehand, since write gets only a bare pointer.
    kroBytes block(kroTargaHeader::kSize);
    header.write(block.data());
    block.insert(block.end(), rest.begin(), rest.end());
    return block;
}

kroBytes targaBlock(int width, int height, int depth, const kroBytes& pixels) {
    return targaBlock(kroTargaHeader::trueColour(width, height, depth), pixels);
}
