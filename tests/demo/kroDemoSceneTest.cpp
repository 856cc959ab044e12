// The demo's scene without a window: the presets it builds, what advance does to it for given
// times, and what the keys' and panel's calls change.

#include "demo/kroDemoScene.h"

#include "demo/kroPreset.h"
#include "scene/kroTimeBase.h"
#include "tests/support/kroTestMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {
constexpr double kPi = 3.14159265358979323846;
// 0.333 waves a second.
constexpr double kWavePeriod = 1.0 / 0.333;

// A rotation of degrees about y, from its half-angle components.
kroQuat aboutY(double degrees) {
    // The half-angle in radians: degrees · π / 180 / 2. For 90 degrees it is π/4, so w and y both
    // come to 0.7071.
    const double half = degrees * kPi / 360.0;
    return quatFromComponents(static_cast<float>(std::cos(half)), 0.0f,
                              static_cast<float>(std::sin(half)), 0.0f);
}

// Standing up (−90° about x), then turned by viewAngle about y: qy ⊗ qx.
kroQuat standingTurnedBy(double viewAngle) {
    // Both angles are halved here: the −90° about x becomes −45°, viewAngle · π / 360 is half the
    // view angle in radians. With viewAngle 0, cy is 1 and sy is 0, which leaves (0.7071, −0.7071,
    // 0, 0), standing up alone. The minus in the z term comes from j · i = −k; with the factors
    // the other way round it would be a plus.
    const double cx = std::cos(-45.0 * kPi / 180.0), sx = std::sin(-45.0 * kPi / 180.0);
    const double cy = std::cos(viewAngle * kPi / 360.0), sy = std::sin(viewAngle * kPi / 360.0);
    return quatFromComponents(static_cast<float>(cy * cx), static_cast<float>(cy * sx),
                              static_cast<float>(sy * cx), static_cast<float>(-sy * sx));
}

// The four values go in the order base radius, length, bone length ratio, bone radius ratio, and
// are compared exactly. The parameter is a reference to an array of four, so a braced list can be
// passed straight in, but not a longer one.
void expectShape(const kroTentacle& tentacle, const float (&values)[4]) {
    EXPECT_EQ(tentacle.baseRadius(), values[0]);
    EXPECT_EQ(tentacle.length(), values[1]);
    EXPECT_EQ(tentacle.boneLengthRatio(), values[2]);
    EXPECT_EQ(tentacle.boneRadiusRatio(), values[3]);
}

void expectRowShape(const kroTentacle& tentacle, const kroPreset& row) {
    expectShape(tentacle,
                {row.d_baseRadius, row.d_length, row.d_boneLengthRatio, row.d_boneRadiusRatio});
}

// A clock of whole seconds whose milliseconds the test sets, counting from 0.
class kroTestClock : public kroTimeBase {
public:
    // startingAtZero() runs while the base's argument is being worked out, so the time is already
    // back at 0 when the base constructor starts, whatever an earlier test left in it.
    kroTestClock() : kroTimeBase(1000, startingAtZero()) {}

    // The time has to be set before the update, since the frame's values are taken from the source
    // that reads s_nowMS.
    void frameAt(int ms) {
        s_nowMS = ms;
        updateFrameValues(true);
    }

private:
    // The time source is a plain function without an object, so the time it reads must be static.
    // All clocks of this class share it: making a second one puts the first one's time back to 0
    // too, so a test should be done with one clock before it makes the next.
    static inline int s_nowMS = 0;
    static int now() { return s_nowMS; }
    static MillisecondSource startingAtZero() {
        s_nowMS = 0;
        return &now;
    }
};

// The turn from one angle to another, the short way round.
double turnBetween(double from, double to) {
    // fmod keeps the sign of its first argument, so the turn lies between −360 and 360 before the
    // two corrections bring it into (−180, 180]. From −345 to −15, where a turn of −30 has
    // wrapped, the difference 330 becomes −30.
    double turn = std::fmod(to - from, 360.0);
    if (turn > 180.0)
        turn -= 360.0;
    if (turn <= -180.0)
        turn += 360.0;
    return turn;
}

// GoogleTest makes a new fixture for each test, so every TEST_F starts from a scene just built:
// preset 0 shown, the turn automatic and both angles 0. Nothing a test changes in d_scene reaches
// the next.
class DemoScene : public ::testing::Test {
protected:
    kroDemoScene d_scene{nullptr};
};

TEST_F(DemoScene, BuildsEveryPresetOfTheTableAndShowsTheFirstTurningFromZero) {
    // An assertion that ends the test, as the loop below indexes both the scene's presets and the
    // table with the same i.
    ASSERT_EQ(d_scene.presetCount(), kroPresetCount);
    for (int i = 0; i < kroPresetCount; ++i) {
        SCOPED_TRACE("preset " + std::to_string(i + 1));
        const kroPreset& row = kroPresets[i];
        const kroTentacle& preset = d_scene.preset(i);
        EXPECT_EQ(preset.countBones(), row.d_numBones);
        EXPECT_EQ(preset.countVertices(), row.vertexCount());
        expectRowShape(preset, row);
        EXPECT_TRUE(preset.getTextured());
        EXPECT_FALSE(preset.getShowWireframe());
        EXPECT_FALSE(preset.getShowBonesAsLines());
        // Compares each preset's address with those before it: equal shapes would not show it if
        // two indices led to one tentacle.
        for (int j = 0; j < i; ++j)
            EXPECT_NE(&preset, &d_scene.preset(j));
    }
    EXPECT_EQ(d_scene.shownIndex(), 0);
    EXPECT_EQ(&d_scene.shown(), &d_scene.preset(0));
    EXPECT_TRUE(d_scene.autoRotate());
    EXPECT_EQ(d_scene.viewAngle(), 0.0f);
    EXPECT_EQ(d_scene.autoViewAngle(), 0.0f);
}

