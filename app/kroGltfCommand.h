#ifndef KRO_GLTF_COMMAND_H
#define KRO_GLTF_COMMAND_H

#include "app/kroCommandLine.h"
#include "gltf/kroGltfTentacle.h"

#include <string>
#include <vector>

class kroDemoScene;
class kroTextureObject;

// The two ways the demo writes a glTF file: --export FILE from the command line, without a
// window or any GL call, and the panel's button, from the scene as shown.

// The preset the options ask for with its own shape, the shape options given in its place, and
// the wave a start of the demo shows.
kroGltfSource kroGltfSourceOf(const kroCommandLineOptions& options);
// The shown preset as it is now: its shape and the scene's wave.
kroGltfSource kroGltfSourceOf(const kroDemoScene& scene);

// --export: reads the texture from the first of texturePaths that holds one (as the demo looks
// for it) and writes options.d_export. Returns the program's exit status: 0 when written, 1 when
// the texture cannot be read (every path tried is named) or the file cannot be written (the
// reason is named; a file there before is left as it was), with the message on standard error.
int kroRunExport(const kroCommandLineOptions& options,
                 const std::vector<std::string>& texturePaths);

// What the panel's button did.
struct kroExportResult {
    bool d_written = false;
    // The path written (absolute), or why nothing was.
    std::string d_message;
};
// Writes the shown preset to the first free name for it in directory (empty: the working
// directory; see kroGltfExport::writeNew), never over a file, with the texture's pixels as the
// demo loaded them.
// Makes no GL call. A null texture or one without pixels writes nothing.
kroExportResult kroExportShown(const kroDemoScene& scene, const kroTextureObject* pTexture,
                               const std::string& directory);

#endif
