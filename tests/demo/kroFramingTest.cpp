#include "demo/kroFraming.h"

#include "bones/kroTentacle.h"
#include "demo/kroPreset.h"
#include "math/kroQuat.h"
#include "tests/support/kroTestMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {
constexpr double kPi = 3.14159265358979323846;

// The second preset: a tube of radius 3 along +z, 20 long, with a cap of radius 3 up to z = 23.
std::unique_ptr<kroTentacle> uprightTube() {
    std::unique_ptr<kroTentacle> pTube = kroPresets[1].build(nullptr);
    pTube->rotTo(kroQuat(-90.0f, 1.0f, 0.0f, 0.0f));
    return pTube;
}
} // namespace

TEST(kroFraming, BoundsHoldTheMeshWherePoseRotationAndPositionPutIt) {
    const std::unique_ptr<kroTentacle> pTube = uprightTube();
    kroTentacle& tube = *pTube;
    // Stood up, from y = 0 to 23 and 3 to each side: the base ring's rim is farthest from the
    // middle.
    kroBounds bounds = kroBoundsOf(tube);
    EXPECT_VEC_NEAR(bounds.d_centre, kroPoint3D(0.0f, 11.5f, 0.0f, 1.0f), 1e-4f);
    EXPECT_NEAR(bounds.d_radius, std::sqrt(11.5 * 11.5 + 9.0), 1e-4);

    tube.moveTo(5.0f, -2.0f, 1.0f);
    bounds = kroBoundsOf(tube);
    EXPECT_VEC_NEAR(bounds.d_centre, kroPoint3D(5.0f, 9.5f, 1.0f, 1.0f), 1e-4f);

    // Bone 1 (from z = 10) turned a quarter about its y: the upper half lies along +x, out to
    // the cap's tip at x = 13, and the whole spans about x = -3 to 13 and y = 0 to 13 (the bent
    // half's rim), less where the bend's blended rings draw in.
    tube.moveTo(0.0f, 0.0f, 0.0f);
    tube.getBone(1)->d_rotation.set(90.0f, 0.0f, 1.0f, 0.0f);
    bounds = kroBoundsOf(tube);
    EXPECT_NEAR(bounds.d_centre.x(), 5.0f, 0.5f);
    EXPECT_NEAR(bounds.d_centre.y(), 6.5f, 0.5f);
    std::vector<kroPoint3D> positions;
    std::vector<kroPoint3D> normals;
    tube.skin(positions, normals);
    kroQuat rotation = tube.rot();
    for (const kroPoint3D& p : positions) {
        const kroPoint3D placed = rotation.rotatePoint(p, true);
        ASSERT_LE(kroPoint3D::length(placed - bounds.d_centre), bounds.d_radius);
    }
}

TEST(kroFraming, DistanceFillsTheNarrowerAngleAndKeepsClearOfTheNearPlane) {
    struct Case {
        const char* d_name;
        float d_radius;
        double d_fovy;
        double d_aspect;
        double d_distance;
    };
    const Case cases[] = {
        {"square", 10.0f, 90.0, 1.0, 10.0 / std::sin(kPi / 4.0)},
        {"wide: the height counts", 10.0f, 90.0, 2.0, 10.0 / std::sin(kPi / 4.0)},
        // Half the width: tan of the half-angle is 1/2.
        {"narrow: the width counts", 10.0f, 90.0, 0.5, 10.0 * std::sqrt(5.0)},
        {"nothing to frame", 0.0f, 50.0, 1.0, 1.5},
        {"small and wide lens", 0.1f, 170.0, 1.0, 0.1 + 1.5},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(kroFramingDistance(c.d_radius, c.d_fovy, c.d_aspect, 1.5), c.d_distance, 1e-6)
            << c.d_name;
}

TEST(kroFramingDeathTest, AViewWithoutAnAngleOrWidthIsAnError) {
    EXPECT_DEATH(kroFramingDistance(1.0f, 0.0, 1.0, 1.0), "fovyDegrees > 0.0");
    EXPECT_DEATH(kroFramingDistance(1.0f, 50.0, 0.0, 1.0), "aspect > 0.0");
}