// The variables start at values the scene would not give them (null, false, 12 and 34), so the
// checks after construction show that the scene wrote its own start into them.
TEST(DemoSceneView, LivesInTheOwnersVariablesWhenGivenThem) {
    kroBoneSystem* pShown = nullptr;
    bool autoRotate = false;
    float viewAngle = 12.0f;
    float autoViewAngle = 34.0f;
    kroDemoScene scene(nullptr, kroDemoView{&pShown, &autoRotate, &viewAngle, &autoViewAngle});
    EXPECT_EQ(pShown, &scene.preset(0));
    EXPECT_TRUE(autoRotate);
    EXPECT_EQ(viewAngle, 0.0f);
    EXPECT_EQ(autoViewAngle, 0.0f);

    // What the owner changes, the scene sees; what the scene changes, the owner sees.
    pShown = &scene.preset(2);
    // shownIndex follows the owner's pointer, so it must be worked out from pShown on each call
    // rather than remembered from the last selectPreset.
    EXPECT_EQ(scene.shownIndex(), 2);
    viewAngle = 40.0f;
    scene.turnByHand(5.0);
    EXPECT_FALSE(autoRotate);
    EXPECT_EQ(viewAngle, 45.0f);
    scene.selectPreset(1);
    EXPECT_EQ(pShown, &scene.preset(1));
    // Setting the flag directly is not the same as resumeAutoRotate: the automatic angle is not
    // taken from the hand's 45 degrees. It is still 0, so one second brings it to −30, and the
    // view jumps there with it.
    autoRotate = true;
    scene.advance(0.0, 1.0f);
    EXPECT_EQ(autoViewAngle, -30.0f);
    EXPECT_EQ(viewAngle, -30.0f);
}

// The elapsed time is 0 throughout, so only the wave moves. A twelfth of a period is 30 degrees of
// phase, and 90 · sin 30° gives 45; 100.25 periods land on the same peak as a quarter, which shows
// the bend depends on the time alone and not on the steps before it.
TEST_F(DemoScene, AdvanceBendsEveryBoneButTheFirstOfTheShownPresetWithTheWave) {
    struct Case {
        double d_time;
        double d_degrees;
    };
    // The bend is 90° · sin(2π · 0.333 · time): the peaks a quarter period apart.
    const Case cases[] = {
        {0.0, 0.0},
        {kWavePeriod / 12.0, 45.0},
        {kWavePeriod / 4.0, 90.0},
        {kWavePeriod / 2.0, 0.0},
        {kWavePeriod * 0.75, -90.0},
        {kWavePeriod * 100.25, 90.0},
    };
    d_scene.selectPreset(4);
    const kroQuat firstBone(30.0f, 1.0f, 0.0f, 0.0f);
    // A rotation the wave would never give, about x instead of y, so that any write to bone 0
    // would be seen. It has to come back exactly, with a tolerance of 0.
    d_scene.shown().getBone(0)->d_rotation = firstBone;
    for (const Case& c : cases) {
        SCOPED_TRACE("time " + std::to_string(c.d_time));
        d_scene.advance(c.d_time, 0.0f);
        const kroTentacle& shown = d_scene.shown();
        EXPECT_QUAT_NEAR(shown.getBone(0)->d_rotation, firstBone, 0.0f);
        for (int i = 1; i < shown.countBones(); ++i)
            EXPECT_QUAT_NEAR(shown.getBone(i)->d_rotation, aboutY(c.d_degrees), 1e-4f)
                << "bone " << i;
    }
    // Preset 4 is the one shown, and presets 0 to 3 have not been advanced, so their bones must
    // still hold the identity exactly.
    for (int preset = 0; preset < 4; ++preset)
        for (int i = 0; i < d_scene.preset(preset).countBones(); ++i)
            EXPECT_QUAT_NEAR(d_scene.preset(preset).getBone(i)->d_rotation, kroQuat(), 0.0f)
                << "preset " << preset + 1 << " is not shown";
}

