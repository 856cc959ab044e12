/*
 * Turns a tentacle's source and texture into .glb bytes and puts them in a file. Both ways of
 * writing encode the whole file in memory first, so a model that cannot be made touches no file.
 * One then writes to the path given; the other searches for a free name and tries again when that
 * name is lost. The last failure's reason stays in d_error until the next encode.
 */
#include "gltf/kroGltfExport.h"

#include "io/kroFileSaver.h"
#include "io/kroOutput.h"

#include <filesystem>
#include <sstream>
#include <system_error>

bool kroGltfExport::write(const std::string& path, const kroGltfTexture& texture,
                          const kroGltfSource& source) {
    std::vector<unsigned char> bytes;
    if (!encode(texture, source, bytes))
        return false;
    kroOutput output;
    if (!output.write(path, bytes.data(), bytes.size())) {
        d_error = output.error();
        return false;
    }
    return true;
}

bool kroGltfExport::writeNew(const std::string& directory, const kroGltfTexture& texture,
                             const kroGltfSource& source, std::string& path) {
    std::vector<unsigned char> bytes;
    if (!encode(texture, source, bytes))
        return false;
    // Each name lost is one that was made meanwhile; names made faster than this writes would
    // otherwise keep it going for ever.
    constexpr int kMaxAttempts = 100;
    // The bytes are encoded once and serve every attempt; only the name and the saver are new each
    // time.
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        path = freePath(directory, source.d_presetNumber);
        kroFileSaver saver;
        if (d_beforeLink)
            saver.setBeforeRename([this, &path] { d_beforeLink(path); });
        if (saver.saveNew(path, bytes.data(), bytes.size()))
            return true;
        // Only a lost name is worth another attempt; any other failure ends the search at once.
        if (!saver.taken()) {
            d_error = kroOutput::cannotWrite(path, saver.error());
            return false;
        }
    }
    d_error = kroOutput::cannotWrite(path, "every free name was taken before it could be written");
    return false;
}

bool kroGltfExport::encode(const kroGltfTexture& texture, const kroGltfSource& source,
                           std::vector<unsigned char>& bytes) {
    // Clears the message for write and writeNew too, as both start here.
    d_error.clear();
    bytes.clear();
    tinygltf::Model model;
    kroGltfTentacle tentacle;
    if (!tentacle.build(source, texture, model)) {
        d_error = tentacle.error();
        return false;
    }
    // Into memory first: the library's own file writer truncates the file before it knows that
    // it can write it.
    std::ostringstream stream;
    tinygltf::TinyGLTF gltf;
    // The two flags ask for compact JSON and the binary container.
    if (!gltf.WriteGltfSceneToStream(&model, stream, false, true) || !stream) {
        d_error = "cannot encode the glTF file";
        return false;
    }
    const std::string text = stream.str();
    bytes.assign(text.begin(), text.end());
    return true;
}

std::string kroGltfExport::freePath(const std::string& directory, int presetNumber) {
    const std::string stem = "tarvik-preset-" + std::to_string(presetNumber);
    // With preset 3 and both "tarvik-preset-3.glb" and "tarvik-preset-3-2.glb" there, n reaches 3
    // and gives "tarvik-preset-3-3.glb"; a gap left by a deleted file is used again.
    for (int n = 1;; ++n) {
        const std::string name = stem + (n == 1 ? "" : "-" + std::to_string(n)) + ".glb";
        const std::string candidate =
            directory.empty() ? name : (std::filesystem::path(directory) / name).string();
        // A dangling symbolic link names something too.
        std::error_code error;
        // A status that cannot be read counts as not existing, so the loop ends and the error
        // shows when the file is written.
        if (!std::filesystem::exists(std::filesystem::symlink_status(candidate, error)))
            return candidate;
    }
}
