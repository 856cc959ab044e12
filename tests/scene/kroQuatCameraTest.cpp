/*
 * Places and aims a camera, lets applyCamera multiply its view onto the OpenGL model-view matrix,
 * and reads that matrix back to see where world points end up. A point is first moved by the
 * negated camera position, then turned, and last goes through whatever the matrix held before.
 * Because of that last step, tests either load the identity first or rely on the fixture starting
 * with it. Aiming depends on the position, so moveTo comes before pointAt.
 */
#include "scene/kroQuatCamera.h"

#include "scene/kroTimeBase.h"
#include "tests/support/kroGLTestContext.h"
#include "tests/support/kroTestMath.h"

#include <array>
#include <cmath>

namespace {

using kroGLTestContext::Matrix;
using kroGLTestContext::modelView;

// Column by column, as OpenGL stores it, which puts the offsets in elements 12 to 14.
Matrix translation(float x, float y, float z) {
    return {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, x, y, z, 1.0f};
}

constexpr double kDegreesPerRadian = 180.0 / 3.14159265358979323846;

} // namespace

using kroQuatCameraGLTest = kroGLTest;
using kroQuatCameraDeathTest = kroGLTest;

TEST_F(kroQuatCameraGLTest, UnturnedCameraOnlyMovesTheWorld) {
    glTranslatef(0.5f, -1.0f, 2.0f);
    glRotatef(30.0f, 1.0f, 0.0f, 0.0f);
    const Matrix before = modelView();
    kroQuatCamera(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f).applyCamera();
    EXPECT_EQ(modelView(), before);

    glLoadIdentity();
    kroQuatCamera(1.0f, 2.0f, 3.0f, 0.0f, 0.0f, 0.0f).applyCamera();
    EXPECT_EQ(modelView(), translation(-1.0f, -2.0f, -3.0f));
}

