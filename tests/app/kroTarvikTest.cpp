// The demo's callbacks driven in-process: the globals after a frame or a key, and the GL state a
// frame leaves behind.

#include "app/Tarvik.h"

#include "app/kroCommandLine.h"
#include "app/kroDemoInput.h"
#include "app/kroDemoRun.h"
#include "app/kroMeterReadings.h"
#include "app/kroPanel.h"
#include "demo/kroPreset.h"
#include "tests/support/kroGLTestContext.h"
#include "tests/support/kroTestMath.h"

#include <GL/freeglut.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
constexpr double kPi = 3.14159265358979323846;

// The pointer refers to the preset inside the scene, so a change made through it is seen by the
// callbacks. demoScene() is dereferenced unchecked, so the fixture must have created the scene
// first.
kroTentacle* preset(int index) {
    return &demoScene()->preset(index);
}

// The values come in the order setParameters takes them. The checks are non-fatal, so one call
// reports several wrong values at once, and they allow the few units in the last place that a
// float step such as 0.5 - 0.1 can cost.
void expectShape(const kroTentacle& tentacle, float baseRadius, float length, float boneLengthRatio,
                 float boneRadiusRatio) {
    EXPECT_FLOAT_EQ(tentacle.baseRadius(), baseRadius);
    EXPECT_FLOAT_EQ(tentacle.length(), length);
    EXPECT_FLOAT_EQ(tentacle.boneLengthRatio(), boneLengthRatio);
    EXPECT_FLOAT_EQ(tentacle.boneRadiusRatio(), boneRadiusRatio);
}

// The demo clock's milliseconds while a scene test runs: the test moves them on.
int s_nowMS = 0;
// A plain function, because restartDemoClock takes it by name and it has no object to carry the
// time. That is why the milliseconds live in a file-level variable.
int testNow() {
    return s_nowMS;
}

using TarvikGL = kroGLTest;

// init() is run in a window of its own: enables and light settings belong to a GL context, so the
// window the other tests draw in keeps its state.
TEST_F(TarvikGL, InitSetsTheFixedStateAndUninitKeepsIt) {
    const int testWindow = glutGetWindow();
    const int window = glutCreateWindow("init");
    // glutCreateWindow has made the new window current, so init() and the queries below act on its
    // context.
    init();
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    GLint cullFace = 0;
    glGetIntegerv(GL_CULL_FACE_MODE, &cullFace);
    EXPECT_EQ(cullFace, GL_BACK);
    for (GLenum capability : {GL_LIGHTING, GL_LIGHT0, GL_DEPTH_TEST, GL_COLOR_MATERIAL})
        EXPECT_TRUE(glIsEnabled(capability)) << "capability " << capability;
    // These must be off after init(): texturing left on, for example, would colour geometry that
    // is meant to be plain.
    for (GLenum capability : {GL_TEXTURE_2D, GL_BLEND, GL_LIGHT1})
        EXPECT_FALSE(glIsEnabled(capability)) << "capability " << capability;
    // Lighting is still on after uninit(), so the call does not undo what init() set.
    uninit();
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    glutDestroyWindow(window);
    // Destroying the current window leaves GLUT without one, so the remembered window has to be
    // made current again before more GL calls follow.
    glutSetWindow(testWindow);
}

TEST_F(TarvikGL, ReshapeFitsAFiftyDegreePerspectiveAndLeavesTheModelViewCurrent) {
    struct Case {
        int d_width;
        int d_height;
        double d_aspect;
    };
    // A height of 0 gives an empty viewport but never a division by zero.
    const Case cases[] = {{640, 480, 640.0 / 480.0}, {200, 400, 0.5}, {300, 0, 300.0}};
    // The scale of a perspective matrix is the cotangent of half the field of view: half of 50
    // degrees is 25, which gives about 2.1445.
    const double focal = 1.0 / std::tan(25.0 * kPi / 180.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.d_width) + " by " + std::to_string(c.d_height));
        // The projection stack is made current on purpose: the check for GL_MODELVIEW below then
        // passes only if reshapeFunc switches the mode itself.
        glMatrixMode(GL_PROJECTION);
        reshapeFunc(c.d_width, c.d_height);
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[2], c.d_width);
        EXPECT_EQ(viewport[3], c.d_height);
        GLint mode = 0;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        EXPECT_EQ(mode, GL_MODELVIEW);
        GLfloat m[16];
        glGetFloatv(GL_PROJECTION_MATRIX, m);
        // The horizontal scale is the vertical one divided by the aspect. At 200 by 400 that is
        // 2.1445 / 0.5, about 4.289. At 300 by 0 the expected aspect is 300, as if the height were
        // 1.
        EXPECT_NEAR(m[0], focal / c.d_aspect, 1e-4);
        EXPECT_NEAR(m[5], focal, 1e-4);
        // With the near plane at 1 and the far plane at 1000, the depth terms are -(1000 + 1) /
        // (1000 - 1) here and -2 * 1000 * 1 / (1000 - 1) in element 14.
        EXPECT_NEAR(m[10], -1001.0 / 999.0, 1e-5);
        EXPECT_NEAR(m[14], -2000.0 / 999.0, 1e-5);
    }
    // The last case left a viewport of height 0, in which nothing would be rasterised.
    glViewport(0, 0, kroGLTestContext::kWidth, kroGLTestContext::kHeight);
}

// The scene as the first frame creates it, from the texture the build puts beside the program,
// set back to the presets' own values before every test, on a demo clock that stands at 0 until
// the test moves it (pass).
class TarvikScene : public kroGLTest {
protected:
    void SetUp() override {
        kroGLTest::SetUp();
        s_nowMS = 0;
        restartDemoClock(testNow);
        if (d_pBoneSystem == nullptr) {
            path = std::string(TARVIK_EXECUTABLE);
            ASSERT_TRUE(createScene()) << "no texture beside " << path;
        }
        for (int i = 0; i < kroPresetCount; ++i) {
            const kroPreset& row = kroPresets[i];
            preset(i)->setParameters(row.d_baseRadius, row.d_length, row.d_boneLengthRatio,
                                     row.d_boneRadiusRatio);
            preset(i)->setTextured(true);
            preset(i)->setShowWireframe(false);
            preset(i)->setShowBonesAsLines(false);
            for (int bone = 0; bone < preset(i)->countBones(); ++bone)
                preset(i)->getBone(bone)->d_rotation.reset();
        }
        for (int i = 0; i < kroPresetCount; ++i) {
            preset(i)->setWeightView(kroBoneSystem::kWeightsOff);
            preset(i)->setShowNormals(false);
            preset(i)->setShowBoneAxes(false);
        }
        for (int i = 0; i < kroPresetCount; ++i)
            preset(i)->setSkinMethod(kroSkinMethod::kLinearBlend);
        demoScene()->setCompare(false);
        demoScene()->sceneClock() = kroSceneClock();
        demoScene()->setWave(kroWave());
        demoInput().unframe();
        d_pBoneSystem = d_pTentacle1;
        d_autoRotate = true;
        d_viewAngle = 0.0f;
        d_autoViewAngle = 0.0f;
        reshapeFunc(kroGLTestContext::kWidth, kroGLTestContext::kHeight);
    }

    void TearDown() override {
        // Takes testNow off the demo clock before the base class tears down, the reverse of the
        // order in SetUp.
        restartDemoClock(nullptr);
        kroGLTest::TearDown();
    }

    // Lets milliseconds of demo time pass.
    static void pass(int milliseconds) { s_nowMS += milliseconds; }
};

