#ifndef KRO_GLTF_EXPORT_H
#define KRO_GLTF_EXPORT_H

#include "gltf/kroGltfTentacle.h"

#include <functional>
#include <string>
#include <vector>

// Writes a tentacle (see kroGltfTentacle) as a binary glTF file, .glb: the JSON chunk, then
// buffer 0 with the texture's PNG in it. Makes no GL call and needs no display.
class kroGltfExport {
public:
    // Writes the file as kroOutput writes ("-" is the standard output). False with error()
    // saying why when the model cannot be made or the file cannot be written; whatever was under
    // path before is then left as it was (see kroFileSaver).
    bool write(const std::string& path, const kroGltfTexture& texture, const kroGltfSource& source);
    // The file's bytes without writing them; false with error() when the model cannot be made.
    bool encode(const kroGltfTexture& texture, const kroGltfSource& source,
                std::vector<unsigned char>& bytes);
    // The same under the free name for the source's preset in directory (see freePath), as a
    // new file that never replaces one: a name that something takes between the look and the
    // write is passed over for the next free one. path is the name written.
    bool writeNew(const std::string& directory, const kroGltfTexture& texture,
                  const kroGltfSource& source, std::string& path);
    const std::string& error() const { return d_error; }

    // The name "tarvik-preset-N.glb" in directory (empty: the working directory), or the first
    // of "tarvik-preset-N-2.glb", "-3" and so on that names nothing yet. Something may take the
    // name after this looked: write would then replace it, writeNew does not.
    static std::string freePath(const std::string& directory, int presetNumber);

    // For tests: called by writeNew with the name about to be taken, once its file is complete.
    void setBeforeLink(std::function<void(const std::string&)> hook) {
        d_beforeLink = std::move(hook);
    }

private:
    std::string d_error;
    std::function<void(const std::string&)> d_beforeLink;
};

#endif