// At 2 waves a second, 0.125 s is a quarter wave and 0.375 s three quarters, hence 30 and −30. At
// half a wave a second, a third of a second is a sixth of a wave, 60 degrees of phase, so the bend
// is 45 · 0.866 = 38.97.
TEST_F(DemoScene, AdvanceBendsWithTheWaveSetAndKeepsItAcrossPresets) {
    struct Case {
        double d_amplitude;
        double d_frequency;
        double d_time;
        double d_degrees;
    };
    // amplitude · sin(2π · frequency · time).
    const Case cases[] = {
        {30.0, 2.0, 0.125, 30.0},
        {30.0, 2.0, 0.375, -30.0},
        {45.0, 0.5, 1.0 / 3.0, 45.0 * std::sin(kPi / 3.0)},
        {90.0, 0.0, 7.0, 0.0}, // a still wave stays at rest
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("amplitude " + std::to_string(c.d_amplitude) + ", frequency " +
                     std::to_string(c.d_frequency) + ", time " + std::to_string(c.d_time));
        // The wave is set before the preset is chosen, so the bend seen after advance shows that
        // the choice left the wave alone.
        d_scene.setWave(kroWave{c.d_amplitude, c.d_frequency});
        d_scene.selectPreset(2);
        d_scene.advance(c.d_time, 0.0f);
        EXPECT_EQ(d_scene.wave().d_amplitude, c.d_amplitude);
        EXPECT_EQ(d_scene.wave().d_frequency, c.d_frequency);
        for (int i = 1; i < d_scene.shown().countBones(); ++i)
            EXPECT_QUAT_NEAR(d_scene.shown().getBone(i)->d_rotation, aboutY(c.d_degrees), 1e-5f)
                << "bone " << i;
    }
    // Scenes built afresh, since d_scene's wave has been overwritten by the cases.
    EXPECT_EQ(kroDemoScene(nullptr).wave().d_amplitude, 90.0);
    EXPECT_EQ(kroDemoScene(nullptr).wave().d_frequency, 0.333);
}

// The roll comes after the bend, about the bone's +z: at the peak of a wave of 90 degrees each
// way, +z bends to +x and rolls on to +y, and +x bends to -z, which the roll leaves where it is.
// A roll of a whole turn is no roll, and without a twist the bend is the same bits as before.
TEST_F(DemoScene, TwistRollsEachBoneAfterItsBendAndCarriesOverToEveryPreset) {
    struct Case {
        kroWave d_wave;
        double d_time;
        kroPoint3D d_z; // where each bone but the first turns +z
        kroPoint3D d_x; // and +x
    };
    const float c30 = static_cast<float>(std::cos(kPi / 6.0));
    const float s30 = 0.5f;
    // The roll swings with the wave just as the bend does. In the second case the time is three
    // quarters of a wave, where the sine is −1: the bend is −90, taking +z to −x, and the roll is
    // −45, taking −x to (−0.707, 0.707, 0). A roll of +45 would have given a negative y. The last
    // case has no bend, so the half turn leaves +z alone and takes +x to −x.
    const Case cases[] = {
        {kroWave{90.0, 0.25, 0.0, 90.0}, 1.0, kroPoint3D(0, 1, 0), kroPoint3D(0, 0, -1)},
        {kroWave{90.0, 0.25, 0.0, 45.0}, 3.0, kroPoint3D(-0.70710678f, 0.70710678f, 0),
         kroPoint3D(0, 0, 1)},
        {kroWave{30.0, 0.25, 0.0, 360.0}, 3.0, kroPoint3D(-s30, 0, c30), kroPoint3D(c30, 0, s30)},
        {kroWave{0.0, 0.25, 0.0, 180.0}, 1.0, kroPoint3D(0, 0, 1), kroPoint3D(-1, 0, 0)},
    };
    int preset = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("twist " + std::to_string(c.d_wave.d_twist) + ", time " +
                     std::to_string(c.d_time));
        // Each case sets its wave first and then moves on to another preset, so the twist must
        // carry over for the checks to hold.
        d_scene.setWave(c.d_wave);
        d_scene.selectPreset(preset++ % d_scene.presetCount());
        d_scene.advance(c.d_time, 0.0f);
        for (int i = 1; i < d_scene.shown().countBones(); ++i) {
            kroQuat rotation = d_scene.shown().getBone(i)->d_rotation;
            EXPECT_VEC_NEAR(rotation.rotatePoint(kroPoint3D(0, 0, 1), true), c.d_z, 1e-5f);
            EXPECT_VEC_NEAR(rotation.rotatePoint(kroPoint3D(1, 0, 0), true), c.d_x, 1e-5f);
        }
    }
    EXPECT_EQ(kroDemoScene(nullptr).wave().d_twist, 0.0);
    const kroWave still{90.0, 0.333, 0.0, 0.0};
    // Compared with a tolerance of 0 against the plain rotation about y: with a twist of 0 no
    // rounding from a second rotation may creep in.
    for (double time : {0.2, 0.7, 1.9}) {
        const kroQuat bend = still.bendAt(time);
        const kroQuat plain(still.angleAt(time), 0.0f, 1.0f, 0.0f);
        EXPECT_QUAT_NEAR(bend, plain, 0.0f) << time;
    }

    // Below 0 and NaN both become 0, above the limit becomes the limit, and a value within the
    // range passes unchanged.
    const double clamps[][2] = {{-5.0, 0.0},
                                {1000.0, kroDemoScene::kMaxWaveTwist},
                                {std::numeric_limits<double>::quiet_NaN(), 0.0},
                                {170.0, 170.0}};
    for (const auto& c : clamps) {
        d_scene.setWaveTwist(c[0]);
        EXPECT_EQ(d_scene.wave().d_twist, c[1]) << c[0];
    }
}