TEST_F(kroQuatCameraGLTest, ApplyCameraMovesCameraToOriginThenTurns) {
    struct Case {
        const char* name;
        float x, y, z;
        float rotX, rotY, rotZ;
        kroPoint3D world;
        kroPoint3D eye;
    };
    // For "turned about z", (2, 2, 3) less the position is (1, 0, 0), and 90 degrees about z takes
    // that to (0, 1, 0). For "x before y", +y goes to +z and then to +x; with y first it would
    // stay put and end at +z.
    const Case cases[] = {
        {"own position",
         1.0f,
         2.0f,
         3.0f,
         0.0f,
         0.0f,
         90.0f,
         {1.0f, 2.0f, 3.0f},
         {0.0f, 0.0f, 0.0f}},
        {"turned about z",
         1.0f,
         2.0f,
         3.0f,
         0.0f,
         0.0f,
         90.0f,
         {2.0f, 2.0f, 3.0f},
         {0.0f, 1.0f, 0.0f}},
        // Turning after moving: the world origin is the negated position, turned.
        {"world origin",
         1.0f,
         2.0f,
         3.0f,
         0.0f,
         0.0f,
         90.0f,
         {0.0f, 0.0f, 0.0f},
         {2.0f, -1.0f, -3.0f}},
        {"turned about x",
         0.0f,
         0.0f,
         0.0f,
         90.0f,
         0.0f,
         0.0f,
         {0.0f, 1.0f, 0.0f},
         {0.0f, 0.0f, 1.0f}},
        {"turned about y",
         0.0f,
         0.0f,
         0.0f,
         0.0f,
         90.0f,
         0.0f,
         {0.0f, 0.0f, 1.0f},
         {1.0f, 0.0f, 0.0f}},
        {"x before y",
         0.0f,
         0.0f,
         0.0f,
         90.0f,
         90.0f,
         0.0f,
         {0.0f, 1.0f, 0.0f},
         {1.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The view is multiplied onto what is there, not loaded.
        glLoadIdentity();
        glTranslatef(0.0f, 0.0f, -5.0f);
        kroQuatCamera camera(c.x, c.y, c.z, c.rotX, c.rotY, c.rotZ);
        camera.applyCamera();
        // The shift of -5 was on the matrix first, so it acts on the point last: the camera's own
        // position ends at (0, 0, -5).
        const kroPoint3D expected(c.eye.x(), c.eye.y(), c.eye.z() - 5.0f);
        EXPECT_VEC_NEAR(transformPoint(modelView().data(), c.world), expected, kFloatTolerance);
    }
}

TEST_F(kroQuatCameraGLTest, AimedPointLiesAheadOnNegativeZ) {
    struct Case {
        const char* name;
        kroPoint3D from;
        kroPoint3D target;
    };
    const Case cases[] = {
        {"down -z", {0.0f, 0.0f, 10.0f}, {0.0f, 0.0f, 0.0f}},
        {"behind the unturned view", {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 10.0f}},
        {"the demo's view", {14.142f, 0.0f, -14.142f}, {0.0f, 8.0f, 0.0f}},
        {"oblique, downward", {-3.0f, 5.0f, 2.0f}, {4.0f, -1.0f, 7.0f}},
        {"oblique, upward", {6.0f, -2.0f, -1.0f}, {-2.0f, 9.0f, 3.0f}},
        {"straight below", {2.0f, 3.0f, -1.0f}, {2.0f, -6.0f, -1.0f}},
        {"straight above", {0.0f, 0.0f, 0.0f}, {0.0f, 4.0f, 0.0f}},
        {"along +x", {0.5f, 0.0f, 0.0f}, {100.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The starting turn is arbitrary, and pointAt must replace it rather than add to it.
        kroQuatCamera camera(0.0f, 0.0f, 0.0f, 10.0f, 20.0f, 30.0f);
        camera.moveTo(c.from.x(), c.from.y(), c.from.z());
        camera.pointAt(c.target.x(), c.target.y(), c.target.z());
        glLoadIdentity();
        camera.applyCamera();
        const Matrix m = modelView();

        const float distance = static_cast<float>(kroPoint3D::length(c.target - c.from));
        // Rounding grows with the distance, so the tolerance does too: 1e-4 at 10 units.
        EXPECT_VEC_NEAR(transformPoint(m.data(), c.target), kroPoint3D(0.0f, 0.0f, -distance),
                        1e-5f * distance);
        // No roll: the view's right axis, row 0 of the matrix, has no vertical part, and the
        // view is not upside down.
        EXPECT_NEAR(m[4], 0.0f, kFloatTolerance);
        // This element is the vertical part of the view's up axis. It drops to 0 when looking
        // straight up or down, where rounding may push it just below.
        EXPECT_GE(m[5], -kFloatTolerance);
    }
}

TEST_F(kroQuatCameraGLTest, DemoViewHasHeading135AndElevationMinus21_8) {
    kroQuatCamera camera(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    // From target to camera is (14.142, -8, -14.142), about 21.54 long. The heading is
    // atan2(14.142, -14.142) = 135 degrees and the elevation asin(-8 / 21.54) = -21.8 degrees.
    camera.moveTo(14.142f, 0.0f, -14.142f);
    camera.pointAt(0.0f, 8.0f, 0.0f);
    camera.applyCamera();
    const Matrix m = modelView();

    // Row 2 of the view rotation is the view's +Z, pointing back from the target, in world axes.
    const double heading = std::atan2(double{m[2]}, double{m[10]}) * kDegreesPerRadian;
    const double elevation = std::asin(double{m[6]}) * kDegreesPerRadian;
    EXPECT_NEAR(heading, 135.0, 1e-3);
    EXPECT_NEAR(elevation, -21.80, 1e-2);
}

TEST_F(kroQuatCameraGLTest, ApplyCameraLeavesStoredRotationAsItWas) {
    const kroQuat unit(90.0f, 0.0f, 0.0f, 1.0f);
    kroQuat longer(unit);
    longer.d_w *= 2.0f;
    longer.d_x *= 2.0f;
    longer.d_y *= 2.0f;
    longer.d_z *= 2.0f;
    kroQuatCamera camera(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    camera.rotTo(longer);

    camera.applyCamera();
    // With a tolerance of 0, the camera must still hold the rotation of length 2: applyCamera may
    // normalise a copy but not the stored one, unlike renderObject of kroQuatObject, which does
    // change its own.
    EXPECT_QUAT_NEAR(camera.rot(), longer, 0.0f);
    // Applied as the unit rotation, without the scale a longer quaternion would bring.
    EXPECT_VEC_NEAR(transformPoint(modelView().data(), kroPoint3D(2.0f, 0.0f, 0.0f)),
                    kroPoint3D(0.0f, 2.0f, 0.0f), kFloatTolerance);
}

TEST_F(kroQuatCameraDeathTest, RenderingCameraFailsAssertion) {
    kroQuatCamera camera(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    // A camera takes effect through applyCamera; drawing it like other objects ends in an
    // assertion that cannot hold.
    EXPECT_DEATH(camera.render(kroPoint3D(), kroQuat(), kroTimeBase(1000)),
                 "\"false\".*kroQuatCamera\\.cpp.*kroQuatCamera::renderObject");
}
