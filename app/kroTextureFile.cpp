/*
 * Tries the paths in order, stopping at the first the loader can read.
 */
#include "app/kroTextureFile.h"

#include "image/kroTargaLoader.h"

bool kroLoadTexture(const std::vector<std::string>& paths, kroTargaLoader& loader) {
    for (const std::string& path : paths)
        if (loader.loadImageFromFile(path.c_str()))
            return true;
    return false;
}