TEST_F(TarvikScene, CreatesEveryPresetAndShowsTheFirst) {
    EXPECT_EQ(d_pBoneSystem, d_pTentacle1);
    EXPECT_NE(d_pTexture, nullptr);
    ASSERT_NE(demoScene(), nullptr);
    ASSERT_EQ(demoScene()->presetCount(), kroPresetCount);
    EXPECT_EQ(demoScene()->shownIndex(), 0);
    // The five global pointers must be the scene's own presets, not copies: keys act through the
    // globals and the scene is asked by index.
    kroTentacle* const globals[] = {d_pTentacle1, d_pTentacle2, d_pTentacle3, d_pTentacle4,
                                    d_pTentacle5};
    for (int i = 0; i < kroPresetCount; ++i) {
        SCOPED_TRACE("preset " + std::to_string(i + 1));
        // The table of presets is free to grow past the five globals; rows beyond them are checked
        // for their counts and distinctness alone.
        if (i < 5) {
            EXPECT_EQ(globals[i], preset(i));
        }
        EXPECT_EQ(preset(i)->countBones(), kroPresets[i].d_numBones);
        EXPECT_EQ(preset(i)->countVertices(), kroPresets[i].vertexCount());
        // Comparing with the earlier presets is enough to cover each pair once, so no two indices
        // share a tentacle.
        for (int j = 0; j < i; ++j)
            EXPECT_NE(preset(i), preset(j));
    }
}

TEST_F(TarvikScene, CreateSceneWithoutTheTextureFailsAndCreatesNothing) {
    const std::string programPath = path;
    // Kept to prove that a failed createScene() leaves the existing scene in place rather than
    // clearing or replacing it.
    kroTentacle* const pShown = d_pTentacle1;
    kroTextureObject* const pTexture = d_pTexture;
    // The build puts no texture beside the test program, the second place looked at.
    const std::string beside = std::string(TARVIK_TEST_BINARY_DIR) + "/tentacle.tga";
    // Then the installed data directory beside the test program's, where there is none either.
    const std::string binaryDirectory = TARVIK_TEST_BINARY_DIR;
    // Cuts the last component off the binary directory but keeps the slash: "/b/tests" would give
    // "/b/share/tarvik/tentacle.tga".
    const std::string installed =
        binaryDirectory.substr(0, binaryDirectory.rfind('/') + 1) + "share/tarvik/tentacle.tga";
    // Fatal preconditions: a texture lying in either fallback place would let createScene()
    // succeed, and the failures expected below would mean nothing.
    ASSERT_NE(access(installed.c_str(), F_OK), 0) << installed;
    ASSERT_NE(access(beside.c_str(), F_OK), 0) << beside;
    // The second path has a component of 5000 characters, longer than Linux accepts. Opening it
    // must fail like the first, and the message must still carry the whole name, uncut.
    for (const std::string& missing :
         {std::string("/nonexistent/tarvik"), "/" + std::string(5000, 'n') + "/tarvik"}) {
        path = missing;
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(createScene());
        const std::string error = ::testing::internal::GetCapturedStderr();
        // The place looked at first is the directory of path with the texture's name in it, so
        // "/nonexistent/tarvik" gives "/nonexistent/tentacle.tga".
        const std::string first = missing.substr(0, missing.rfind('/') + 1) + "tentacle.tga";
        EXPECT_NE(error.find(first), std::string::npos) << error;
        EXPECT_NE(error.find(beside), std::string::npos) << error;
        EXPECT_NE(error.find(installed), std::string::npos) << error;
        EXPECT_EQ(d_pTentacle1, pShown);
        EXPECT_EQ(d_pTexture, pTexture);
        EXPECT_EQ(d_pBoneSystem, pShown);
    }
    // Without this, the later tests would keep the last missing path, because SetUp sets path only
    // when it creates the scene.
    path = programPath;
}

TEST_F(TarvikScene, FrameBendsEveryBoneButTheFirstOfTheShownTentacleWithTheClocksWave) {
    // A rotation the wave would not produce, compared below with tolerance 0, so that even a
    // rewrite of the first bone with a nearly equal value is noticed.
    const kroQuat firstBone(30.0f, 1.0f, 0.0f, 0.0f);
    d_pTentacle1->getBone(0)->d_rotation = firstBone;
    // Milliseconds since the clock's start; after 12 and 20 days a float sum of the clock's whole
    // and fractional seconds would miss the fraction.
    for (int ms : {1234, 12 * 86400000 + 31, 20 * 86400000 + 62}) {
        SCOPED_TRACE("at " + std::to_string(ms) + " ms");
        // The time is set outright instead of moved on by pass(). The largest value, 1728000062,
        // still fits an int, whose limit comes a little before 25 days.
        s_nowMS = ms;
        drawFrame();

        // The bend is 90 degrees times a sine of 0.333 Hz; dividing by 360 instead of 180 gives
        // the half angle a quaternion needs. At 1.234 s the sine is about 0.531, so the bend is
        // about 47.8 degrees and half of it about 23.9.
        const double half = std::sin(2.0 * kPi * 0.333 * (ms / 1000.0)) * 90.0 * kPi / 360.0;
        const kroQuat wave = quatFromComponents(static_cast<float>(std::cos(half)), 0.0f,
                                                static_cast<float>(std::sin(half)), 0.0f);
        EXPECT_QUAT_NEAR(d_pTentacle1->getBone(0)->d_rotation, firstBone, 0.0f);
        // The bones share one local rotation, so the bend adds up along the chain. The small
        // tolerance covers rounding to float but not a clock that has lost its milliseconds.
        for (int i = 1; i < d_pTentacle1->countBones(); ++i)
            EXPECT_QUAT_NEAR(d_pTentacle1->getBone(i)->d_rotation, wave, 2e-5f) << "bone " << i;
    }
    for (int i = 0; i < d_pTentacle2->countBones(); ++i)
        EXPECT_QUAT_NEAR(d_pTentacle2->getBone(i)->d_rotation, kroQuat(), 0.0f)
            << "a preset not shown keeps its bones";
}

TEST_F(TarvikScene, FrameStandsTheTentacleUpAndTurnsItByTheViewAngle) {
    // With the automatic turn on, drawFrame() would replace the angles set below by its own.
    d_autoRotate = false;
    for (float viewAngle : {0.0f, 40.0f, -135.0f}) {
        d_viewAngle = viewAngle;
        drawFrame();
        // (−90° about x) then (viewAngle about y): qy ⊗ qx.
        const double cx = std::cos(-45.0 * kPi / 180.0), sx = std::sin(-45.0 * kPi / 180.0);
        const double cy = std::cos(viewAngle * kPi / 360.0), sy = std::sin(viewAngle * kPi / 360.0);
        // Multiplying (cy, 0, sy, 0) by (cx, sx, 0, 0) gives these four components in the order w,
        // x, y, z. At view angle 0 they are about (0.707, -0.707, 0, 0), the quarter turn that
        // stands the tentacle up.
        const kroQuat expected =
            quatFromComponents(static_cast<float>(cy * cx), static_cast<float>(cy * sx),
                               static_cast<float>(sy * cx), static_cast<float>(-sy * sx));
        EXPECT_ROTATION_NEAR(d_pTentacle1->rot(), expected, kFloatTolerance)
            << "view angle " << viewAngle;
        EXPECT_EQ(d_pTentacle1->x(), 0.0f);
        EXPECT_EQ(d_pTentacle1->y(), 0.0f);
        EXPECT_EQ(d_pTentacle1->z(), 0.0f);
    }
}

TEST_F(TarvikScene, FramePutsTheCameraOnItsCircleLookingAtTheTarget) {
    drawFrame();
    // The camera stands at 135 degrees on a circle of radius 20, so x is about 14.142 and z about
    // -14.142.
    EXPECT_NEAR(d_camera.x(), 20.0 * std::sin(0.75 * kPi), 1e-4);
    EXPECT_EQ(d_camera.y(), 0.0f);
    EXPECT_NEAR(d_camera.z(), 20.0 * std::cos(0.75 * kPi), 1e-4);
    // The view transform R · T(−position) carries the target onto the view's −z axis.
    kroQuat view = d_camera.rot();
    // The target is at (0, 8, 0) and the camera at height 0, so the difference has the camera's x
    // and z negated and 8 for y. Its length is the root of 400 + 64, about 21.54.
    const kroPoint3D towardTarget(-d_camera.x(), 8.0f, -d_camera.z());
    const float distance =
        std::sqrt(d_camera.x() * d_camera.x() + 64.0f + d_camera.z() * d_camera.z());
    EXPECT_VEC_NEAR(view.rotatePoint(towardTarget, true), kroPoint3D(0.0f, 0.0f, -distance), 1e-4f);
}

