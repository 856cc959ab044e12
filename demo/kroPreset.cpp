/*
 * Turns a row of preset numbers into a newly allocated tentacle that the caller owns, passing the
 * values unchanged.
 */
#include "demo/kroPreset.h"

#include "bones/kroTentacle.h"

std::unique_ptr<kroTentacle> kroPreset::build(const kroTextureObject* pTexture) const {
    return std::make_unique<kroTentacle>(pTexture, d_numBones, d_ringsPerBone, d_tipRings, d_sides,
                                         d_baseRadius, d_length, d_boneLengthRatio,
                                         d_boneRadiusRatio);
}
