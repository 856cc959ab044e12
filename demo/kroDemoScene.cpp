#include "demo/kroDemoScene.h"

#include "demo/kroPreset.h"
#include "demo/kroTentacleShape.h"
#include "math/kroAssert.h"
#include "math/kroQuat.h"
#include "scene/kroTimeBase.h"

#include <cmath>

namespace {
constexpr float kAutoRotationSpeed = -30.0f; // degrees per second
constexpr float kUprightAngle = -90.0f;      // about x: the tentacle is built along its own +z
constexpr float kFullTurn = 360.0f;

// Written so that NaN fails the test and is clamped to low.
double clampedTo(double value, double low, double high) {
    return value > high ? high : (value >= low ? value : low);
}
} // namespace

kroDemoScene::kroDemoScene(const kroTextureObject* pTexture)
    : d_view{&d_pOwnShown, &d_ownAutoRotate, &d_ownViewAngle, &d_ownAutoViewAngle} {
    build(pTexture);
}

kroDemoScene::kroDemoScene(const kroTextureObject* pTexture, const kroDemoView& view)
    : d_view(view) {
    KRO_ASSERT(view.d_ppShown != 0 && view.d_pAutoRotate != 0 && view.d_pViewAngle != 0 &&
               view.d_pAutoViewAngle != 0);
    build(pTexture);
}

void kroDemoScene::build(const kroTextureObject* pTexture) {
    d_presets.reserve(static_cast<size_t>(kroPresetCount));
    for (const kroPreset& row : kroPresets)
        d_presets.push_back(row.build(pTexture));
    *d_view.d_ppShown = d_presets.front().get();
    *d_view.d_pAutoRotate = true;
    *d_view.d_pViewAngle = 0.0f;
    *d_view.d_pAutoViewAngle = 0.0f;
}

kroTentacle& kroDemoScene::preset(int index) {
    KRO_ASSERT(index >= 0 && index < presetCount());
    return *d_presets[static_cast<size_t>(index)];
}

const kroTentacle& kroDemoScene::preset(int index) const {
    KRO_ASSERT(index >= 0 && index < presetCount());
    return *d_presets[static_cast<size_t>(index)];
}

int kroDemoScene::shownIndex() const {
    const kroBoneSystem* const pShown = *d_view.d_ppShown;
    for (int i = 0; i < presetCount(); ++i)
        if (d_presets[static_cast<size_t>(i)].get() == pShown)
            return i;
    KRO_ASSERT(!"the shown tentacle is one of the scene's presets");
    return 0;
}

void kroDemoScene::selectPreset(int index) {
    kroTentacle& chosen = preset(index);
    const kroTentacle& before = shown();
    chosen.setTextured(before.getTextured());
    chosen.setShowBonesAsLines(before.getShowBonesAsLines());
    chosen.setShowWireframe(before.getShowWireframe());
    const int weightView = before.getWeightView();
    chosen.setWeightView(weightView < chosen.countBones() ? weightView : chosen.countBones() - 1);
    chosen.setShowNormals(before.getShowNormals());
    chosen.setShowBoneAxes(before.getShowBoneAxes());
    chosen.setSkinMethod(before.getSkinMethod());
    *d_view.d_ppShown = &chosen;
}

double kroDemoScene::shapeValue(kroShapeValue which) const {
    const kroTentacle& tentacle = shown();
    switch (which) {
    case kroBaseRadius:
        return tentacle.baseRadius();
    case kroLength:
        return tentacle.length();
    case kroBoneLengthRatio:
        return tentacle.boneLengthRatio();
    case kroBoneRadiusRatio:
        return tentacle.boneRadiusRatio();
    }
    KRO_ASSERT(!"a shape value");
    return 0.0;
}

void kroDemoScene::setShapeValue(kroShapeValue which, double value) {
    KRO_ASSERT(which >= kroBaseRadius && which <= kroBoneRadiusRatio);
    double values[kroShapeValueCount];
    for (int i = 0; i < kroShapeValueCount; ++i)
        values[i] = shapeValue(static_cast<kroShapeValue>(i));
    values[which] = value;
    setShape(values[0], values[1], values[2], values[3]);
}

void kroDemoScene::stepShapeValue(kroShapeValue which, double step) {
    setShapeValue(which, shapeValue(which) + step);
}

void kroDemoScene::setShape(double baseRadius, double length, double boneLengthRatio,
                            double boneRadiusRatio) {
    kroShapeTentacle(shown(), baseRadius, length, boneLengthRatio, boneRadiusRatio);
}

void kroDemoScene::toggleTextured() {
    kroTentacle& tentacle = shown();
    tentacle.setTextured(!tentacle.getTextured());
}

