#ifndef KRO_DEMO_SCENE_H
#define KRO_DEMO_SCENE_H

#include "bones/kroTentacle.h"
#include "demo/kroTentacleShape.h"
#include "demo/kroWave.h"
#include "scene/kroSceneClock.h"

#include <memory>
#include <vector>

class kroBoneSystem;
class kroTextureObject;
class kroTimeBase;

// The four shape values of a tentacle, in the order of the parameter keys and bars.
enum kroShapeValue {
    kroBaseRadius = 0,
    kroLength = 1,
    kroBoneLengthRatio = 2,
    kroBoneRadiusRatio = 3,
};
inline constexpr int kroShapeValueCount = 4;

// Where a kroDemoScene keeps what is shown and how it is turned. The scene either holds these
// variables itself or works on its owner's (the demo program keeps them in the globals its
// callbacks share, so that both always agree). Every pointer must be valid for the scene's life.
struct kroDemoView {
    kroBoneSystem** d_ppShown; // the tentacle of the shown preset
    bool* d_pAutoRotate;       // whether advance turns the view
    float* d_pViewAngle;       // degrees about the vertical axis, as drawn
    float* d_pAutoViewAngle;   // degrees the automatic turn has reached
};

// The demo's scene without its window: a tentacle for every row of kroPresets, the one of them
// that is shown, and the turn of the view. advance does what the passing of time does to the
// scene in a frame; the other members are what keys, a panel or the command line ask of it.
// Makes no GL call: drawing the shown tentacle, with the camera, light and bars, is the caller's.
// Not thread-safe.
//
// Shape values are taken as kroShapeTentacle takes them: an infinite or NaN one is refused, a
// finite one clamped. Whatever sets them (keys, the panel, the command line) goes through here. The
// display flags (texture, wire frame, bone lines) belong to the user, not to a preset: choosing a
// preset carries them over.
class kroDemoScene {
public:
    // Builds every preset with pTexture (not owned, may be null: see kroTentacle) and shows the
    // first, turning automatically from 0 degrees; the view state is the scene's own.
    explicit kroDemoScene(const kroTextureObject* pTexture);
    // The same with the view state in view's variables, which are set to that start.
    kroDemoScene(const kroTextureObject* pTexture, const kroDemoView& view);
    kroDemoScene(const kroDemoScene&) = delete;
    kroDemoScene& operator=(const kroDemoScene&) = delete;

    // The presets, in the order of kroPresets; index 0 to presetCount() − 1.
    int presetCount() const { return static_cast<int>(d_presets.size()); }
    kroTentacle& preset(int index);
    const kroTentacle& preset(int index) const;

    // The preset shown; the view's shown tentacle must be one of the presets.
    int shownIndex() const;
    kroTentacle& shown() { return preset(shownIndex()); }
    const kroTentacle& shown() const { return preset(shownIndex()); }
    // Shows preset index with the display flags and the views of the one shown before; its shape
    // is its own.
    void selectPreset(int index);

    // One shape value of the shown preset, as stored.
    double shapeValue(kroShapeValue which) const;
    // Sets one shape value of the shown preset; the other three stay.
    void setShapeValue(kroShapeValue which, double value);
    // Adds step to one stored shape value of the shown preset, in double.
    void stepShapeValue(kroShapeValue which, double step);
    // Sets all four shape values of the shown preset.
    void setShape(double baseRadius, double length, double boneLengthRatio, double boneRadiusRatio);
    // The largest base radius and length (see kroShapeTentacle).
    static constexpr double kMaxBaseRadius = kroMaxBaseRadius;
    static constexpr double kMaxLength = kroMaxLength;

    // The display flags of the shown preset.
    void toggleTextured();
    void toggleBonesAsLines();
    void toggleWireframe();

    // What shows how the skinning works, on the shown preset, carried over like the display
    // flags: the weight view (see kroBoneSystem::setWeightView; a bone beyond the preset's
    // chain shows its last bone), the normal lines and the bone axes.
    void setWeightView(int view);
    // Off, then every bone, then bone 1 to the last one by one, then off again.
    void cycleWeightView();
    void toggleNormals();
    void toggleBoneAxes();

