// What the panel reads from the demo's scene and what its edits do to it: the same as the keys,
// compared against a second scene driven by the keys' own calls.

#include "app/kroPanelScene.h"

#include "demo/kroDemoScene.h"
#include "demo/kroPreset.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {
// Everything of a scene the panel shows, for comparing two scenes.
void expectSameScene(const kroDemoScene& actual, const kroDemoScene& expected) {
    // Values are compared exactly, not within a tolerance: an edit in the panel has to reach the
    // same numbers as the keys' calls, with no rounding of its own.
    EXPECT_EQ(actual.shownIndex(), expected.shownIndex());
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
    // Both clocks are copied and moved on by the same amounts, so pending steps and the speed show
    // up in the time they reach, while the scenes under comparison stay untouched.
    kroSceneClock expectedNext = expected.sceneClock();
    actualNext.update(3.0, 1.5f);
    expectedNext.update(3.0, 1.5f);
    EXPECT_EQ(actualNext.time(), expectedNext.time());
    EXPECT_EQ(actualNext.paused(), expectedNext.paused());
    EXPECT_EQ(actualNext.speed(), expectedNext.speed());
    EXPECT_EQ(actual.wave().d_amplitude, expected.wave().d_amplitude);
    EXPECT_EQ(actual.wave().d_frequency, expected.wave().d_frequency);
    EXPECT_EQ(actual.wave().d_phase, expected.wave().d_phase);
    EXPECT_EQ(actual.shown().getWeightView(), expected.shown().getWeightView());
    EXPECT_EQ(actual.shown().getShowNormals(), expected.shown().getShowNormals());
    EXPECT_EQ(actual.shown().getShowBoneAxes(), expected.shown().getShowBoneAxes());
}

TEST(kroPanelScene, ValuesAreTheShownPresetsAndTheViews) {
    kroDemoScene scene(nullptr);
    // Presets are counted from 0 here and in the panel's values, so this is the second row of
    // kroPresets.
    scene.selectPreset(1);
    scene.toggleWireframe();
    scene.setShapeValue(kroLength, 33.0);
    // Turning by hand also ends the automatic turn. The angle starts at 0, so it becomes -12.5,
    // and d_autoRotate below must be false.
    scene.turnByHand(-12.5);
    const kroPanelValues values = kroPanelValuesOf(scene, 123);
    const kroPreset& row = kroPresets[1];
    EXPECT_EQ(values.d_preset, 1);
    EXPECT_EQ(values.d_baseRadius, row.d_baseRadius);
    EXPECT_EQ(values.d_length, 33.0f);
    EXPECT_EQ(values.d_boneLengthRatio, row.d_boneLengthRatio);
    EXPECT_EQ(values.d_boneRadiusRatio, row.d_boneRadiusRatio);
    EXPECT_TRUE(values.d_textured);
    EXPECT_TRUE(values.d_wireframe);
    EXPECT_FALSE(values.d_boneLines);
    EXPECT_EQ(values.d_viewAngle, -12.5f);
    EXPECT_FALSE(values.d_autoRotate);
    EXPECT_EQ(values.d_vertices, row.vertexCount());
    // The count is the one passed in: the values carry it through and do not work it out from the
    // scene.
    EXPECT_EQ(values.d_triangles, 123);
    EXPECT_EQ(values.d_bones, row.d_numBones);
    EXPECT_FALSE(values.d_paused);
    EXPECT_EQ(values.d_speed, 1.0f);
    EXPECT_EQ(values.d_amplitude, 90.0f);
    EXPECT_EQ(values.d_frequency, 0.333f);
    EXPECT_EQ(values.d_weightView, kroBoneSystem::kWeightsOff);
    EXPECT_FALSE(values.d_normals);
    EXPECT_FALSE(values.d_boneAxes);
    // Steps and framing are requests from the panel to the scene's side, not a state of the scene,
    // so freshly read values hold none.
    EXPECT_EQ(values.d_steps, 0);
    EXPECT_FALSE(values.d_frame);
}

