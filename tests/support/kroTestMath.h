/*
 * Builds and compares points and quaternions for tests that need a tolerance. The EXPECT_ macros
 * at the end hand their arguments, together with the source text of each, to the matching
 * function, which answers with success or with a message showing both values. Quaternions can be
 * compared as rotations or component by component, depending on whether the sign matters.
 */
#ifndef KRO_TEST_MATH_H
#define KRO_TEST_MATH_H

#include "math/kroPoint3D.h"
#include "math/kroQuat.h"

#include <gtest/gtest.h>

#include <cmath>

// The one tolerance for single-precision results that went through a few float operations.
constexpr float kFloatTolerance = 1e-5f;

// The four-float constructor of kroQuat takes an angle and an axis; this sets the components.
inline kroQuat quatFromComponents(float w, float x, float y, float z) {
    // The components are stored as given, without normalising, so a test can also build a
    // quaternion that is not of unit length.
    kroQuat q;
    q.d_w = w;
    q.d_x = x;
    q.d_y = y;
    q.d_z = z;
    return q;
}

// A column-major GL matrix, as glGetFloatv gives it, applied to a point with w = 1.
inline kroPoint3D transformPoint(const float* m, const kroPoint3D& p) {
    // m[12] to m[14] are the translation: with an identity rotation and (1, 2, 3) there, the point
    // (1, 0, 0) goes to (2, 2, 3). The bottom row m[3], m[7], m[11], m[15] is not read, so a
    // projection matrix would give wrong results.
    return kroPoint3D(m[0] * p.x() + m[4] * p.y() + m[8] * p.z() + m[12],
                      m[1] * p.x() + m[5] * p.y() + m[9] * p.z() + m[13],
                      m[2] * p.x() + m[6] * p.y() + m[10] * p.z() + m[14], 1.0f);
}

// Compares all four components, the last included, and names the first that differs too much.
inline ::testing::AssertionResult vecNear(const char* aText, const char* bText, const char*,
                                          const kroPoint3D& a, const kroPoint3D& b,
                                          float tolerance) {
    for (int i = 0; i < 4; ++i) {
        // Written as a negated <= so that a NaN difference fails; a plain > would let it pass.
        if (!(std::fabs(a.d_array[i] - b.d_array[i]) <= tolerance))
            return ::testing::AssertionFailure()
                   << aText << " = (" << a.d_array[0] << ", " << a.d_array[1] << ", "
                   << a.d_array[2] << ", " << a.d_array[3] << ") but " << bText << " = ("
                   << b.d_array[0] << ", " << b.d_array[1] << ", " << b.d_array[2] << ", "
                   << b.d_array[3] << "), component " << i << " differs by more than " << tolerance;
    }
    return ::testing::AssertionSuccess();
}

// Only the rotation matters: q and -q are the same rotation.
inline ::testing::AssertionResult rotationNear(const char* aText, const char* bText, const char*,
                                               const kroQuat& a, const kroQuat& b,
                                               float tolerance) {
    // Sums the differences to b, and below to -b: for (1, 0, 0, 0) and (-1, 0, 0, 0) they are 2
    // and 0, so the two match.
    const float same = std::fabs(a.d_w - b.d_w) + std::fabs(a.d_x - b.d_x) +
                       std::fabs(a.d_y - b.d_y) + std::fabs(a.d_z - b.d_z);
    const float opposite = std::fabs(a.d_w + b.d_w) + std::fabs(a.d_x + b.d_x) +
                           std::fabs(a.d_y + b.d_y) + std::fabs(a.d_z + b.d_z);
    // Four times the tolerance because four differences are summed; a single component may thus be
    // off by up to 4 * tolerance if the others agree.
    if (std::fmin(same, opposite) <= 4 * tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << aText << " = (" << a.d_w << ", " << a.d_x << ", " << a.d_y << ", " << a.d_z
           << ") is not the rotation " << bText << " = (" << b.d_w << ", " << b.d_x << ", " << b.d_y
           << ", " << b.d_z << ")";
}

// Exact component values (w, x, y, z), sign included.
inline ::testing::AssertionResult quatNear(const char* aText, const char* bText, const char*,
                                           const kroQuat& a, const kroQuat& b, float tolerance) {
    // Here q and -q differ, and a NaN in any component makes its comparison false and so fails.
    if (std::fabs(a.d_w - b.d_w) <= tolerance && std::fabs(a.d_x - b.d_x) <= tolerance &&
        std::fabs(a.d_y - b.d_y) <= tolerance && std::fabs(a.d_z - b.d_z) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << aText << " = (" << a.d_w << ", " << a.d_x << ", " << a.d_y << ", " << a.d_z
           << ") but " << bText << " = (" << b.d_w << ", " << b.d_x << ", " << b.d_y << ", "
           << b.d_z << ")";
}

// The predicates take exactly three values, hence the tolerance is always passed; a failure is
// recorded and the test goes on.
#define EXPECT_VEC_NEAR(a, b, tolerance) EXPECT_PRED_FORMAT3(vecNear, a, b, tolerance)
#define EXPECT_QUAT_NEAR(a, b, tolerance) EXPECT_PRED_FORMAT3(quatNear, a, b, tolerance)
#define EXPECT_ROTATION_NEAR(a, b, tolerance) EXPECT_PRED_FORMAT3(rotationNear, a, b, tolerance)

#endif
