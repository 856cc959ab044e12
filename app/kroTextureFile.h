#ifndef KRO_TEXTURE_FILE_H
#define KRO_TEXTURE_FILE_H

#include <string>
#include <vector>

class kroTargaLoader;

// Reads the demo's texture into loader from the first of paths (see kroTexturePaths) that holds
// a TGA picture it can read. False when none does; the caller names them (kroTriedPaths).
bool kroLoadTexture(const std::vector<std::string>& paths, kroTargaLoader& loader);

#endif
