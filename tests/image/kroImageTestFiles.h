#ifndef KRO_IMAGE_TEST_FILES_H
#define KRO_IMAGE_TEST_FILES_H

#include <string>
#include <vector>

using kroBytes = std::vector<unsigned char>;

// A fresh directory under the system's temporary directory, removed with everything in it when
// the object goes.
class kroScratchDir {
public:
    kroScratchDir();
    ~kroScratchDir();
    kroScratchDir(const kroScratchDir&) = delete;
    kroScratchDir& operator=(const kroScratchDir&) = delete;

    const std::string& path() const { return d_path; }
    std::string file(const std::string& name) const { return d_path + "/" + name; }

private:
    std::string d_path;
};

void writeBytes(const std::string& path, const kroBytes& bytes);
kroBytes readBytes(const std::string& path);

// Runs a shell command; true when it exited with status 0.
bool runCommand(const std::string& command);

// An 18-byte header of an uncompressed true-colour TGA with no colour map and a zero origin.
kroBytes targaHeader(int width, int height, int depth, int idLength = 0, int descriptor = 0);

// A header followed by pixel bytes.
kroBytes targaBlock(int width, int height, int depth, const kroBytes& pixels);

#endif