TEST(kroPanelScene, EditsChangeTheSceneAsTheKeysCallsDo) {
    // Each case says the same thing twice: d_edit changes the panel's values for one scene, d_keys
    // makes the direct calls on another, and both scenes must end up alike.
    struct Case {
        const char* d_name;
        std::function<void(kroPanelValues&)> d_edit;
        std::function<void(kroDemoScene&)> d_keys;
    };
    const Case cases[] = {
        {"nothing", [](kroPanelValues&) {}, [](kroDemoScene&) {}},
        {"base radius", [](kroPanelValues& v) { v.d_baseRadius = 4.25f; },
         [](kroDemoScene& s) { s.setShapeValue(kroBaseRadius, 4.25f); }},
        // Typed into a slider, a value may lie beyond it: the tentacle clamps it as for a key.
        {"negative length", [](kroPanelValues& v) { v.d_length = -3.0f; },
         [](kroDemoScene& s) { s.stepShapeValue(kroLength, -1000.0); }},
        {"ratio above one", [](kroPanelValues& v) { v.d_boneRadiusRatio = 1.7f; },
         [](kroDemoScene& s) { s.stepShapeValue(kroBoneRadiusRatio, 5.0); }},
        {"bone length ratio", [](kroPanelValues& v) { v.d_boneLengthRatio = 0.25f; },
         [](kroDemoScene& s) { s.setShapeValue(kroBoneLengthRatio, 0.25f); }},
        {"preset", [](kroPanelValues& v) { v.d_preset = 4; },
         [](kroDemoScene& s) { s.selectPreset(4); }},
        // A shape value moved in the frame that changes the preset was the old preset's.
        {"preset and shape",
         [](kroPanelValues& v) {
             // The length of 50 has to be dropped: the expected scene only selects the preset and
             // keeps that preset's own length.
             v.d_preset = 2;
             v.d_length = 50.0f;
         },
         [](kroDemoScene& s) { s.selectPreset(2); }},
        {"flags",
         [](kroPanelValues& v) {
             // A new scene is textured, with wireframe and bone lines off, so setting these values
             // matches one toggle of each on the other scene.
             v.d_textured = false;
             v.d_wireframe = true;
             v.d_boneLines = true;
         },
         [](kroDemoScene& s) {
             s.toggleTextured();
             s.toggleWireframe();
             s.toggleBonesAsLines();
         }},
        {"view angle", [](kroPanelValues& v) { v.d_viewAngle = 95.5f; },
         [](kroDemoScene& s) { s.setViewAngle(95.5); }},
        {"automatic turning off", [](kroPanelValues& v) { v.d_autoRotate = false; },
         [](kroDemoScene& s) { s.turnByHand(0.0); }},
        {"pause", [](kroPanelValues& v) { v.d_paused = true; },
         [](kroDemoScene& s) { s.sceneClock().togglePause(); }},
        {"steps", [](kroPanelValues& v) { v.d_steps = -3; },
         [](kroDemoScene& s) { s.sceneClock().step(-3); }},
        {"speed", [](kroPanelValues& v) { v.d_speed = 0.25f; },
         [](kroDemoScene& s) { s.sceneClock().setSpeed(0.25f); }},
        {"wave",
         [](kroPanelValues& v) {
             // 45 and 1.25 are exact both as float and as double, so passing through the panel's
             // floats cannot spoil the exact comparison. A value such as 1.1 would differ between
             // the two types.
             v.d_amplitude = 45.0f;
             v.d_frequency = 1.25f;
         },
         [](kroDemoScene& s) {
             s.setWaveAmplitude(45.0);
             s.setWaveFrequency(1.25);
         }},
        {"weights, normals and axes",
         [](kroPanelValues& v) {
             // The weight view is a number that is set, while normals and axes are flags that
             // start off, so one toggle each reaches the same state.
             v.d_weightView = 3;
             v.d_normals = true;
             v.d_boneAxes = true;
         },
         [](kroDemoScene& s) {
             s.setWeightView(3);
             s.toggleNormals();
             s.toggleBoneAxes();
         }},
        // The views came with the preset chosen in the same frame.
        {"preset and views",
         [](kroPanelValues& v) {
             // The weight view of 3 must not survive the change of preset, since the expected
             // scene does nothing but select preset 1.
             v.d_preset = 1;
             v.d_weightView = 3;
         },
         [](kroDemoScene& s) { s.selectPreset(1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d_name);
        kroDemoScene panelScene(nullptr);
        kroDemoScene keyScene(nullptr);
        // Both turned a while automatically, so that the angles reached matter; their clocks
        // have seen a frame.
        panelScene.advance(1.5, 1.5f);
        // Both scenes need identical calls up to this point, or the comparison would report a
        // difference that the edit did not make.
        keyScene.advance(1.5, 1.5f);
        panelScene.sceneClock().update(1.5, 0.0f);
        keyScene.sceneClock().update(1.5, 0.0f);
        // The values as shown are kept beside the edited ones, because applying needs both to tell
        // what the user changed. Writing every value back would not do: setting the view angle
        // ends the automatic turn, so even the case that edits nothing would stop it.
        const kroPanelValues shown = kroPanelValuesOf(panelScene, 0);
        kroPanelValues edited = shown;
        c.d_edit(edited);
        kroApplyPanelValues(panelScene, shown, edited);
        c.d_keys(keyScene);
        expectSameScene(panelScene, keyScene);
    }
}

TEST(kroPanelScene, TurningAutomaticallyAgainGoesOnFromTheAngleReachedByHand) {
    kroDemoScene scene(nullptr);
    scene.advance(1.0, 1.0f);
    // Sets the angle by hand, which stops the automatic turn, so that the edit below has something
    // to resume.
    scene.setViewAngle(40.0);
    const kroPanelValues shown = kroPanelValuesOf(scene, 0);
    kroPanelValues edited = shown;
    edited.d_autoRotate = true;
    kroApplyPanelValues(scene, shown, edited);
    EXPECT_TRUE(scene.autoRotate());
    // Resuming takes the angle set by hand as the new automatic one, so the view does not jump
    // back to where the automatic turn had left off.
    EXPECT_EQ(scene.autoViewAngle(), 40.0f);
    // This advance takes 30 degrees off, and 40 - 30 = 10 shows that the turn counts from the
    // angle set by hand.
    scene.advance(2.0, 1.0f);
    EXPECT_EQ(scene.viewAngle(), 10.0f);
}
} // namespace
