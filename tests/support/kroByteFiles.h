#ifndef KRO_BYTE_FILES_H
#define KRO_BYTE_FILES_H

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using kroBytes = std::vector<unsigned char>;

// Writes bytes as the file's whole content; a file that cannot be written fails the test.
inline void writeBytes(const std::string& path, const kroBytes& bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    if (!file)
        ADD_FAILURE() << "cannot write " << path;
}

// The file's whole content; a file that cannot be read fails the test.
inline kroBytes readBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        ADD_FAILURE() << "cannot read " << path;
    return kroBytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

#endif
