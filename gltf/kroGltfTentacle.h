#ifndef KRO_GLTF_TENTACLE_H
#define KRO_GLTF_TENTACLE_H

#include "gltf/kroGltfSource.h"
#include "math/kroPoint3D.h"
#include "math/kroQuat.h"

#include <tiny_gltf.h>

#include <string>

// The texture as the TGA reader gives it: width × height pixels of 4 bytes (RGBA), the first row
// being the one GL draws at t = 0 (the bottom of the picture). Not owned.
struct kroGltfTexture {
    const unsigned char* d_pRGBA = nullptr;
    int d_width = 0;
    int d_height = 0;
};

// A tentacle as a glTF 2.0 model that any glTF viewer moves as the demo does, without GL. Built
// fresh, in a scene of its own, with the source's preset and shape (so the demo's tentacles are
// never touched), it holds:
// - one mesh of one primitive of triangles: the bone system's vertices one for one and in its
//   order, the strips and fans turned into triangles that keep their winding; POSITION (rest),
//   NORMAL (as skinning gives them at rest), TEXCOORD_0 (s, 1 − t: glTF's t runs down from the
//   top of the picture) and JOINTS_0 / WEIGHTS_0;
// - a material whose base colour is the texture, embedded as a PNG in buffer 0, repeating as
//   the demo's does;
// - a skin of one joint node per bone in chain order, each a child of the one before, with the
//   rest pose as the nodes' transforms and the inverse bind matrices;
// - an animation "wave": one rotation channel per bone, linear, over one period of the wave.
// The tentacle stands as the demo stands it, its length along glTF's +Y (the demo turns its +z
// onto the world's +y), without the view's turn. Everything is stored in glTF's axes: the demo's
// stand-up (x, y, z) → (x, z, −y) is a permutation with a sign, applied exactly.
class kroGltfTentacle {
public:
    // Keys of the animation a period holds; the last equals the first.
    static constexpr int kKeysPerPeriod = 90;

    // Replaces model with the tentacle; false with error() saying why when the texture cannot be
    // encoded. The preset number must be one of kroPresets and the texture must hold pixels.
    bool build(const kroGltfSource& source, const kroGltfTexture& texture, tinygltf::Model& model);
    const std::string& error() const { return d_error; }

    // The demo's stand-up as glTF stores points: (x, y, z) → (x, z, −y).
    static kroPoint3D standUp(const kroPoint3D& p);
    // A rotation of the demo's bone frame in glTF's axes: the same angle about the stood axis.
    static kroQuat standUp(const kroQuat& q);

private:
    std::string d_error;
};

#endif