TEST_F(DemoScene, AdvanceTurnsTheViewThirtyDegreesASecondWhileTheTurnIsAutomatic) {
    struct Case {
        float d_elapsed;
        float d_viewAngle; // after the step, from −10°
    };
    // Each angle is −10 − 30 · elapsed: half a second gives −25, two seconds −70, a millisecond
    // −10.03.
    const Case cases[] = {{0.0f, -10.0f}, {0.5f, -25.0f}, {2.0f, -70.0f}, {0.001f, -10.03f}};
    for (const Case& c : cases) {
        SCOPED_TRACE("elapsed " + std::to_string(c.d_elapsed));
        // The order matters. setViewAngle turns the automatic turn off, and resumeAutoRotate turns
        // it on again from the angle just set. The other way round the view would stay at −10 and
        // the automatic angle would go on from the previous case.
        d_scene.setViewAngle(-10.0);
        d_scene.resumeAutoRotate();
        d_scene.advance(1.0, c.d_elapsed);
        EXPECT_NEAR(d_scene.autoViewAngle(), c.d_viewAngle, 1e-5);
        EXPECT_EQ(d_scene.viewAngle(), d_scene.autoViewAngle());
        EXPECT_ROTATION_NEAR(d_scene.shown().rot(), standingTurnedBy(c.d_viewAngle),
                             kFloatTolerance);

        // Turned by hand, time passes the view by.
        d_scene.setViewAngle(-10.0);
        d_scene.advance(1.0, c.d_elapsed);
        EXPECT_EQ(d_scene.viewAngle(), -10.0f);
        EXPECT_ROTATION_NEAR(d_scene.shown().rot(), standingTurnedBy(-10.0), kFloatTolerance);
    }
    // advance gives the standing orientation to the shown preset only; the others keep the
    // identity until they are shown and advanced.
    for (int preset = 1; preset < kroPresetCount; ++preset)
        EXPECT_ROTATION_NEAR(d_scene.preset(preset).rot(), kroQuat(), 0.0f)
            << "preset " << preset + 1 << " is not shown";
}

TEST_F(DemoScene, AdvanceFromAClockWavesAtTheClocksTimeAlsoAfterWeeks) {
    // Milliseconds since the start: a float sum of whole and fractional seconds would be off by
    // up to 1/16 s after 12 days, by a whole wave's fifth after 20.
    const int cases[] = {0, 1234, 12 * 86400000 + 31, 20 * 86400000 + 62, 24 * 86400000 + 999};
    // The times rise from case to case and stay within int: 24 days and 999 ms are 2,073,600,999
    // ms, under the limit of 2,147,483,647. Another day would overflow.
    kroTestClock clock;
    for (int ms : cases) {
        SCOPED_TRACE("at " + std::to_string(ms) + " ms");
        clock.frameAt(ms);
        d_scene.advance(clock);
        const double degrees = 90.0 * std::sin(2.0 * kPi * 0.333 * (ms / 1000.0));
        EXPECT_QUAT_NEAR(d_scene.shown().getBone(1)->d_rotation, aboutY(degrees), 2e-5f);
    }
}

TEST_F(DemoScene, AdvanceFromAClockKeepsTurningThirtyDegreesASecondAfterDays) {
    kroTestClock clock;
    constexpr int kMinute = 60000;
    constexpr int kDays = 3;
    // One frame a minute, each turning the view by 1800 degrees, five whole turns. Over three days
    // that is 21,600 turns, so the expected orientation is that of angle 0, and any error that
    // builds up frame by frame shows as a turn away from it.
    for (int minute = 0; minute <= kDays * 24 * 60; ++minute) {
        clock.frameAt(minute * kMinute);
        d_scene.advance(clock);
    }
    // Bounded, and in the orientation the turn has reached.
    EXPECT_LE(std::fabs(d_scene.autoViewAngle()), 360.0f);
    const double seconds = kDays * 86400.0;
    EXPECT_ROTATION_NEAR(d_scene.shown().rot(), standingTurnedBy(-30.0 * seconds), 1e-4f);

    // A second of frames a millisecond apart.
    const int start = kDays * 24 * 60 * kMinute;
    // At 259,200 s neighbouring floats are 1/64 s apart, so frames of 1 ms would vanish or come in
    // lumps if the elapsed time were the difference of two float totals. A thousand steps of −0.03
    // degrees must still add up to −30, and turnBetween allows for the angle wrapping on the way.
    const float before = d_scene.viewAngle();
    for (int ms = 1; ms <= 1000; ++ms) {
        clock.frameAt(start + ms);
        d_scene.advance(clock);
    }
    EXPECT_NEAR(turnBetween(before, d_scene.viewAngle()), -30.0, 0.01);
    EXPECT_EQ(d_scene.viewAngle(), d_scene.autoViewAngle());
}

// The pose the shown preset stands in: its second bone's bend and its turn.
struct Pose {
    kroQuat d_bend;
    kroQuat d_turn;
};

// Takes copies, so a pose kept in a variable stays as it was while the scene advances. Bone 1 is
// used because the wave leaves bone 0 alone.
Pose poseOf(const kroDemoScene& scene) {
    return {scene.shown().getBone(1)->d_rotation, scene.shown().rot()};
}

void expectPose(const Pose& pose, double bendDegrees, double turnDegrees) {
    EXPECT_QUAT_NEAR(pose.d_bend, aboutY(bendDegrees), 2e-5f);
    EXPECT_ROTATION_NEAR(pose.d_turn, standingTurnedBy(turnDegrees), 2e-5f);
}