void kroDemoScene::toggleBonesAsLines() {
    shown().toggleShowBonesAsLines();
}

void kroDemoScene::toggleWireframe() {
    shown().toggleShowWireframe();
}

void kroDemoScene::setWeightView(int view) {
    kroTentacle& tentacle = shown();
    tentacle.setWeightView(view < tentacle.countBones() ? view : tentacle.countBones() - 1);
}

void kroDemoScene::cycleWeightView() {
    kroTentacle& tentacle = shown();
    const int view = tentacle.getWeightView();
    // kWeightsOff and kWeightsOfAllBones come just before bone 0.
    static_assert(kroBoneSystem::kWeightsOff + 1 == kroBoneSystem::kWeightsOfAllBones &&
                      kroBoneSystem::kWeightsOfAllBones + 1 == 0,
                  "the weight views count up from off");
    tentacle.setWeightView(view + 1 < tentacle.countBones() ? view + 1
                                                            : kroBoneSystem::kWeightsOff);
}

void kroDemoScene::toggleNormals() {
    kroTentacle& tentacle = shown();
    tentacle.setShowNormals(!tentacle.getShowNormals());
}

void kroDemoScene::toggleBoneAxes() {
    kroTentacle& tentacle = shown();
    tentacle.setShowBoneAxes(!tentacle.getShowBoneAxes());
}

void kroDemoScene::turnByHand(double degrees) {
    setViewAngle(*d_view.d_pViewAngle + degrees);
}

void kroDemoScene::setViewAngle(double degrees) {
    *d_view.d_pAutoRotate = false;
    // Kept within one turn either way, as the automatic turn is: a huge angle would leave no
    // float step for the keys to turn by. fmod is exact, so an angle within a turn stays as it
    // was given.
    if (std::isfinite(degrees))
        *d_view.d_pViewAngle =
            static_cast<float>(std::fmod(degrees, static_cast<double>(kFullTurn)));
}

void kroDemoScene::resumeAutoRotate() {
    *d_view.d_pAutoRotate = true;
    *d_view.d_pAutoViewAngle = *d_view.d_pViewAngle;
}

void kroDemoScene::advance(double time, float elapsed) {
    kroTentacle& tentacle = shown();

    d_wave.pose(tentacle, time);

    if (*d_view.d_pAutoRotate) {
        float angle = *d_view.d_pAutoViewAngle + elapsed * kAutoRotationSpeed;
        // A float that only grew would soon be too coarse for a frame's step: kept within a
        // turn, the angle stays as fine as at the start. fmod is exact, and within the first
        // turn nothing changes at all.
        if (std::fabs(angle) >= kFullTurn)
            angle = std::fmod(angle, kFullTurn);
        *d_view.d_pAutoViewAngle = angle;
        *d_view.d_pViewAngle = angle;
    }

    tentacle.rotTo(kroQuat(kUprightAngle, 1.0f, 0.0f, 0.0f));
    tentacle.rotBy(kroQuat(*d_view.d_pViewAngle, 0.0f, 1.0f, 0.0f));
}

void kroDemoScene::advance(const kroTimeBase& clock) {
    // In double: a float sum of the whole and the fractional seconds would lose the fraction
    // after days.
    d_clock.update(static_cast<double>(clock.getCurrentFrameBase()) + clock.getCurrentFrameOffset(),
                   clock.getLastFrameDelta());
    advance(d_clock.time(), d_clock.elapsed());
}

void kroDemoScene::setTime(double seconds) {
    d_clock.setTime(seconds);
    // In double, then within a turn as advance keeps it: a long time loses no precision. The
    // + 0.0 turns time 0's -0 (0 times a negative speed) into 0, which the panel shows as
    // "0.0 deg" rather than "-0.0 deg".
    const float angle =
        static_cast<float>(std::fmod(seconds * kAutoRotationSpeed, kFullTurn) + 0.0);
    *d_view.d_pAutoViewAngle = angle;
    if (*d_view.d_pAutoRotate)
        *d_view.d_pViewAngle = angle;
}

void kroDemoScene::setWaveAmplitude(double degrees) {
    d_wave.d_amplitude = clampedTo(degrees, 0.0, kMaxWaveAmplitude);
}

void kroDemoScene::setWaveTwist(double degrees) {
    d_wave.d_twist = clampedTo(degrees, 0.0, kMaxWaveTwist);
}

void kroDemoScene::setWaveFrequency(double wavesPerSecond) {
    d_wave.setFrequency(clampedTo(wavesPerSecond, 0.0, kMaxWaveFrequency), d_clock.time());
}