TEST_F(TarvikScene, FrameLeavesTheStateTheNextFrameExpects) {
    GLfloat projection[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    // Wireframe and bone lines are switched on so that the frame passes through more state
    // changes, among them the polygon mode, that it has to undo.
    d_pTentacle1->setShowWireframe(true);
    d_pTentacle1->setShowBonesAsLines(true);
    drawFrame();

    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    GLfloat matrix[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, matrix);
    // The model-view matrix must be exactly the identity. Its diagonal lies at elements 0, 5, 10
    // and 15, the multiples of 5.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(matrix[i], i % 5 == 0 ? 1.0f : 0.0f) << "model-view element " << i;
    // The projection is set by reshapeFunc and not by a frame, so a frame that altered it would
    // spoil the following ones until the next resize.
    glGetFloatv(GL_PROJECTION_MATRIX, matrix);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(matrix[i], projection[i]) << "projection element " << i;
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_VEC_NEAR(kroPoint3D(colour), kroPoint3D(1.0f, 1.0f, 1.0f, 1.0f), 0.0f);
    GLint polygonMode[2];
    glGetIntegerv(GL_POLYGON_MODE, polygonMode);
    EXPECT_EQ(polygonMode[0], GL_FILL);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, colour);
    EXPECT_VEC_NEAR(kroPoint3D(colour), kroPoint3D(0.3f, 0.3f, 0.3f, 0.0f), 0.0f);

    // GL keeps the light's position in eye coordinates: the world's +x seen by the camera.
    GLfloat light[4];
    glGetLightfv(GL_LIGHT0, GL_POSITION, light);
    kroQuat view = d_camera.rot();
    kroPoint3D direction = view.rotatePoint(kroPoint3D(1.0f, 0.0f, 0.0f), true);
    // A directional light has w = 0, and GL returns it that way, so w is cleared before the four
    // components are compared.
    direction.d_w = 0.0f;
    EXPECT_VEC_NEAR(kroPoint3D(light), direction, kFloatTolerance);
    glGetLightfv(GL_LIGHT0, GL_AMBIENT, light);
    EXPECT_VEC_NEAR(kroPoint3D(light), kroPoint3D(0.025f, 0.025f, 0.025f, 0.0f), 0.0f);
}

TEST_F(TarvikScene, FrameShowsTheTentacleOnTheGreyBackground) {
    drawFrame();
    const std::vector<GLubyte> pixels = kroGLTestContext::readBackBuffer();
    // The buffer holds three bytes a pixel in rows of 256, the lowest row first. Pixel (250, 5)
    // starts at byte (5 * 256 + 250) * 3 = 4590.
    const auto at = [&pixels](int x, int y) {
        return &pixels[static_cast<size_t>(y * 256 + x) * 3];
    };
    // The clear colour 0.3 becomes 0.3 * 255 = 76.5, which may be stored as 76 or 77; the
    // tolerance of 1 admits both.
    for (int channel = 0; channel < 3; ++channel) {
        EXPECT_NEAR(at(250, 250)[channel], 77, 1);
        EXPECT_NEAR(at(250, 5)[channel], 77, 1);
    }
    // The unbent first bone rises from the middle of the window's lower edge.
    const GLubyte* pBase = at(128, 30);
    // One channel that differs from the background by more than 1 is enough, so the check does not
    // depend on the texture's colours.
    EXPECT_FALSE(std::abs(pBase[0] - 77) <= 1 && std::abs(pBase[1] - 77) <= 1 &&
                 std::abs(pBase[2] - 77) <= 1);
}

TEST_F(TarvikScene, AutomaticRotationTurnsThirtyDegreesASecondUntilTheViewIsTurnedByHand) {
    drawFrame();
    EXPECT_EQ(d_autoViewAngle, 0.0f) << "the first frame has no time before it";
    pass(60);
    drawFrame();
    // 60 ms at 30 degrees a second are 1.8 degrees, and the automatic turn runs towards negative
    // angles.
    EXPECT_NEAR(d_autoViewAngle, -1.8f, 1e-5);
    EXPECT_EQ(d_viewAngle, d_autoViewAngle);

    keyboardFunc(']', 0, 0);
    // The key takes 5 degrees from -1.8 and stops the automatic turn, which is why the next 30 ms
    // change neither angle.
    EXPECT_NEAR(d_viewAngle, -6.8f, 1e-5);
    pass(30);
    drawFrame();
    EXPECT_NEAR(d_viewAngle, -6.8f, 1e-5);
    EXPECT_NEAR(d_autoViewAngle, -1.8f, 1e-5);

    // Resuming continues from the angle reached by hand, without a jump.
    keyboardFunc('\\', 0, 0);
    pass(30);
    drawFrame();
    // The backslash key copies the angle reached by hand, -6.8, into the automatic angle; 30 ms
    // then take off another 0.9.
    EXPECT_NEAR(d_viewAngle, -7.7f, 1e-5);
    EXPECT_EQ(d_autoViewAngle, d_viewAngle);
}

TEST_F(TarvikScene, AutomaticRotationKeepsItsSpeedAfterDaysOfRunning) {
    // Three days in frames an hour apart, then a second of frames a millisecond apart.
    for (int hour = 0; hour <= 72; ++hour) {
        // The first pass adds nothing because a first frame has no earlier one to measure from.
        // Each later hour turns 108000 degrees, exactly 300 turns.
        pass(hour == 0 ? 0 : 3600000);
        drawFrame();
    }
    EXPECT_LE(std::fabs(d_autoViewAngle), 360.0f) << "kept within a turn";
    const float before = d_viewAngle;
    // A thousand steps of 0.03 degrees: if the angle or the time had grown large in a float, these
    // small steps would be rounded and the sum would drift from 30.
    for (int ms = 0; ms < 1000; ++ms) {
        pass(1);
        drawFrame();
    }
    double turned = std::fmod(d_viewAngle - before, 360.0);
    // The angle may have wrapped within the second, so the difference is folded into -180 to 180.
    // Going from -350 to -20 gives 330, which becomes -30.
    turned += turned > 180.0 ? -360.0 : turned <= -180.0 ? 360.0 : 0.0;
    EXPECT_NEAR(turned, -30.0, 0.01);
}

TEST_F(TarvikScene, ParameterKeysStepOneValueOfTheShownTentacleInEitherCase) {
    struct Case {
        unsigned char d_key;
        int d_parameter; // base radius, length, bone length ratio, bone radius ratio
        double d_step;
    };
    const Case cases[] = {{'a', 0, 0.1}, {'A', 0, 0.1}, {'z', 0, -0.1}, {'Z', 0, -0.1},
                          {'s', 1, 1.0}, {'S', 1, 1.0}, {'x', 1, -1.0}, {'X', 1, -1.0},
                          {'d', 2, 0.1}, {'D', 2, 0.1}, {'c', 2, -0.1}, {'C', 2, -0.1},
                          {'f', 3, 0.1}, {'F', 3, 0.1}, {'v', 3, -0.1}, {'V', 3, -0.1}};
    // Preset 3's ratios (0.5 and 1) leave room below; its radius ratio clamps at 1 above.
    d_pBoneSystem = d_pTentacle3;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("key ") + static_cast<char>(c.d_key));
        // The shape is set anew for each key, so steps do not add up and each key is judged alone.
        d_pTentacle3->setParameters(2.0f, 20.0f, 0.5f, 0.5f);
        keyboardFunc(c.d_key, 0, 0);
        float expected[4] = {2.0f, 20.0f, 0.5f, 0.5f};
        // The step is added in double and rounded once to float, which can differ from a float
        // addition in the last bit; expectShape tolerates that.
        expected[c.d_parameter] = static_cast<float>(expected[c.d_parameter] + c.d_step);
        expectShape(*d_pTentacle3, expected[0], expected[1], expected[2], expected[3]);
        // The rest shape follows: the first vertex lies on the base ring, at the base radius.
        EXPECT_FLOAT_EQ(d_pTentacle3->getVertex(0)->d_position.x(), expected[0]);
        // Preset 1 is not shown here and must keep its own row's values, so the key went through
        // d_pBoneSystem alone.
        expectShape(*d_pTentacle1, 1.0f, 20.0f, 0.7f, 0.6f);
    }
}