    // The skinning method of the shown preset (see kroSkinMethod), carried over like the display
    // flags.
    kroSkinMethod skinMethod() const { return shown().getSkinMethod(); }
    void setSkinMethod(kroSkinMethod method) { shown().setSkinMethod(method); }

    // The compare view: the shown preset drawn twice side by side, by linear blend on the left
    // and by dual quaternions on the right, whatever the method set. Off at first; the user's,
    // like the display flags.
    bool compare() const { return d_compare; }
    void setCompare(bool compare) { d_compare = compare; }

    bool autoRotate() const { return *d_view.d_pAutoRotate; }
    float viewAngle() const { return *d_view.d_pViewAngle; }
    float autoViewAngle() const { return *d_view.d_pAutoViewAngle; }
    // Stops the automatic turn and turns the view by degrees (summed in double).
    void turnByHand(double degrees);
    // Stops the automatic turn and sets the view angle, kept within one turn either way (the
    // remainder of a division by 360 with the sign of degrees); an infinite or NaN angle is
    // refused and the angle before kept.
    void setViewAngle(double degrees);
    // Starts the automatic turn again from the view angle reached, without a jump.
    void resumeAutoRotate();

    // The wave the frames pose the shown preset with; 90 degrees at the peaks, 0.333 waves a
    // second unless set otherwise.
    const kroWave& wave() const { return d_wave; }
    void setWave(const kroWave& wave) { d_wave = wave; }
    // Clamped to 0 to kMaxWaveAmplitude degrees (NaN counts as below).
    void setWaveAmplitude(double degrees);
    // Clamped to 0 to kMaxWaveFrequency waves a second (NaN counts as below); keeps the bend at
    // the scene's present time, so the pose does not jump.
    void setWaveFrequency(double wavesPerSecond);
    // Clamped to 0 to kMaxWaveTwist degrees (NaN counts as below). The wave is the scene's, so
    // the twist carries over to every preset.
    void setWaveTwist(double degrees);
    static constexpr double kMaxWaveAmplitude = 180.0;
    static constexpr double kMaxWaveFrequency = 2.0;
    static constexpr double kMaxWaveTwist = 360.0;

    // One frame's change of the scene, at time seconds since the start, elapsed seconds after
    // the previous frame: the shown preset is posed by the wave at time (see kroWave); the
    // automatic turn, when on, goes on at −30 degrees a second, kept within
    // one turn either way (so it stays as precise however long the demo runs), and is the view
    // angle; the shown preset is stood up (its +z along the world's +y) and turned by the
    // view angle. Presets not shown keep their bones and orientation.
    void advance(double time, float elapsed);
    // The same at the frame the clock last updated: its frame base and offset, in seconds, and
    // its delta go through the scene's clock (sceneClock()), whose time and elapsed time move
    // the scene. Left alone, the scene's clock is the frame clock itself.
    void advance(const kroTimeBase& clock);

    // The scene's time: pausing, stepping or slowing it stops, steps or slows the wave and the
    // automatic turn together.
    kroSceneClock& sceneClock() { return d_clock; }
    const kroSceneClock& sceneClock() const { return d_clock; }
    // From the next advance on, the scene stands at time seconds: the wave at that time and the
    // automatic turn at −30 degrees a second times it (within one turn), as if it had run from 0
    // untouched; a pose at a time is thus the same however it was reached.
    void setTime(double seconds);

private:
    void build(const kroTextureObject* pTexture);

    // The view state when the owner hands in none.
    kroBoneSystem* d_pOwnShown = nullptr;
    bool d_ownAutoRotate = true;
    float d_ownViewAngle = 0.0f;
    float d_ownAutoViewAngle = 0.0f;

    std::vector<std::unique_ptr<kroTentacle>> d_presets;
    kroDemoView d_view;
    kroSceneClock d_clock;
    kroWave d_wave;
    bool d_compare = false;
};

#endif
