#ifndef KRO_GLTF_SOURCE_H
#define KRO_GLTF_SOURCE_H

#include "demo/kroDemoScene.h"
#include "demo/kroPreset.h"
#include "demo/kroWave.h"

// How a tentacle to export was made: the preset it was built from, its shape and its wave.
struct kroGltfSource {
    int d_presetNumber = 1; // 1 to kroPresetCount, as the number keys and --preset count
    // As kroDemoScene::shapeValue gives them, in the order of kroShapeValue; clamped as the
    // scene clamps what the keys set (kroDemoScene::setShape).
    double d_shape[kroShapeValueCount] = {};
    kroWave d_wave;

    // The preset's own shape with the default wave.
    static kroGltfSource ofPreset(int presetNumber);
};

#endif