TEST_F(TarvikScene, ParameterKeysAreClampedByTheTentacle) {
    struct Case {
        float d_before[4];
        unsigned char d_key;
        float d_after[4];
    };
    // Radius and length stop at 0 below, the ratios at 0 and at 1. A step that would cross a bound
    // lands on it instead of being dropped: 0.05 - 0.1 gives 0, not 0.05.
    const Case cases[] = {
        {{0.05f, 20.0f, 0.5f, 0.5f}, 'z', {0.0f, 20.0f, 0.5f, 0.5f}},
        {{1.0f, 0.5f, 0.5f, 0.5f}, 'x', {1.0f, 0.0f, 0.5f, 0.5f}},
        {{1.0f, 20.0f, 1.0f, 0.5f}, 'd', {1.0f, 20.0f, 1.0f, 0.5f}},
        {{1.0f, 20.0f, 0.05f, 0.5f}, 'c', {1.0f, 20.0f, 0.0f, 0.5f}},
        {{1.0f, 20.0f, 0.5f, 1.0f}, 'f', {1.0f, 20.0f, 0.5f, 1.0f}},
        {{1.0f, 20.0f, 0.5f, 0.0f}, 'v', {1.0f, 20.0f, 0.5f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("key ") + static_cast<char>(c.d_key));
        d_pTentacle1->setParameters(c.d_before[0], c.d_before[1], c.d_before[2], c.d_before[3]);
        keyboardFunc(c.d_key, 0, 0);
        expectShape(*d_pTentacle1, c.d_after[0], c.d_after[1], c.d_after[2], c.d_after[3]);
    }
}

TEST_F(TarvikScene, ToggleKeysFlipOneFlagOfTheShownTentacleInEitherCase) {
    struct Case {
        unsigned char d_lower;
        unsigned char d_upper;
        // A plain function pointer suffices because the lambdas below capture nothing.
        bool (*d_get)(const kroTentacle&);
    };
    const Case cases[] = {
        {'t', 'T', [](const kroTentacle& t) { return t.getTextured(); }},
        {'b', 'B', [](const kroTentacle& t) { return t.getShowBonesAsLines(); }},
        {'w', 'W', [](const kroTentacle& t) { return t.getShowWireframe(); }},
    };
    d_pBoneSystem = d_pTentacle2;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("key ") + static_cast<char>(c.d_lower));
        const bool before = c.d_get(*d_pTentacle2);
        keyboardFunc(c.d_lower, 0, 0);
        EXPECT_EQ(c.d_get(*d_pTentacle2), !before);
        // SetUp gives the presets equal flags, so presets 1 and 3 must still agree after the key
        // has changed preset 2.
        EXPECT_EQ(c.d_get(*d_pTentacle1), c.d_get(*d_pTentacle3)) << "other presets untouched";
        // The second press, in the other case, undoes the first, so both spellings are tested and
        // the flag ends as it began.
        keyboardFunc(c.d_upper, 0, 0);
        EXPECT_EQ(c.d_get(*d_pTentacle2), before);
    }
}

TEST_F(TarvikScene, NumberKeysShowAPresetWithTheDisplayFlagsOfTheOneShownBefore) {
    for (int i = 0; i < kroPresetCount; ++i) {
        const unsigned char key = static_cast<unsigned char>('1' + i);
        SCOPED_TRACE(std::string("key ") + static_cast<char>(key));
        // Flags set on the shown preset; the chosen one had other flags of its own.
        kroTentacle* pShown = preset((i + 1) % kroPresetCount);
        // The preset shown before is the next one in the table, wrapping at the end, so that the
        // key has to change the shown preset when there is more than one.
        d_pBoneSystem = pShown;
        // The texture flag alternates from row to row and wireframe takes its opposite, so both
        // flags are carried over in both states.
        const bool textured = i % 2 == 0;
        pShown->setTextured(textured);
        pShown->setShowWireframe(!textured);
        pShown->setShowBonesAsLines(true);
        preset(i)->setShowBonesAsLines(false);

        keyboardFunc(key, 0, 0);
        EXPECT_EQ(d_pBoneSystem, preset(i));
        EXPECT_EQ(demoScene()->shownIndex(), i);
        EXPECT_EQ(preset(i)->getTextured(), textured);
        EXPECT_EQ(preset(i)->getShowWireframe(), !textured);
        EXPECT_TRUE(preset(i)->getShowBonesAsLines());
        const kroPreset& row = kroPresets[i];
        // The display flags travel to the chosen preset, but the shape does not: it still has the
        // values of its own row.
        expectShape(*preset(i), row.d_baseRadius, row.d_length, row.d_boneLengthRatio,
                    row.d_boneRadiusRatio);
    }
}

TEST_F(TarvikScene, ViewKeysTurnByFiveDegreesByHandAndResumeTheAutomaticRotation) {
    struct Case {
        unsigned char d_key;
        float d_viewAngle;
        bool d_autoRotate;
        float d_autoViewAngle;
    };
    // From a view angle of 10 and an automatic angle of −20.
    const Case cases[] = {{'[', 15.0f, false, -20.0f}, {'{', 15.0f, false, -20.0f},
                          {']', 5.0f, false, -20.0f},  {'}', 5.0f, false, -20.0f},
                          {'\\', 10.0f, true, 10.0f},  {'|', 10.0f, true, 10.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("key ") + static_cast<char>(c.d_key));
        d_viewAngle = 10.0f;
        d_autoViewAngle = -20.0f;
        // Starting from the opposite setting means that the key itself must have set the flag for
        // the check to pass.
        d_autoRotate = !c.d_autoRotate;
        keyboardFunc(c.d_key, 0, 0);
        EXPECT_EQ(d_viewAngle, c.d_viewAngle);
        EXPECT_EQ(d_autoRotate, c.d_autoRotate);
        // Turning by hand leaves the automatic angle at -20; resuming replaces it by the view
        // angle 10, so the turn goes on from what is on screen.
        EXPECT_EQ(d_autoViewAngle, c.d_autoViewAngle);
    }
}

