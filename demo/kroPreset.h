#ifndef KRO_PRESET_H
#define KRO_PRESET_H

#include <iterator>
#include <memory>

class kroTentacle;
class kroTextureObject;

// One of the demo's tentacles: the four counts that fix its topology and the four shape values it
// starts with, in the order of the kroTentacle constructor.
struct kroPreset {
    int d_numBones;
    int d_ringsPerBone;
    int d_tipRings;
    int d_sides;
    float d_baseRadius;
    float d_length;
    float d_boneLengthRatio;
    float d_boneRadiusRatio;

    // What the tentacle built from this row holds: the rings of the body and the cap, each with
    // a seam vertex closing it, and the tip.
    constexpr int vertexCount() const {
        return (d_numBones * d_ringsPerBone + d_tipRings) * (d_sides + 1) + 1;
    }

    // A tentacle of this row; the texture is not owned and may be null (see kroTentacle).
    std::unique_ptr<kroTentacle> build(const kroTextureObject* pTexture) const;
};

// The demo's presets in the order of the number keys: key '1' shows the first row. A new preset
// is one more row; everything that lists the presets (keys, panel, tests, benchmarks) reads it
// from here.
inline constexpr kroPreset kroPresets[] = {
    {5, 5, 2, 8, 1.0f, 20.0f, 0.7f, 0.6f},    {2, 3, 5, 8, 3.0f, 20.0f, 1.0f, 1.0f},
    {4, 3, 5, 8, 1.0f, 20.0f, 0.5f, 1.0f},    {2, 6, 5, 16, 1.0f, 20.0f, 0.5f, 1.0f},
    {16, 16, 7, 16, 1.0f, 20.0f, 0.8f, 0.9f},
};
inline constexpr int kroPresetCount = static_cast<int>(std::size(kroPresets));

#endif
