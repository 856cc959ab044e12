#ifndef KRO_IMAGE_TEST_FILES_H
#define KRO_IMAGE_TEST_FILES_H

#include "image/kroTargaHeader.h"
#include "tests/support/kroByteFiles.h"

#include <string>
#include <vector>

// Runs a shell command; true when it exited with status 0.
bool runCommand(const std::string& command);

// The header's 18 bytes followed by the given bytes (image ID, pixels, anything).
kroBytes targaBlock(const kroTargaHeader& header, const kroBytes& rest = {});

// An uncompressed true-colour header followed by pixel bytes.
kroBytes targaBlock(int width, int height, int depth, const kroBytes& pixels);

#endif