TEST_F(TarvikScene, KeysOutsideTheTableAndKeysBeforeTheSceneChangeNothing) {
    d_pTentacle1->getBone(0)->d_rotation.reset();
    // The number keys beyond the table's rows, and '0', choose nothing.
    std::string ignoredAlways = "qQ0 \r";
    // With five rows this adds '6' to '9'. With nine or more the first character lies past '9' and
    // nothing is added.
    for (char key = static_cast<char>('1' + kroPresetCount); key <= '9'; ++key)
        ignoredAlways += key;
    std::string ignoredBeforeScene = "aAzZsSxXdDcCfFvVtTbBwW[{]}\\|";
    for (int i = 0; i < kroPresetCount; ++i)
        ignoredBeforeScene += static_cast<char>('1' + i);
    for (bool sceneExists : {true, false}) {
        SCOPED_TRACE(sceneExists ? "with the scene" : "before the scene");
        // A null shown pointer is how the callbacks recognise that the scene does not exist yet.
        // The tentacles are still there, so their values can be checked for changes.
        d_pBoneSystem = sceneExists ? d_pTentacle1 : nullptr;
        for (char key : sceneExists ? ignoredAlways : ignoredBeforeScene)
            keyboardFunc(static_cast<unsigned char>(key), 0, 0);
        EXPECT_EQ(d_pBoneSystem, sceneExists ? d_pTentacle1 : nullptr);
        expectShape(*d_pTentacle1, 1.0f, 20.0f, 0.7f, 0.6f);
        EXPECT_TRUE(d_pTentacle1->getTextured());
        EXPECT_FALSE(d_pTentacle1->getShowWireframe());
        EXPECT_FALSE(d_pTentacle1->getShowBonesAsLines());
        EXPECT_TRUE(d_autoRotate);
        EXPECT_EQ(d_viewAngle, 0.0f);
        EXPECT_EQ(d_autoViewAngle, 0.0f);
    }
    // The loop ended with a null pointer, which SetUp would take for a missing scene.
    d_pBoneSystem = d_pTentacle1;
}

// Checked after exit has run: Escape must have let go of the window first.
void requireWindowReleased() {
    // It runs inside exit(), where calling exit() again is undefined, so _Exit replaces the status
    // at once. The 3 makes the expected status 0 fail.
    if (d_mainWindowID != 0)
        std::_Exit(3);
}

