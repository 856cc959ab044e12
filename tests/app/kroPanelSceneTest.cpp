// What the panel reads from the demo's scene and what its edits do to it: the same as the keys,
// compared against a second scene driven by the keys' own calls.

#include "app/kroPanelScene.h"

#include "demo/kroDemoScene.h"
#include "demo/kroPreset.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>

namespace {
// Everything of a scene the panel shows, for comparing two scenes.
void expectSameScene(const kroDemoScene& actual, const kroDemoScene& expected) {
    EXPECT_EQ(actual.shownIndex(), expected.shownIndex());
    // The index is cast straight to the enum, so this relies on the shape values being numbered
    // without gaps from 0 to kroShapeValueCount - 1.
    for (int i = 0; i < kroShapeValueCount; ++i)
        EXPECT_EQ(actual.shapeValue(static_cast<kroShapeValue>(i)),
                  expected.shapeValue(static_cast<kroShapeValue>(i)))
            << "shape value " << i;
    EXPECT_EQ(actual.shown().getTextured(), expected.shown().getTextured());
    EXPECT_EQ(actual.shown().getShowWireframe(), expected.shown().getShowWireframe());
    EXPECT_EQ(actual.shown().getShowBonesAsLines(), expected.shown().getShowBonesAsLines());
    EXPECT_EQ(actual.autoRotate(), expected.autoRotate());
    EXPECT_EQ(actual.viewAngle(), expected.viewAngle());
    EXPECT_EQ(actual.autoViewAngle(), expected.autoViewAngle());
    // The clock as the next frame would find it, and the wave and the views.
    kroSceneClock actualNext = actual.sceneClock();
    // Both clocks are copies, so the updates below leave the two scenes as they are. The copies
    // get the same arguments, so a difference in time, pause or speed can only come from what the
    // scenes had stored.
    kroSceneClock expectedNext = expected.sceneClock();
    actualNext.update(3.0, 1.5f);
    expectedNext.update(3.0, 1.5f);
    EXPECT_EQ(actualNext.time(), expectedNext.time());
    EXPECT_EQ(actualNext.paused(), expectedNext.paused());
    EXPECT_EQ(actualNext.speed(), expectedNext.speed());
    EXPECT_EQ(actual.wave().d_amplitude, expected.wave().d_amplitude);
    EXPECT_EQ(actual.wave().d_frequency, expected.wave().d_frequency);
    EXPECT_EQ(actual.wave().d_phase, expected.wave().d_phase);
    EXPECT_EQ(actual.wave().d_twist, expected.wave().d_twist);
    EXPECT_EQ(actual.shown().getSkinMethod(), expected.shown().getSkinMethod());
    EXPECT_EQ(actual.compare(), expected.compare());
    EXPECT_EQ(actual.shown().getWeightView(), expected.shown().getWeightView());
    EXPECT_EQ(actual.shown().getShowNormals(), expected.shown().getShowNormals());
    EXPECT_EQ(actual.shown().getShowBoneAxes(), expected.shown().getShowBoneAxes());
}

// The index of the control called name.
size_t controlIndex(const char* name) {
    // A name that is not in the table gives null. That is recorded as a failure, and index 0 is
    // returned, since gtest's ASSERT macros cannot be used in a function that returns a value.
    const kroControl* const pControl = kroFindControl(kroControls(), name);
    EXPECT_NE(pControl, nullptr) << name;
    // The distance from the table's first row is the control's index, and
    // kroPanelValues::d_controls is indexed in the same order.
    return pControl != nullptr ? static_cast<size_t>(pControl - kroControls().begin()) : 0;
}

// Sets the panel's value of the control called name.
void edit(kroPanelValues& values, const char* name, double value) {
    values.d_controls[controlIndex(name)] = value;
}

// Gives a scene known values through its own setters, reads it with kroPanelValuesOf, and looks
// each control up by name, so that the order of the table's rows does not matter here.
TEST(kroPanelScene, ValuesAreEachControlsOwnAndTheShownPresetsCounts) {
    // Every value its own, and the switches on and off in turn, so that one control read as
    // another is seen.
    kroDemoScene scene(nullptr);
    scene.selectPreset(1);
    // These numbers, like the other settings below, have an exact binary form (0.625 is 5/8), so
    // EXPECT_EQ still holds after a passage through float.
    scene.setShape(2.5, 33.0, 0.625, 0.375);
    scene.toggleTextured();
    scene.toggleWireframe();
    // Setting the angle also ends the automatic turn, which is why "automatic turn" is expected as
    // 0 although no call here names it.
    scene.setViewAngle(-12.5);
    scene.sceneClock().setSpeed(0.5);
    scene.setWaveAmplitude(45.0);
    scene.setWaveFrequency(1.25);
    // The scene counts bones from 0, while the control has two entries before them, off and every
    // bone. Bone 1 is therefore expected as 1 + 2 = 3.
    scene.setWeightView(1);
    scene.toggleNormals();
    scene.setWaveTwist(170.0);
    scene.setSkinMethod(kroSkinMethod::kDualQuaternion);
    scene.sceneClock().pause();
    const kroPanelValues values = kroPanelValuesOf(scene, 123);
    const struct {
        const char* d_name;
        double d_value;
    } expected[] = {
        {"base radius", 2.5},
        {"length", 33.0},
        {"bone length ratio", 0.625},
        {"bone radius ratio", 0.375},
        {"texture", 0.0},
        {"wire frame", 1.0},
        {"bone lines", 0.0},
        {"view angle", -12.5},
        {"automatic turn", 0.0},
        {"speed", 0.5},
        {"wave amplitude", 45.0},
        {"wave frequency", 1.25},
        {"weights", 3.0},
        {"twist", 170.0},
        {"normals", 1.0},
        {"bone axes", 0.0},
        {"method", 1.0},
        {"compare", 0.0},
    };
    // A control added to the table stops the test here until it has a row above.
    ASSERT_EQ(std::size(expected), kroControls().size()) << "a control without a value here";
    for (const auto& row : expected)
        EXPECT_EQ(values.d_controls[controlIndex(row.d_name)], row.d_value) << row.d_name;
    const kroPreset& preset = kroPresets[1];
    EXPECT_EQ(values.d_preset, 1);
    // Off, every bone, then one for each bone of the shown preset.
    EXPECT_EQ(values.d_choices[controlIndex("weights")], preset.d_numBones + 2);
    // A switch has no list to choose from, so its count of choices stays 0.
    EXPECT_EQ(values.d_choices[controlIndex("texture")], 0);
    EXPECT_EQ(values.d_vertices, preset.vertexCount());
    EXPECT_EQ(values.d_triangles, 123);
    EXPECT_TRUE(values.d_paused);
    // Steps and the frame button are requests for a single frame, not state of the scene, so
    // values just read carry none.
    EXPECT_EQ(values.d_steps, 0);
    EXPECT_FALSE(values.d_frame);
}

// Each case changes one scene through the panel's values and a second one through the calls the
// keys make, then compares the two. A failure carries the case's name.
TEST(kroPanelScene, EditsChangeTheSceneAsTheKeysCallsDo) {
    struct Case {
        const char* d_name;
        std::function<void(kroPanelValues&)> d_edit;
        // Where an edit lies out of range, this side steps far past the same end, -1000 for the
        // length and 5 for the ratio. Both scenes must then stop at the same limit, and the limit
        // needs no number here.
        std::function<void(kroDemoScene&)> d_keys;
    };
    const Case cases[] = {
        {"nothing", [](kroPanelValues&) {}, [](kroDemoScene&) {}},
        {"base radius", [](kroPanelValues& v) { edit(v, "base radius", 4.25); },
         [](kroDemoScene& s) { s.setShapeValue(kroBaseRadius, 4.25f); }},
        // Typed into a slider, a value may lie beyond it: the tentacle clamps it as for a key.
        {"negative length", [](kroPanelValues& v) { edit(v, "length", -3.0); },
         [](kroDemoScene& s) { s.stepShapeValue(kroLength, -1000.0); }},
        {"ratio above one", [](kroPanelValues& v) { edit(v, "bone radius ratio", 1.7); },
         [](kroDemoScene& s) { s.stepShapeValue(kroBoneRadiusRatio, 5.0); }},
        {"bone length ratio", [](kroPanelValues& v) { edit(v, "bone length ratio", 0.25); },
         [](kroDemoScene& s) { s.setShapeValue(kroBoneLengthRatio, 0.25f); }},
        {"preset", [](kroPanelValues& v) { v.d_preset = 4; },
         [](kroDemoScene& s) { s.selectPreset(4); }},
        // A shape value moved in the frame that changes the preset was the old preset's.
        {"preset and shape",
         [](kroPanelValues& v) {
             v.d_preset = 2;
             edit(v, "length", 50.0);
         },
         [](kroDemoScene& s) { s.selectPreset(2); }},
        {"flags",
         [](kroPanelValues& v) {
             // The panel sets a state where the keys turn one over. The two agree only because a
             // new scene starts with its texture on and with wire frame and bone lines off.
             edit(v, "texture", 0.0);
             edit(v, "wire frame", 1.0);
             edit(v, "bone lines", 1.0);
         },
         [](kroDemoScene& s) {
             s.toggleTextured();
             s.toggleWireframe();
             s.toggleBonesAsLines();
         }},
        {"view angle", [](kroPanelValues& v) { edit(v, "view angle", 95.5); },
         [](kroDemoScene& s) { s.setViewAngle(95.5); }},
        {"automatic turning off", [](kroPanelValues& v) { edit(v, "automatic turn", 0.0); },
         [](kroDemoScene& s) { s.turnByHand(0.0); }},
        {"pause", [](kroPanelValues& v) { v.d_paused = true; },
         [](kroDemoScene& s) { s.sceneClock().togglePause(); }},
        {"steps", [](kroPanelValues& v) { v.d_steps = -3; },
         [](kroDemoScene& s) { s.sceneClock().step(-3); }},
        {"speed", [](kroPanelValues& v) { edit(v, "speed", 0.25); },
         [](kroDemoScene& s) { s.sceneClock().setSpeed(0.25f); }},
        {"wave",
         [](kroPanelValues& v) {
             edit(v, "wave amplitude", 45.0);
             edit(v, "wave frequency", 1.25);
         },
         [](kroDemoScene& s) {
             s.setWaveAmplitude(45.0);
             s.setWaveFrequency(1.25);
         }},
        {"weights, normals and axes",
         [](kroPanelValues& v) {
             // Entry 5 of the list is bone 5 - 2 = 3, as the first two entries are off and every
             // bone.
             edit(v, "weights", 5.0);
             edit(v, "normals", 1.0);
             edit(v, "bone axes", 1.0);
         },
         [](kroDemoScene& s) {
             s.setWeightView(3);
             s.toggleNormals();
             s.toggleBoneAxes();
         }},
        {"twist, method and compare",
         [](kroPanelValues& v) {
             edit(v, "twist", 170.0);
             // Entry 1 of the method's list is dual quaternion skinning, the value the key side
             // names by its enum.
             edit(v, "method", 1.0);
             edit(v, "compare", 1.0);
         },
         [](kroDemoScene& s) {
             s.setWaveTwist(170.0);
             s.setSkinMethod(kroSkinMethod::kDualQuaternion);
             s.setCompare(true);
         }},
        // The views came with the preset chosen in the same frame.
        {"preset and views",
         [](kroPanelValues& v) {
             v.d_preset = 1;
             edit(v, "weights", 5.0);
         },
         [](kroDemoScene& s) { s.selectPreset(1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d_name);
        // New scenes for every case, so that no edit carries over into the next.
        kroDemoScene panelScene(nullptr);
        kroDemoScene keyScene(nullptr);
        // Both turned a while automatically, so that the angles reached matter; their clocks
        // have seen a frame.
        panelScene.advance(1.5, 1.5f);
        keyScene.advance(1.5, 1.5f);
        panelScene.sceneClock().update(1.5, 0.0f);
        keyScene.sceneClock().update(1.5, 0.0f);
        // Read after the scene has moved on, so that these are the values a panel would show now.
        // The apply call gets them beside the edited copy and can tell what the user changed. The
        // case "nothing" checks that equal values change nothing, the running turn included.
        const kroPanelValues shown = kroPanelValuesOf(panelScene, 0);
        kroPanelValues edited = shown;
        c.d_edit(edited);
        kroApplyPanelValues(panelScene, shown, edited);
        c.d_keys(keyScene);
        expectSameScene(panelScene, keyScene);
    }
}

// The hand sets 40 degrees after a second of automatic turning. Switching the turn on again must
// carry on from 40, not from the angle the turn had reached by itself.
TEST(kroPanelScene, TurningAutomaticallyAgainGoesOnFromTheAngleReachedByHand) {
    kroDemoScene scene(nullptr);
    scene.advance(1.0, 1.0f);
    scene.setViewAngle(40.0);
    const kroPanelValues shown = kroPanelValuesOf(scene, 0);
    kroPanelValues edited = shown;
    edit(edited, "automatic turn", 1.0);
    kroApplyPanelValues(scene, shown, edited);
    EXPECT_TRUE(scene.autoRotate());
    EXPECT_EQ(scene.autoViewAngle(), 40.0f);
    scene.advance(2.0, 1.0f);
    // One more second of turning takes the angle from 40 down to 10, which is 30 degrees a second.
    EXPECT_EQ(scene.viewAngle(), 10.0f);
}
} // namespace