// The bend in degrees under the wave a scene starts with. It holds only while amplitude and
// frequency are untouched; at 0.6 s it gives about 85.6.
double bendAt(double seconds) {
    return 90.0 * std::sin(2.0 * kPi * 0.333 * seconds);
}

TEST_F(DemoScene, PausingStopsTheWaveAndTheTurnTogetherAndResumingGoesOnFromThere) {
    kroTestClock clock;
    clock.frameAt(0);
    d_scene.advance(clock);
    clock.frameAt(600);
    d_scene.advance(clock);
    const Pose before = poseOf(d_scene);
    expectPose(before, bendAt(0.6), -18.0);

    d_scene.sceneClock().pause();
    // Frames keep coming during the pause and are passed to advance. Each one still becomes the
    // last frame seen, so after resuming, the frame at 5400 counts 400 ms from 5000 and not 4800
    // from 600: scene time goes from 0.6 to 1.0 s.
    for (int ms = 700; ms <= 5000; ms += 100) {
        clock.frameAt(ms);
        d_scene.advance(clock);
    }
    EXPECT_QUAT_NEAR(poseOf(d_scene).d_bend, before.d_bend, 0.0f);
    EXPECT_QUAT_NEAR(poseOf(d_scene).d_turn, before.d_turn, 0.0f);

    d_scene.sceneClock().resume();
    clock.frameAt(5400);
    d_scene.advance(clock);
    // On from the last frame: the 0.4 s since it are the scene's.
    expectPose(poseOf(d_scene), bendAt(1.0), -30.0);
}

// A step is 1/60 s of scene time. From 1 s the cases go one up, one back, one below and two up,
// which ends one frame above the start; the step of −1 after the loop returns to it.
TEST_F(DemoScene, StepsMoveTheWaveAndTheTurnByOneFrameEitherWay) {
    kroTestClock clock;
    clock.frameAt(0);
    d_scene.advance(clock);
    clock.frameAt(1000);
    d_scene.advance(clock);
    const Pose start = poseOf(d_scene);
    struct Case {
        int d_frames;
        double d_seconds; // scene time after the step
    };
    const Case cases[] = {
        {1, 1.0 + 1.0 / 60.0}, {-1, 1.0}, {-1, 1.0 - 1.0 / 60.0}, {2, 1.0 + 1.0 / 60.0}};
    int ms = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.d_frames) + " to " + std::to_string(c.d_seconds));
        d_scene.sceneClock().step(c.d_frames);
        // The clock moves on by 16 ms with every step, yet the scene's time must equal the stepped
        // time exactly: once stepped, the scene takes nothing from the clock's own running.
        clock.frameAt(ms += 16);
        d_scene.advance(clock);
        EXPECT_EQ(d_scene.sceneClock().time(), c.d_seconds);
        expectPose(poseOf(d_scene), bendAt(c.d_seconds), -30.0 * c.d_seconds);
    }
    d_scene.sceneClock().step(-1);
    clock.frameAt(ms += 16);
    d_scene.advance(clock);
    EXPECT_QUAT_NEAR(poseOf(d_scene).d_bend, start.d_bend, 0.0f) << "back where it started";
    EXPECT_ROTATION_NEAR(poseOf(d_scene).d_turn, start.d_turn, 1e-6f);
}

TEST_F(DemoScene, SetTimeGivesThePoseThatRunningUntouchedToThatTimeGives) {
    kroDemoScene ran(nullptr);
    kroTestClock clock;
    // Quarter seconds are exact in binary and so is the turn of −7.5 degrees each brings, so the
    // running scene reaches 0.75 s and −22.5 degrees without rounding and can be compared with a
    // tolerance of 0.
    for (int ms = 0; ms <= 750; ms += 250) {
        clock.frameAt(ms);
        ran.advance(clock);
    }
    for (bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused" : "running");
        kroDemoScene set(nullptr);
        if (paused)
            set.sceneClock().pause();
        set.setTime(0.75);
        EXPECT_EQ(set.autoViewAngle(), -22.5f);
        kroTestClock other;
        // The first frame after setTime comes at 4321 ms, and none of that may be added: the time
        // set is the one shown, running or paused.
        other.frameAt(4321);
        set.advance(other);
        EXPECT_EQ(set.sceneClock().time(), 0.75);
        EXPECT_QUAT_NEAR(poseOf(set).d_bend, poseOf(ran).d_bend, 0.0f);
        EXPECT_QUAT_NEAR(poseOf(set).d_turn, poseOf(ran).d_turn, 0.0f);
    }
    // A long time keeps the turn within one turn and exact there.
    d_scene.setTime(86400.0 + 0.5);
    // 86,400.5 s at −30 degrees a second is −2,592,015 degrees: 7200 whole turns and −15.
    EXPECT_EQ(d_scene.autoViewAngle(), -15.0f);
    d_scene.setViewAngle(10.0);
    d_scene.setTime(2.0);
    EXPECT_EQ(d_scene.viewAngle(), 10.0f) << "a view turned by hand stays";
    EXPECT_EQ(d_scene.autoViewAngle(), -60.0f);

    // Time 0, as --paused starts: an angle of -0 read "-0.0 deg" in the panel.
    kroDemoScene start(nullptr);
    // −30 times 0 is −0 in floating point, and −0 compares equal to 0, so the check needs signbit
    // rather than EXPECT_EQ.
    start.sceneClock().pause();
    start.setTime(0.0);
    kroTestClock clock0;
    start.advance(clock0);
    EXPECT_FALSE(std::signbit(start.viewAngle()));
}