// GoogleTest restores its flags after every test, so each death test asks for its own child
// process: a forked one would share the parent's X connection.
TEST_F(TarvikScene, EscapeDestroysTheWindowAndExitsWithStatusZeroAlsoBeforeTheScene) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (bool sceneExists : {true, false}) {
        SCOPED_TRACE(sceneExists ? "with the scene" : "before the scene");
        // The statement runs in a child process, so the changes it makes to the window id and the
        // shown pointer do not reach this process.
        EXPECT_EXIT(
            {
                d_pBoneSystem = sceneExists ? d_pTentacle1 : nullptr;
                d_mainWindowID = glutCreateWindow("escape");
                std::atexit(requireWindowReleased);
                keyboardFunc(27, 0, 0);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

// Plays the user who answers the alert with Enter: again and again while the process shown by
// pid lives, so that a press arriving before the alert listens is not the last. It keeps none of
// the process's descriptors open (the death test's status pipe among them), so the test sees the
// process end as soon as it does.
void answerAlertWithEnter(pid_t pid) {
    // The parent returns to go on with the frame. It also returns if fork() fails, and then nobody
    // answers the alert.
    if (fork() != 0)
        return;
    for (int fd = 0; fd < 1024; ++fd)
        close(fd);
    // After descriptors 0 to 1023 are closed, open() returns the lowest free one, 0, so /dev/null
    // becomes standard input as well as the two outputs set below.
    const int nullFd = open("/dev/null", O_RDWR);
    dup2(nullFd, STDOUT_FILENO);
    dup2(nullFd, STDERR_FILENO);
    // kill -0 sends no signal and only tests whether the process still exists. With 150 rounds and
    // a sleep of 0.2 s in each, the helper goes on for at least 30 s unless the process ends
    // sooner.
    const std::string answer =
        "for attempt in $(seq 150); do kill -0 " + std::to_string(pid) +
        " || exit 0; xdotool search --name '^Missing\\.\\.\\.tentacle\\.tga$' key --window %1 "
        "Return; sleep 0.2; done";
    execl("/bin/sh", "sh", "-c", answer.c_str(), static_cast<char*>(nullptr));
    // Reached only if execl fails. _exit skips the exit handlers and the buffered output that this
    // copy inherited from its parent.
    _exit(127);
}

TEST_F(TarvikScene, FirstFrameWithoutTheTextureAlertsOnStandardErrorAndExitsWithStatusZero) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The pattern is matched against the child's standard error, so the test demands both the
    // message and status 0. The cleared pointer and the false path stay in the child.
    EXPECT_EXIT(
        {
            d_pBoneSystem = nullptr;
            path = "/nonexistent/tarvik";
            // A hung alert fails the test in time instead of stalling the suite.
            alarm(60);
            answerAlertWithEnter(getpid());
            displayFunc();
        },
        ::testing::ExitedWithCode(0), "Missing\\.\\.\\.tentacle\\.tga");
}
// Brings the wheel back to the camera's default distance from wherever it stands: to the nearest
// bound first, then as many notches back as that bound lies away.
void wheelToDefaultDistance() {
    // From the farthest bound to the nearest is 25 notches, so 40 reach the nearest from anywhere.
    // The default distance of 20 lies 10 notches outward from there.
    for (int i = 0; i < 40; ++i)
        mouseWheelFunc(0, 1, 0, 0);
    for (int i = 0; i < 10; ++i)
        mouseWheelFunc(0, -1, 0, 0);
}

TEST_F(TarvikScene, AFrameAfterThePanelWasShownAndHiddenIsTheFrameOfOneNeverShown) {
    struct Case {
        const char* d_name;
        bool d_textured;
        bool d_wireframe;
        bool d_boneLines;
    };
    const Case cases[] = {{"as at start", true, false, false}, {"outlined", false, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d_name);
        d_pTentacle1->setTextured(c.d_textured);
        d_pTentacle1->setShowWireframe(c.d_wireframe);
        d_pTentacle1->setShowBonesAsLines(c.d_boneLines);
        // The clock stands after this first step, so every later frame is the same picture.
        pass(1234);
        drawFrame();
        // No time has passed since the frame before, so neither the wave nor the automatic turn
        // moves and the picture can serve as the reference.
        drawFrame();
        const std::vector<GLubyte> never = kroGLTestContext::readBackBuffer();

        createPanel();
        reshapePanel(kroGLTestContext::kWidth, kroGLTestContext::kHeight);
        keyboardFunc('h', 0, 0);
        ASSERT_TRUE(demoPanel()->visible());
        // The second scene frame comes after a panel has been drawn, so GL state the panel leaves
        // behind would reach it.
        for (int i = 0; i < 2; ++i) {
            drawFrame();
            drawPanel(frameClock());
        }
        // Guards the final comparison: had the panel drawn nothing, equal pictures afterwards
        // would prove nothing.
        EXPECT_NE(kroGLTestContext::readBackBuffer(), never) << "the panel is drawn";
        demoPanel()->setVisible(false);
        drawFrame();
        drawPanel(frameClock());
        // The comparison is exact, byte for byte, so one pixel changed by leftover state or by the
        // hidden panel fails it.
        EXPECT_EQ(kroGLTestContext::readBackBuffer(), never);
        destroyPanel();
    }
}

TEST_F(TarvikScene, PanelKeysShowAndHideThePanelInEitherCaseAndBeforeTheScene) {
    createPanel();
    reshapePanel(kroGLTestContext::kWidth, kroGLTestContext::kHeight);
    for (bool sceneExists : {true, false}) {
        SCOPED_TRACE(sceneExists ? "with the scene" : "before the scene");
        d_pBoneSystem = sceneExists ? d_pTentacle1 : nullptr;
        keyboardFunc('h', 0, 0);
        EXPECT_TRUE(demoPanel()->visible());
        if (sceneExists)
            drawPanel(frameClock());
        keyboardFunc('H', 0, 0);
        EXPECT_FALSE(demoPanel()->visible());
        // F1 arrives through the callback for special keys, not the one for characters, yet must
        // flip the same visibility flag.
        specialFunc(GLUT_KEY_F1, 0, 0);
        EXPECT_TRUE(demoPanel()->visible());
        if (sceneExists)
            drawPanel(frameClock());
        specialFunc(GLUT_KEY_F1, 0, 0);
        EXPECT_FALSE(demoPanel()->visible());
        // Another special key is nobody's.
        specialFunc(GLUT_KEY_F2, 0, 0);
        EXPECT_FALSE(demoPanel()->visible());
    }
    // The shown pointer is set back after the round without a scene, for the next test's SetUp
    // depends on it.
    d_pBoneSystem = d_pTentacle1;
    destroyPanel();
    // Without a panel the key does nothing.
    keyboardFunc('h', 0, 0);
    EXPECT_EQ(demoPanel(), nullptr);
}

TEST_F(TarvikScene, LeftDragTurnsTheViewHalfADegreeAPixelAndStopsTheAutomaticTurn) {
    drawFrame();
    pass(100);
    drawFrame();
    const float reached = d_viewAngle;
    // 100 ms at 30 degrees a second are 3 degrees. The assertion is fatal because the angles below
    // are measured from this one.
    ASSERT_NEAR(reached, -3.0f, 1e-5);

    mouseFunc(GLUT_LEFT_BUTTON, GLUT_DOWN, 100, 50);
    EXPECT_TRUE(d_autoRotate) << "a press alone turns nothing";
    // 30 pixels to the right at half a degree each add 15 degrees; the 30 pixels downwards count
    // for nothing.
    motionFunc(130, 80);
    EXPECT_FALSE(d_autoRotate);
    EXPECT_NEAR(d_viewAngle, reached + 15.0f, 1e-5);
    pass(100);
    drawFrame();
    EXPECT_NEAR(d_viewAngle, reached + 15.0f, 1e-5);
    // 20 pixels back from the last position take off 10 degrees and leave 5, the same as 10 pixels
    // from the press at 100.
    motionFunc(110, 0);
    EXPECT_NEAR(d_viewAngle, reached + 5.0f, 1e-5);
    mouseFunc(GLUT_LEFT_BUTTON, GLUT_UP, 110, 0);
    // After the release a move must be ignored, even one as long as 190 pixels.
    motionFunc(300, 0);
    EXPECT_NEAR(d_viewAngle, reached + 5.0f, 1e-5);

    // Other buttons turn nothing.
    mouseFunc(GLUT_RIGHT_BUTTON, GLUT_DOWN, 100, 50);
    motionFunc(150, 50);
    mouseFunc(GLUT_RIGHT_BUTTON, GLUT_UP, 150, 50);
    EXPECT_NEAR(d_viewAngle, reached + 5.0f, 1e-5);
}

TEST_F(TarvikScene, WheelMovesTheCameraAlongItsLineOfSightBetweenBoundsAndBackExactly) {
    // SetUp does not reset the wheel's distance, so the test starts from the default by its own
    // means and returns to it at the end.
    wheelToDefaultDistance();
    drawFrame();
    const float x = d_camera.x();
    const float z = d_camera.z();
    // Exactly where the camera stood before there was a wheel.
    EXPECT_EQ(x, std::sin(2.3561945f) * 20.0f);
    EXPECT_EQ(z, std::cos(2.3561945f) * 20.0f);

    struct Case {
        const char* d_name;
        std::function<void()> d_notch;
        double d_ratio; // of the distance after the notch to the one before
    };
    // The wheel may arrive as its own callback or as buttons numbered 3 and 4, one press and one
    // release a notch. The expected ratio of a single notch shows that the pair counts once. Moves
    // in and out alternate, so the four cases cancel.
    const Case cases[] = {
        {"wheel callback, away", [] { mouseWheelFunc(0, 1, 5, 5); }, 1.0 / 1.1},
        {"wheel callback, towards", [] { mouseWheelFunc(0, -1, 5, 5); }, 1.1},
        {"button 4", [] { mouseFunc(3, GLUT_DOWN, 5, 5), mouseFunc(3, GLUT_UP, 5, 5); }, 1.0 / 1.1},
        {"button 5", [] { mouseFunc(4, GLUT_DOWN, 5, 5), mouseFunc(4, GLUT_UP, 5, 5); }, 1.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d_name);
        drawFrame();
        const double before = std::hypot(d_camera.x(), d_camera.z());
        c.d_notch();
        drawFrame();
        EXPECT_NEAR(std::hypot(d_camera.x(), d_camera.z()) / before, c.d_ratio, 1e-5);
        // Along the same line: only the distance changes.
        EXPECT_NEAR(d_camera.x() / d_camera.z(), x / z, 1e-5);
        EXPECT_EQ(d_camera.y(), 0.0f);
    }
    // Exact equality after two notches in and two out: repeated multiplying and dividing by 1.1
    // could leave a rounding error, and none is allowed.
    EXPECT_EQ(d_camera.x(), x);
    EXPECT_EQ(d_camera.z(), z);

    for (int i = 0; i < 30; ++i)
        mouseWheelFunc(0, 1, 5, 5);
    drawFrame();
    // 30 notches inward stop at the tenth, at 20 / 1.1^10, about 7.71.
    EXPECT_NEAR(std::hypot(d_camera.x(), d_camera.z()), 20.0 / std::pow(1.1, 10), 1e-4);
    for (int i = 0; i < 40; ++i)
        mouseWheelFunc(0, -1, 5, 5);
    drawFrame();
    // 40 notches outward pass the 25 between the bounds and stop 15 beyond the default, at 20 *
    // 1.1^15, about 83.5.
    EXPECT_NEAR(std::hypot(d_camera.x(), d_camera.z()), 20.0 * std::pow(1.1, 15), 1e-3);
    wheelToDefaultDistance();
}

TEST_F(TarvikScene, PanelSliderSetsTheShownShapeAsTheKeysDoAndHoldsTheKeysWhileDragged) {
    createPanel();
    // Larger than the test window, so that the whole panel lies at positive coordinates.
    reshapePanel(640, 480);
    keyboardFunc('h', 0, 0);
    ASSERT_TRUE(demoPanel()->visible());
    expectShape(*d_pTentacle1, 1.0f, 20.0f, 0.7f, 0.6f);
    drawPanel(frameClock());

    const kroPanel::Rect slider = demoPanel()->controlValueRect(0);
    const int y = static_cast<int>((slider.d_top + slider.d_bottom) / 2.0f);
    const int x = static_cast<int>((slider.d_left + slider.d_right) / 2.0f);
    passiveMotionFunc(x, y);
    drawPanel(frameClock());
    mouseFunc(GLUT_LEFT_BUTTON, GLUT_DOWN, x, y);
    drawPanel(frameClock());
    // Past the slider's left end: 0, where the keys stop too.
    motionFunc(static_cast<int>(slider.d_left) - 40, y);
    drawPanel(frameClock());
    EXPECT_EQ(d_pTentacle1->baseRadius(), 0.0f);
    EXPECT_TRUE(d_autoRotate) << "a drag on the panel does not turn the view";
    keyboardFunc('a', 0, 0);
    keyboardUpFunc('a', 0, 0);
    EXPECT_EQ(d_pTentacle1->baseRadius(), 0.0f) << "the held slider has the keyboard";

    mouseFunc(GLUT_LEFT_BUTTON, GLUT_UP, static_cast<int>(slider.d_left) - 40, y);
    drawPanel(frameClock());
    drawPanel(frameClock());
    keyboardFunc('a', 0, 0);
    keyboardUpFunc('a', 0, 0);
    EXPECT_FLOAT_EQ(d_pTentacle1->baseRadius(), 0.1f);
    expectShape(*d_pTentacle1, 0.1f, 20.0f, 0.7f, 0.6f);
    keyboardFunc('H', 0, 0);
    EXPECT_FALSE(demoPanel()->visible());
    destroyPanel();
}
} // namespace

namespace {
// The bend of every bone but the first at seconds, as the demo waves them by default.
kroQuat waveAt(double seconds) {
    // The same half angle as in the test of the frame's wave. At 0.75 s the sine is almost 1, so
    // the bend is nearly the full 90 degrees and the half angle about 45.
    const double half = std::sin(2.0 * kPi * 0.333 * seconds) * 90.0 * kPi / 360.0;
    return quatFromComponents(static_cast<float>(std::cos(half)), 0.0f,
                              static_cast<float>(std::sin(half)), 0.0f);
}

TEST_F(TarvikScene, PausedAtATimeTheFramesShowThePoseOfThatTimeWhateverTheClock) {
    kroCommandLineOptions options;
    options.d_paused = true;
    options.d_time = 0.75;
    const kroDemoRun run(options, 0);
    // The demo clock is well away from 0.75 s, so a pose taken from it instead of from the options
    // would show.
    s_nowMS = 4321;
    run.startClock(*demoScene());
    for (int frame = 0; frame < 3; ++frame) {
        drawFrame();
        EXPECT_EQ(demoScene()->sceneClock().time(), 0.75);
        EXPECT_QUAT_NEAR(d_pTentacle1->getBone(1)->d_rotation, waveAt(0.75), 2e-5f);
        // 0.75 * 30 is 22.5, negative because the automatic turn runs that way. The paused clock
        // gives the same angle in each of the three frames, though 400 ms pass between them.
        EXPECT_EQ(d_viewAngle, -22.5f) << "the turn of 0.75 s at 30 degrees a second";
        pass(400);
    }
    // Without the options the clock is the frame clock's, as it always was.
    demoScene()->sceneClock() = kroSceneClock();
    kroDemoRun(kroCommandLineOptions(), 0).startClock(*demoScene());
    drawFrame();
    // After three passes of 400 ms the demo clock stands at 4321 + 1200 = 5521 ms, so the scene
    // time is 5.521 s.
    EXPECT_NEAR(demoScene()->sceneClock().time(), s_nowMS / 1000.0, 1e-6);
}

TEST_F(TarvikScene, SpaceStopsTheWaveAndTheTurnTogetherAndTheStepKeysMoveOneFrame) {
    s_nowMS = 1000;
    drawFrame();
    pass(500);
    drawFrame();
    // The scene stands at 1.5 s when it is paused; the steps below are counted from there.
    keyboardFunc(' ', 0, 0);
    const kroQuat bend = d_pTentacle1->getBone(1)->d_rotation;
    const float angle = d_viewAngle;
    for (int frame = 0; frame < 3; ++frame) {
        pass(250);
        drawFrame();
        // Compared with tolerance 0: a paused frame must reproduce the same bend, not one merely
        // close to it.
        EXPECT_QUAT_NEAR(d_pTentacle1->getBone(1)->d_rotation, bend, 0.0f);
        EXPECT_EQ(d_viewAngle, angle);
    }
    keyboardFunc('.', 0, 0);
    pass(16);
    drawFrame();
    // One step is a sixtieth of a second, which turns the view by 30 / 60 = 0.5 degrees. The 16 ms
    // passed on the demo clock do not count while the scene is paused.
    EXPECT_QUAT_NEAR(d_pTentacle1->getBone(1)->d_rotation, waveAt(1.5 + 1.0 / 60.0), 2e-5f);
    EXPECT_NEAR(d_viewAngle, angle - 0.5f, 1e-5);
    keyboardFunc(',', 0, 0);
    keyboardFunc(',', 0, 0);
    pass(16);
    drawFrame();
    // Two steps back from one step ahead end one step before 1.5 s, so the view angle is now 0.5
    // degrees on the other side of where it was paused.
    EXPECT_QUAT_NEAR(d_pTentacle1->getBone(1)->d_rotation, waveAt(1.5 - 1.0 / 60.0), 2e-5f);
    EXPECT_NEAR(d_viewAngle, angle + 0.5f, 1e-5);
    // Space again goes on from there, at the frame clock's pace.
    keyboardFunc(' ', 0, 0);
    pass(100);
    drawFrame();
    pass(100);
    drawFrame();
    // The two frames add 0.2 s to the stepped time. The milliseconds that passed during the pause
    // are not caught up.
    EXPECT_QUAT_NEAR(d_pTentacle1->getBone(1)->d_rotation, waveAt(1.5 - 1.0 / 60.0 + 0.2), 2e-5f);
}

TEST_F(TarvikScene, GCyclesTheWeightViewOfTheShownPresetInEitherCase) {
    // The keys go from the view of the bones together through bones 0 to 4 singly and back to off.
    // The list fits preset 1, the one shown, and depends on its number of bones.
    const int expected[] = {kroBoneSystem::kWeightsOfAllBones, 0, 1, 2, 3, 4,
                            kroBoneSystem::kWeightsOff};
    int i = 0;
    for (int view : expected) {
        keyboardFunc(i++ % 2 == 0 ? 'g' : 'G', 0, 0);
        EXPECT_EQ(d_pTentacle1->getWeightView(), view);
    }
}

// Every skinned vertex of the shown tentacle where the frame's camera and projection put it, in
// window pixels; the frame must have been drawn.
std::vector<kroPoint3D> projectedVertices(const kroTentacle& tentacle) {
    glMatrixMode(GL_MODELVIEW);
    // The frame leaves the model-view matrix as the identity; the push and pop keep it so while
    // the camera's transform is read back.
    glPushMatrix();
    glLoadIdentity();
    d_camera.applyCamera();
    GLdouble modelView[16];
    GLdouble projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    glPopMatrix();
    std::vector<kroPoint3D> positions;
    std::vector<kroPoint3D> normals;
    tentacle.skin(positions, normals);
    kroQuat rotation = tentacle.rot();
    std::vector<kroPoint3D> shown;
    for (const kroPoint3D& p : positions) {
        // skin() gives positions before the tentacle's own rotation, so that is applied here. No
        // translation follows because a frame places the tentacle at the origin.
        const kroPoint3D world = rotation.rotatePoint(p, true);
        GLdouble x = 0.0;
        GLdouble y = 0.0;
        GLdouble z = 0.0;
        // Window coordinates start at the lower left corner with y upwards, and points outside the
        // view get values below 0 or beyond the viewport's size.
        gluProject(world.x(), world.y(), world.z(), modelView, projection, viewport, &x, &y, &z);
        shown.emplace_back(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z),
                           1.0f);
    }
    return shown;
}

TEST_F(TarvikScene, HomeFramesTheTentacleAsItStandsAndTheCameraStaysThereUntilAskedAgain) {
    // Preset 2 bent towards the camera reaches out of the demo's view.
    keyboardFunc('2', 0, 0);
    // Pausing before the time is set holds the pose at 0.9 s, so the frames before and after
    // framing show the same tentacle.
    keyboardFunc(' ', 0, 0);
    demoScene()->setTime(0.9);
    drawFrame();
    const auto outside = [](const std::vector<kroPoint3D>& points) {
        int count = 0;
        for (const kroPoint3D& p : points)
            count += p.x() < 0.0f || p.x() > kroGLTestContext::kWidth || p.y() < 0.0f ||
                     p.y() > kroGLTestContext::kHeight;
        return count;
    };
    // A fatal precondition: if the pose already fitted the view, finding it inside afterwards
    // would not show that Home did anything.
    ASSERT_GT(outside(projectedVertices(*d_pTentacle2)), 0) << "a pose that needs framing";

    specialFunc(GLUT_KEY_HOME, 0, 0);
    // The key is followed by a frame because the check reads the camera as that frame placed it.
    drawFrame();
    const std::vector<kroPoint3D> framed = projectedVertices(*d_pTentacle2);
    EXPECT_EQ(outside(framed), 0);
    // The bounds start reversed and far out, so the first vertex replaces both.
    float low[2] = {1e9f, 1e9f};
    float high[2] = {-1e9f, -1e9f};
    for (const kroPoint3D& p : framed)
        for (int c = 0; c < 2; ++c) {
            low[c] = std::min(low[c], p.d_array[c]);
            high[c] = std::max(high[c], p.d_array[c]);
        }
    // It fills the view: at least half of it across one way or the other.
    EXPECT_GT(std::max(high[0] - low[0], high[1] - low[1]), 0.5f * kroGLTestContext::kWidth);

    // The camera stays as framed while the scene goes on, and the default comes back only when
    // asked for.
    keyboardFunc(' ', 0, 0);
    pass(500);
    drawFrame();
    // The default camera stands at height exactly 0, so any other height shows that the framed
    // camera is still in use.
    EXPECT_NE(d_camera.y(), 0.0f);
    demoInput().unframe();
    drawFrame();
    EXPECT_EQ(d_camera.y(), 0.0f);
}

// The camera as the last frame applied it.
std::array<float, 3> cameraPosition() {
    return {d_camera.x(), d_camera.y(), d_camera.z()};
}

// Vertices of tentacle that the last frame drew outside the window.
int outsideTheView(const kroTentacle& tentacle) {
    int count = 0;
    for (const kroPoint3D& p : projectedVertices(tentacle))
        count += p.x() < 0.0f || p.x() > kroGLTestContext::kWidth || p.y() < 0.0f ||
                 p.y() > kroGLTestContext::kHeight;
    return count;
}

TEST_F(TarvikScene, AfterHomeANewPresetOrShapeIsFramedOnceUntilTheWheelOrADragMovesTheCamera) {
    keyboardFunc(' ', 0, 0);
    demoScene()->setTime(0.9);
    drawFrame();
    specialFunc(GLUT_KEY_HOME, 0, 0);
    drawFrame();
    const std::array<float, 3> first = cameraPosition();

    // Preset 2 bends towards the camera: preset 1's framing would cut it off on three sides.
    keyboardFunc('2', 0, 0);
    drawFrame();
    EXPECT_EQ(outsideTheView(*d_pTentacle2), 0);
    const std::array<float, 3> second = cameraPosition();
    EXPECT_NE(second, first);
    // The wave does not move the camera.
    keyboardFunc(' ', 0, 0);
    pass(700);
    drawFrame();
    EXPECT_EQ(cameraPosition(), second);
    // A shape changed is framed again.
    for (int i = 0; i < 20; ++i)
        keyboardFunc('s', 0, 0);
    drawFrame();
    const std::array<float, 3> longer = cameraPosition();
    EXPECT_NE(longer, second);
    drawFrame();
    EXPECT_EQ(cameraPosition(), longer) << "framed once";

    // The wheel ends it: another preset keeps the camera where the wheel left it.
    mouseWheelFunc(0, 1, 10, 10);
    drawFrame();
    const std::array<float, 3> wheeled = cameraPosition();
    keyboardFunc('3', 0, 0);
    drawFrame();
    EXPECT_EQ(cameraPosition(), wheeled);

    // And so does a drag.
    specialFunc(GLUT_KEY_HOME, 0, 0);
    drawFrame();
    mouseFunc(GLUT_LEFT_BUTTON, GLUT_DOWN, 100, 100);
    motionFunc(140, 100);
    mouseFunc(GLUT_LEFT_BUTTON, GLUT_UP, 140, 100);
    drawFrame();
    const std::array<float, 3> dragged = cameraPosition();
    keyboardFunc('4', 0, 0);
    drawFrame();
    EXPECT_EQ(cameraPosition(), dragged);
}

TEST_F(TarvikScene, WithoutHomeAPresetOrShapeLeavesTheDemosCamera) {
    drawFrame();
    const std::array<float, 3> start = cameraPosition();
    keyboardFunc('2', 0, 0);
    keyboardFunc('a', 0, 0);
    drawFrame();
    EXPECT_EQ(cameraPosition(), start);
    EXPECT_EQ(d_camera.y(), 0.0f);
}

TEST_F(TarvikScene, HomeAndTheTimeKeysBeforeTheSceneDoNothing) {
    kroDemoScene* const pScene = demoScene();
    kroBoneSystem* const pShown = d_pBoneSystem;
    d_pBoneSystem = nullptr;
    // These keys act on the scene's clock, weight view or camera, so with no shown tentacle they
    // must be dropped, not stored for later.
    for (unsigned char key : {' ', '.', ',', 'g'})
        keyboardFunc(key, 0, 0);
    specialFunc(GLUT_KEY_HOME, 0, 0);
    d_pBoneSystem = pShown;
    EXPECT_FALSE(pScene->sceneClock().paused());
    EXPECT_EQ(d_pTentacle1->getWeightView(), kroBoneSystem::kWeightsOff);
    // With the scene back, one more frame shows that the Home key pressed before has not been kept
    // pending.
    drawFrame();
    EXPECT_EQ(d_camera.y(), 0.0f) << "not framed";
}
} // namespace

