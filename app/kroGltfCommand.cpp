/*
 * Gathers what a glTF export needs from a demo scene, the preset number, its shape values and the
 * wave, and hands it with the texture's pixels to kroGltfExport. The command line has no scene, so
 * one is started from the options and read by the same function that reads the scene on screen.
 * Both ways check the pixels before they make an exporter, so a missing texture touches no file.
 */
#include "app/kroGltfCommand.h"

#include "app/kroDemoRun.h"
#include "app/kroTextureFile.h"
#include "demo/kroDemoScene.h"
#include "demo/kroPreset.h"
#include "gltf/kroGltfExport.h"
#include "image/kroRAMTexture.h"
#include "image/kroTargaLoader.h"
#include "image/kroTextureObject.h"
#include "io/kroTexturePaths.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

kroGltfSource kroGltfSourceOf(const kroCommandLineOptions& options) {
    // The scene the window would start with, so that every control's option counts alike.
    kroDemoScene scene(nullptr);
    kroDemoRun(options, 0).startScene(scene);
    return kroGltfSourceOf(scene);
}

kroGltfSource kroGltfSourceOf(const kroDemoScene& scene) {
    kroGltfSource source;
    // The index counts from 0 and the preset number from 1: index 0 gives preset 1.
    source.d_presetNumber = scene.shownIndex() + 1;
    for (int i = 0; i < kroShapeValueCount; ++i)
        source.d_shape[i] = scene.shapeValue(static_cast<kroShapeValue>(i));
    source.d_wave = scene.wave();
    return source;
}

int kroRunExport(const kroCommandLineOptions& options,
                 const std::vector<std::string>& texturePaths) {
    kroTargaLoader loader;
    int width = 0;
    int height = 0;
    // getRGBA runs, with width and height to fill in, only after a successful load; a null pointer
    // then stands for either failure.
    const unsigned char* const pRGBA =
        kroLoadTexture(texturePaths, loader) ? loader.getRGBA(width, height) : nullptr;
    if (pRGBA == nullptr) {
        std::fprintf(stderr, "tarvik: cannot export without the texture; %s",
                     kroTriedPaths(texturePaths).c_str());
        return 1;
    }
    kroGltfExport exporter;
    if (!exporter.write(options.d_export, kroGltfTexture{pRGBA, width, height},
                        kroGltfSourceOf(options))) {
        std::fprintf(stderr, "tarvik: %s\n", exporter.error().c_str());
        return 1;
    }
    return 0;
}

kroExportResult kroExportShown(const kroDemoScene& scene, const kroTextureObject* pTexture,
                               const std::string& directory) {
    const kroRAMTexture* const pPixels = pTexture ? pTexture->ramTexture() : nullptr;
    if (pPixels == nullptr || pPixels->getImageRGBA() == nullptr || pPixels->width() <= 0 ||
        pPixels->height() <= 0)
        return {false, "no texture to export"};
    const kroGltfSource source = kroGltfSourceOf(scene);
    kroGltfExport exporter;
    std::string path;
    if (!exporter.writeNew(
            directory, kroGltfTexture{pPixels->getImageRGBA(), pPixels->width(), pPixels->height()},
            source, path))
        return {false, exporter.error()};
    std::error_code error;
    // The file is written by now, so a failure here must not turn the result into one: this
    // overload reports it instead of throwing, and the path is then given as it is.
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return {true, error ? path : absolute.string()};
}