TEST_F(DemoScene, WaveAmplitudeScalesTheBendAndAFrequencyChangeKeepsThePose) {
    EXPECT_EQ(d_scene.wave().d_amplitude, 90.0);
    EXPECT_EQ(d_scene.wave().d_frequency, 0.333);
    kroTestClock clock;
    clock.frameAt(0);
    d_scene.advance(clock);
    clock.frameAt(1200);
    d_scene.advance(clock);
    d_scene.setWaveAmplitude(45.0);
    // A new amplitude shows only at the next advance. Advancing to the time already reached, with
    // 0 elapsed, poses the bones again without moving wave or turn.
    d_scene.advance(d_scene.sceneClock().time(), 0.0f);
    EXPECT_QUAT_NEAR(poseOf(d_scene).d_bend, aboutY(bendAt(1.2) / 2.0), 2e-5f);

    const kroQuat before = poseOf(d_scene).d_bend;
    // At 1.2 s the wave has run 0.333 · 1.2 = 0.3996 of a period, a bend of about 26.5 degrees at
    // amplitude 45. At 1.5 waves a second the same time would be 1.8 periods and about −42.8
    // degrees, so the change of frequency has to shift the phase to make up for it.
    d_scene.setWaveFrequency(1.5);
    EXPECT_EQ(d_scene.wave().d_frequency, 1.5);
    d_scene.advance(d_scene.sceneClock().time(), 0.0f);
    EXPECT_QUAT_NEAR(poseOf(d_scene).d_bend, before, 2e-5f) << "no jump";
    // And on at the new frequency: a whole wave later, the same bend.
    d_scene.advance(d_scene.sceneClock().time() + 1.0 / 1.5, 0.0f);
    EXPECT_QUAT_NEAR(poseOf(d_scene).d_bend, before, 2e-5f);

    struct Case {
        double d_asked;
        double d_amplitude;
        double d_frequency;
    };
    // The value asked goes to both setters, and each clamps to its own limit. NaN, which fails
    // every comparison, must come out as 0.
    const Case clamps[] = {
        {-5.0, 0.0, 0.0},
        {1000.0, kroDemoScene::kMaxWaveAmplitude, kroDemoScene::kMaxWaveFrequency},
        {std::numeric_limits<double>::quiet_NaN(), 0.0, 0.0}};
    for (const Case& c : clamps) {
        d_scene.setWaveAmplitude(c.d_asked);
        d_scene.setWaveFrequency(c.d_asked);
        EXPECT_EQ(d_scene.wave().d_amplitude, c.d_amplitude) << c.d_asked;
        EXPECT_EQ(d_scene.wave().d_frequency, c.d_frequency) << c.d_asked;
    }
}

TEST_F(DemoScene, TurningByHandStopsTheAutomaticTurnAndResumingGoesOnFromTheHandsAngle) {
    d_scene.advance(0.0, 1.0f);
    EXPECT_EQ(d_scene.viewAngle(), -30.0f);
    // The hand starts from the angle in view: −30 and two steps of 5 give −20, while the automatic
    // angle waits at −30. Resuming copies the hand's angle over it, so half a second later the
    // view is at −35 and not at −45.
    d_scene.turnByHand(5.0);
    d_scene.turnByHand(5.0);
    EXPECT_FALSE(d_scene.autoRotate());
    EXPECT_EQ(d_scene.viewAngle(), -20.0f);
    EXPECT_EQ(d_scene.autoViewAngle(), -30.0f);
    d_scene.resumeAutoRotate();
    EXPECT_TRUE(d_scene.autoRotate());
    EXPECT_EQ(d_scene.autoViewAngle(), -20.0f);
    d_scene.advance(0.0, 0.5f);
    EXPECT_EQ(d_scene.viewAngle(), -35.0f);
    d_scene.setViewAngle(123.5);
    EXPECT_FALSE(d_scene.autoRotate());
    EXPECT_EQ(d_scene.viewAngle(), 123.5f);
}

TEST_F(DemoScene, TheViewAngleStaysFiniteAndWithinOneTurnWhateverItIsGiven) {
    struct Case {
        double d_degrees;
        float d_angle; // from 40 degrees
    };
    // The angle is brought within a turn while still a double. 1e39 lies beyond the largest float,
    // about 3.4e38, and would be infinite if converted first. What is not finite leaves the 40 set
    // before it.
    const Case cases[] = {
        {359.5, 359.5f},
        {-359.5, -359.5f},
        {725.0, 5.0f},
        {-725.0, -5.0f},
        // The double nearest 1e39 is 352 degrees more than a whole number of turns.
        {1e39, 352.0f},
        {std::numeric_limits<double>::infinity(), 40.0f},
        {-std::numeric_limits<double>::infinity(), 40.0f},
        {std::numeric_limits<double>::quiet_NaN(), 40.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d_degrees);
        d_scene.setViewAngle(40.0);
        d_scene.setViewAngle(c.d_degrees);
        EXPECT_EQ(d_scene.viewAngle(), c.d_angle);
        EXPECT_FALSE(d_scene.autoRotate());
    }
    // The keys then turn the view from there, by whole steps.
    d_scene.setViewAngle(1e39);
    d_scene.turnByHand(-5.0);
    EXPECT_EQ(d_scene.viewAngle(), 347.0f);
}

