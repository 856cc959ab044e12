#ifndef KRO_TEXT_FILES_H
#define KRO_TEXT_FILES_H

#include <fstream>
#include <iterator>
#include <string>

// Writes text as the file's whole content, byte for byte; a file that cannot be written is left
// for the test's own checks to find.
inline void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The file's whole content, byte for byte; empty when it cannot be read.
inline std::string readText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

#endif