// The panel's volume meter reads what the frame drew: both halves of the compare view, left to
// right, or the one method on screen; with the panel hidden the frame measures nothing. The
// figures are the tentacle's at that pose, as its skinning measured them when they were stored:
// linear blend's candy wrapper has lost much of its volume and pinches, dual quaternions' tube
// keeps nearly all of it and pinches nowhere.
TEST_F(TarvikScene, TheVolumeMeterReadsEachMethodOnScreenWhileThePanelIsShown) {
    kroCommandLineOptions options;
    options.d_paused = true;
    options.d_time = 0.75;
    kroDemoRun(options, 0).startClock(*demoScene());
    demoScene()->setWaveTwist(170.0);
    demoScene()->setCompare(true);
    drawFrame();
    EXPECT_EQ(demoInput().meter().count(), 0);

    createPanel();
    reshapePanel(kroGLTestContext::kWidth, kroGLTestContext::kHeight);
    demoPanel()->setVisible(true);
    drawFrame();
    const kroMeterReadings& meter = demoInput().meter();
    ASSERT_EQ(meter.count(), 2);
    struct Expected {
        kroSkinMethod d_method;
        double d_keeps;
        double d_pinch;
    };
    const Expected halves[] = {{kroSkinMethod::kLinearBlend, 0.614, 0.450},
                               {kroSkinMethod::kDualQuaternion, 0.905, 1.000}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(kroSkinMethodLabel(halves[i].d_method));
        EXPECT_EQ(meter.reading(i).d_method, halves[i].d_method);
        EXPECT_NEAR(meter.reading(i).d_keeps, halves[i].d_keeps, 0.03);
        EXPECT_NEAR(meter.reading(i).d_pinch, halves[i].d_pinch, 0.03);
    }
    // The shown method is left as it was by the two halves.
    EXPECT_EQ(d_pTentacle1->getSkinMethod(), kroSkinMethod::kLinearBlend);

    demoScene()->setCompare(false);
    demoScene()->setSkinMethod(kroSkinMethod::kDualQuaternion);
    drawFrame();
    ASSERT_EQ(demoInput().meter().count(), 1);
    EXPECT_EQ(demoInput().meter().reading(0).d_method, kroSkinMethod::kDualQuaternion);
    EXPECT_NEAR(demoInput().meter().reading(0).d_keeps, 0.905, 0.03);
    destroyPanel();
}

// Each half of the compare view is narrower than the whole view: Home there stands the camera
// farther off, so that the tentacle fills the half it is drawn in.
TEST_F(TarvikScene, HomeInTheCompareViewFramesTheTentacleForItsHalf) {
    keyboardFunc(' ', 0, 0);
    demoScene()->setTime(0.9);
    drawFrame();
    const auto distance = [] {
        const kroDemoInput::CameraInfo camera = demoInput().camera();
        return (camera.d_position - camera.d_target).length();
    };
    specialFunc(GLUT_KEY_HOME, 0, 0);
    const double whole = distance();
    demoScene()->setCompare(true);
    specialFunc(GLUT_KEY_HOME, 0, 0);
    const double half = distance();
    // The half's narrower angle decides there: the camera stands about twice as far.
    EXPECT_GT(half, 1.5 * whole);
    demoInput().unframe();
}