TEST_F(DemoScene, SelectingAPresetCarriesTheDisplayFlagsOverAndKeepsItsShape) {
    for (int i = 0; i < kroPresetCount; ++i) {
        SCOPED_TRACE("preset " + std::to_string(i + 1));
        // Comes from the following preset, and the modulus lets the last one come from the first,
        // so each choice is a real change of preset.
        const int before = (i + 1) % kroPresetCount;
        d_scene.selectPreset(before);
        const bool textured = i % 2 == 0;
        d_scene.shown().setTextured(textured);
        d_scene.shown().setShowWireframe(!textured);
        d_scene.shown().setShowBonesAsLines(true);
        // The preset about to be chosen is given the opposite of the flag to be carried, so a
        // selection that copied nothing would leave it false and fail.
        d_scene.preset(i).setShowBonesAsLines(false);

        d_scene.selectPreset(i);
        EXPECT_EQ(d_scene.shownIndex(), i);
        EXPECT_EQ(d_scene.shown().getTextured(), textured);
        EXPECT_EQ(d_scene.shown().getShowWireframe(), !textured);
        EXPECT_TRUE(d_scene.shown().getShowBonesAsLines());
        expectRowShape(d_scene.shown(), kroPresets[i]);
    }
}

TEST_F(DemoScene, ShapeValuesAreSetAndSteppedInDoubleOnTheShownPresetAndClampedByIt) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    struct Case {
        const char* d_name;
        kroShapeValue d_which;
        bool d_step; // stepShapeValue, else setShapeValue
        double d_value;
        // In the order of kroShapeValue, as the loop below turns the index into the enumerator.
        float d_after[4]; // from (0.02, 20, 0.5, 0.5)
    };
    const Case cases[] = {
        // Summed in float, 0.02f + 0.1f would round up to 0.12000000476837158f.
        {"radius step", kroBaseRadius, true, 0.1, {0.11999999731779099f, 20.0f, 0.5f, 0.5f}},
        {"radius below 0", kroBaseRadius, true, -0.1, {0.0f, 20.0f, 0.5f, 0.5f}},
        {"radius set", kroBaseRadius, false, 2.5, {2.5f, 20.0f, 0.5f, 0.5f}},
        {"length step", kroLength, true, -1.0, {0.02f, 19.0f, 0.5f, 0.5f}},
        {"length below 0", kroLength, false, -3.0, {0.02f, 0.0f, 0.5f, 0.5f}},
        {"length ratio step", kroBoneLengthRatio, true, 0.1, {0.02f, 20.0f, 0.6f, 0.5f}},
        {"length ratio above 1", kroBoneLengthRatio, false, 1.5, {0.02f, 20.0f, 1.0f, 0.5f}},
        {"length ratio below 0", kroBoneLengthRatio, false, -0.2, {0.02f, 20.0f, 0.0f, 0.5f}},
        {"radius ratio step", kroBoneRadiusRatio, true, -0.1, {0.02f, 20.0f, 0.5f, 0.4f}},
        {"radius ratio above 1", kroBoneRadiusRatio, true, 0.6, {0.02f, 20.0f, 0.5f, 1.0f}},
        // What is not finite is refused, the value before kept: an infinite length or radius
        // blanked the scene for good, as no step brings infinity back.
        {"radius ratio NaN", kroBoneRadiusRatio, false, kNaN, {0.02f, 20.0f, 0.5f, 0.5f}},
        {"radius infinite", kroBaseRadius, false, kInfinity, {0.02f, 20.0f, 0.5f, 0.5f}},
        {"length -infinite", kroLength, false, -kInfinity, {0.02f, 20.0f, 0.5f, 0.5f}},
        {"length ratio NaN", kroBoneLengthRatio, true, kNaN, {0.02f, 20.0f, 0.5f, 0.5f}},
        // A finite value beyond float (1e39 typed in) stops at the maximum.
        {"radius beyond float", kroBaseRadius, false, 1e39, {100.0f, 20.0f, 0.5f, 0.5f}},
        {"length beyond float", kroLength, false, 1e39, {0.02f, 1000.0f, 0.5f, 0.5f}},
        {"radius at its maximum", kroBaseRadius, false, 100.0, {100.0f, 20.0f, 0.5f, 0.5f}},
        {"length above its maximum", kroLength, true, 990.5, {0.02f, 1000.0f, 0.5f, 0.5f}},
        {"length at its maximum", kroLength, false, 1000.0, {0.02f, 1000.0f, 0.5f, 0.5f}},
    };
    d_scene.selectPreset(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d_name);
        // Puts the start back before each case, so no result depends on the one before. Length
        // then steps from 20: 990.5 more would be 1010.5 and stops at 1000.
        d_scene.setShape(0.02, 20.0, 0.5, 0.5);
        if (c.d_step)
            d_scene.stepShapeValue(c.d_which, c.d_value);
        else
            d_scene.setShapeValue(c.d_which, c.d_value);
        expectShape(d_scene.shown(), c.d_after);
        for (int i = 0; i < kroShapeValueCount; ++i)
            EXPECT_EQ(d_scene.shapeValue(static_cast<kroShapeValue>(i)), c.d_after[i]);
        // The rest shape follows: the first vertex lies on the base ring, at the base radius.
        EXPECT_EQ(d_scene.shown().getVertex(0)->d_position.x(), c.d_after[0]);
    }
    for (int preset : {0, 1, 3, 4})
        expectRowShape(d_scene.preset(preset), kroPresets[preset]);
}

