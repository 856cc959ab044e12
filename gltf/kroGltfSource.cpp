/*
 * Fills an export description from a row of the preset table, leaving the wave at its defaults.
 */
#include "gltf/kroGltfSource.h"

#include "math/kroAssert.h"

kroGltfSource kroGltfSource::ofPreset(int presetNumber) {
    KRO_ASSERT(presetNumber >= 1 && presetNumber <= kroPresetCount);
    // Preset numbers start at 1 and rows at 0, so preset 1 reads kroPresets[0].
    const kroPreset& row = kroPresets[presetNumber - 1];
    kroGltfSource source;
    source.d_presetNumber = presetNumber;
    source.d_shape[kroBaseRadius] = row.d_baseRadius;
    source.d_shape[kroLength] = row.d_length;
    source.d_shape[kroBoneLengthRatio] = row.d_boneLengthRatio;
    source.d_shape[kroBoneRadiusRatio] = row.d_boneRadiusRatio;
    return source;
}