TEST_F(DemoScene, TogglesFlipOneFlagOfTheShownPresetOnly) {
    struct Case {
        const char* d_name;
        // A pointer to the member function that flips the flag, paired with a getter. The getters
        // are lambdas without captures, which convert to plain function pointers.
        void (kroDemoScene::*d_toggle)();
        bool (*d_get)(const kroTentacle&);
    };
    const Case cases[] = {
        {"texture", &kroDemoScene::toggleTextured,
         [](const kroTentacle& t) { return t.getTextured(); }},
        {"bone lines", &kroDemoScene::toggleBonesAsLines,
         [](const kroTentacle& t) { return t.getShowBonesAsLines(); }},
        {"wire frame", &kroDemoScene::toggleWireframe,
         [](const kroTentacle& t) { return t.getShowWireframe(); }},
    };
    d_scene.selectPreset(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d_name);
        // One value serves all three presets, as their flags agree at this point. The second
        // toggle at the end of the loop restores that for the next case.
        const bool before = c.d_get(d_scene.shown());
        (d_scene.*c.d_toggle)();
        EXPECT_EQ(c.d_get(d_scene.shown()), !before);
        EXPECT_EQ(c.d_get(d_scene.preset(0)), before);
        EXPECT_EQ(c.d_get(d_scene.preset(2)), before);
        (d_scene.*c.d_toggle)();
        EXPECT_EQ(c.d_get(d_scene.shown()), before);
    }
}

TEST_F(DemoScene, WeightViewCyclesThroughEveryBoneAndTheViewsTravelWithTheUser) {
    d_scene.selectPreset(1); // two bones
    // With two bones the cycle is off, all bones, bone 0, bone 1 and off again; the fifth step
    // shows that it starts over.
    const int expected[] = {kroBoneSystem::kWeightsOfAllBones, 0, 1, kroBoneSystem::kWeightsOff,
                            kroBoneSystem::kWeightsOfAllBones};
    for (int view : expected) {
        d_scene.cycleWeightView();
        EXPECT_EQ(d_scene.shown().getWeightView(), view);
    }
    d_scene.toggleNormals();
    d_scene.toggleBoneAxes();
    d_scene.selectPreset(4);
    EXPECT_EQ(d_scene.shown().getWeightView(), kroBoneSystem::kWeightsOfAllBones);
    EXPECT_TRUE(d_scene.shown().getShowNormals());
    EXPECT_TRUE(d_scene.shown().getShowBoneAxes());
    EXPECT_FALSE(d_scene.preset(1).getShowNormals() && d_scene.preset(0).getShowNormals());

    // A bone the next preset has not shows its last.
    d_scene.setWeightView(12);
    EXPECT_EQ(d_scene.shown().getWeightView(), 12);
    d_scene.selectPreset(1);
    EXPECT_EQ(d_scene.shown().getWeightView(), 1);
    // The scene lowers 7 to the last bone before passing it on: the tentacle's own setWeightView
    // ends the program for a bone it does not have.
    d_scene.setWeightView(7);
    EXPECT_EQ(d_scene.shown().getWeightView(), 1);
    d_scene.toggleNormals();
    d_scene.toggleBoneAxes();
    EXPECT_FALSE(d_scene.shown().getShowNormals());
    EXPECT_FALSE(d_scene.shown().getShowBoneAxes());
}

TEST_F(DemoScene, APresetOutsideTheTableAndAShownTentacleNotOfTheSceneAreErrors) {
    // EXPECT_DEATH runs its statement in a child process and matches the text against what that
    // prints to stderr, so d_scene is still usable in the lines after.
    EXPECT_DEATH(d_scene.selectPreset(-1), "index >= 0");
    EXPECT_DEATH(d_scene.selectPreset(kroPresetCount), "index < presetCount");
    EXPECT_DEATH(d_scene.preset(kroPresetCount), "index < presetCount");
    kroBoneSystem* pShown = nullptr;
    bool autoRotate = true;
    float viewAngle = 0.0f;
    float autoViewAngle = 0.0f;
    kroDemoScene scene(nullptr, kroDemoView{&pShown, &autoRotate, &viewAngle, &autoViewAngle});
    // A preset of the same shape but of another scene. Presets are told apart by address, so it
    // matches none of this scene's, and asking for the index is an error rather than 0.
    pShown = &d_scene.preset(0);
    EXPECT_DEATH(scene.shownIndex(), "one of the scene's presets");
    EXPECT_DEATH(
        kroDemoScene(nullptr, kroDemoView{nullptr, &autoRotate, &viewAngle, &autoViewAngle}),
        "d_ppShown");
}
} // namespace
