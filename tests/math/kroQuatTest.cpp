#include "math/kroQuat.h"

#include "tests/support/kroTestMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {
constexpr float kHalfRoot2 = 0.70710678f;
constexpr float kPi = 3.14159265f;
// The shared tolerance, taken as radians, for results given in degrees.
constexpr float kDegreeTolerance = kFloatTolerance * 180.0f / kPi;

void expectBitsEqual(const kroQuat& a, const kroQuat& b) {
    EXPECT_EQ(std::memcmp(&a.d_w, &b.d_w, sizeof(float)), 0) << a.d_w << " vs " << b.d_w;
    EXPECT_EQ(std::memcmp(&a.d_x, &b.d_x, sizeof(float)), 0) << a.d_x << " vs " << b.d_x;
    EXPECT_EQ(std::memcmp(&a.d_y, &b.d_y, sizeof(float)), 0) << a.d_y << " vs " << b.d_y;
    EXPECT_EQ(std::memcmp(&a.d_z, &b.d_z, sizeof(float)), 0) << a.d_z << " vs " << b.d_z;
}

// A unit quaternion whose four squares sum to exactly 1 in single precision but not in double.
const kroQuat kUnitInFloatOnly =
    quatFromComponents(0x1.e28eeep-2f, 0x1.369c1ap-1f, 0x1.1ea0cp-1f, -0x1.3e158cp-2f);
// A vector part whose squared length in single precision is exactly 1e-6f, just below 1e-6.
const kroQuat kSquaredLenIsFloat1em6 =
    quatFromComponents(1.0f, 0.0f, 0x1.0624dep-11f, 0x1.c60bf6p-11f);
} // namespace

TEST(kroQuat, ConstructorsAndResetGiveTheStatedComponents) {
    EXPECT_QUAT_NEAR(kroQuat(), quatFromComponents(1, 0, 0, 0), 0.0f);
    const kroQuat source = quatFromComponents(1, 2, 3, 4);
    EXPECT_QUAT_NEAR(kroQuat(source), source, 0.0f);
    kroQuat q = quatFromComponents(5, 6, 7, 8);
    EXPECT_EQ(&q.reset(), &q);
    EXPECT_QUAT_NEAR(q, quatFromComponents(1, 0, 0, 0), 0.0f);
    EXPECT_EQ(&q.set(source), &q);
    EXPECT_QUAT_NEAR(q, source, 0.0f);
    kroQuat assigned;
    assigned = source;
    EXPECT_QUAT_NEAR(assigned, source, 0.0f);
}

TEST(kroQuat, AngleAxisNormalisesTheAxis) {
    struct Case {
        float angle;
        float ax, ay, az;
        kroQuat expected;
    };
    const Case cases[] = {
        {90, 0, 0, 2, quatFromComponents(kHalfRoot2, 0, 0, kHalfRoot2)},
        {90, 0, 0, 1, quatFromComponents(kHalfRoot2, 0, 0, kHalfRoot2)},
        {-90, 3, 0, 0, quatFromComponents(kHalfRoot2, -kHalfRoot2, 0, 0)},
        {180, 0, 1, 0, quatFromComponents(0, 0, 1, 0)},
        {120, 1, 1, 0, quatFromComponents(0.5f, 0.61237244f, 0.61237244f, 0)},
        {360, 0, 0, 1, quatFromComponents(-1, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        EXPECT_QUAT_NEAR(kroQuat(c.angle, c.ax, c.ay, c.az), c.expected, kFloatTolerance)
            << c.angle << " degrees about (" << c.ax << ", " << c.ay << ", " << c.az << ")";
        kroQuat q;
        EXPECT_EQ(&q.set(c.angle, c.ax, c.ay, c.az), &q);
    }
}

// A positive angle turns counter-clockwise seen from the positive end of the axis.
TEST(kroQuat, RotationsAreRightHanded) {
    struct Case {
        kroQuat q;
        kroPoint3D from;
        kroPoint3D to;
    };
    const Case cases[] = {
        {kroQuat(90, 0, 0, 1), kroPoint3D(1, 0, 0, 1), kroPoint3D(0, 1, 0, 1)},
        {kroQuat(90, 1, 0, 0), kroPoint3D(0, 1, 0, 1), kroPoint3D(0, 0, 1, 1)},
        {kroQuat(90, 0, 1, 0), kroPoint3D(0, 0, 1, 1), kroPoint3D(1, 0, 0, 1)},
        // The point's w is ignored and the result is a point with w = 1.
        {kroQuat(90, 0, 0, 2), kroPoint3D(1, 0, 0, 5), kroPoint3D(0, 1, 0, 1)},
        {kroQuat(90, 0, 0), kroPoint3D(0, 1, 0, 1), kroPoint3D(0, 0, 1, 1)},
        {kroQuat(0, -90, 0), kroPoint3D(0, 0, 1, 1), kroPoint3D(-1, 0, 0, 1)},
        {kroQuat(0, 0, 90), kroPoint3D(1, 0, 0, 1), kroPoint3D(0, 1, 0, 1)},
    };
    for (const Case& c : cases) {
        kroQuat q = c.q;
        EXPECT_VEC_NEAR(q.rotatePoint(c.from, true), c.to, kFloatTolerance);
    }
}

TEST(kroQuat, EulerAnglesRotateAboutXThenYThenZ) {
    EXPECT_QUAT_NEAR(kroQuat(90, 0, 0), quatFromComponents(kHalfRoot2, kHalfRoot2, 0, 0),
                     kFloatTolerance);
    EXPECT_QUAT_NEAR(kroQuat(0, -90, 0), quatFromComponents(kHalfRoot2, 0, -kHalfRoot2, 0),
                     kFloatTolerance);
    // qz ⊗ qy ⊗ qx, worked out in double precision.
    EXPECT_QUAT_NEAR(kroQuat(30, 40, 50),
                     quatFromComponents(0.860042174f, 0.080804689f, 0.402198494f, 0.303371774f),
                     kFloatTolerance);
    kroQuat q;
    EXPECT_EQ(&q.set(30, 40, 50), &q);

    // x first: +y goes to +z, which the turn about y then carries to +x.
    kroQuat xThenY(90, 90, 0);
    EXPECT_VEC_NEAR(xThenY.rotatePoint(kroPoint3D(0, 1, 0, 1), true), kroPoint3D(1, 0, 0, 1),
                    kFloatTolerance);
    kroQuat composed(90, 1, 0, 0);
    composed.postMult(kroQuat(90, 0, 1, 0));
    EXPECT_VEC_NEAR(composed.rotatePoint(kroPoint3D(0, 1, 0, 1), true), kroPoint3D(1, 0, 0, 1),
                    kFloatTolerance);
    EXPECT_QUAT_NEAR(composed, kroQuat(90, 90, 0), kFloatTolerance);
}

TEST(kroQuat, ProductsPutTheRightHandOperandOnTheLeft) {
    const kroQuat a = quatFromComponents(1, 2, 3, 4);
    const kroQuat b = quatFromComponents(5, 6, 7, 8);
    const kroQuat bTimesA = quatFromComponents(-60, 20, 14, 32);
    const kroQuat aTimesB = quatFromComponents(-60, 12, 30, 24);

    kroQuat q = a;
    EXPECT_EQ(&(q *= b), &q);
    EXPECT_QUAT_NEAR(q, bTimesA, 0.0f);
    q = a;
    EXPECT_EQ(&q.postMult(b), &q);
    EXPECT_QUAT_NEAR(q, bTimesA, 0.0f);
    EXPECT_QUAT_NEAR(a * b, bTimesA, 0.0f);
    EXPECT_QUAT_NEAR(a, quatFromComponents(1, 2, 3, 4), 0.0f) << "a * b leaves a unchanged";
    EXPECT_QUAT_NEAR(kroQuat().multAndSet(a, b), bTimesA, 0.0f);
    EXPECT_QUAT_NEAR(kroQuat().multAndSet(b, a), aTimesB, 0.0f);
}

// Both operands are read as they were before the call; writing w first must not feed the new w
// into x, y and z.
TEST(kroQuat, PostMultMayTakeTheQuaternionItself) {
    kroQuat q = quatFromComponents(1, 2, 3, 4);
    q.postMult(q);
    EXPECT_QUAT_NEAR(q, quatFromComponents(-28, 4, 6, 8), 0.0f);
    kroQuat r = quatFromComponents(1, 2, 3, 4);
    r *= r;
    EXPECT_QUAT_NEAR(r, quatFromComponents(-28, 4, 6, 8), 0.0f);
}

TEST(kroQuat, ComponentWiseOperatorsDotProductAndInvert) {
    const kroQuat a = quatFromComponents(1, 2, 3, 4);
    const kroQuat b = quatFromComponents(5, 6, 7, 8);
    EXPECT_QUAT_NEAR(a + b, quatFromComponents(6, 8, 10, 12), 0.0f);
    EXPECT_QUAT_NEAR(a - b, quatFromComponents(-4, -4, -4, -4), 0.0f);
    kroQuat q = a;
    EXPECT_EQ(&(q += b), &q);
    EXPECT_QUAT_NEAR(q, quatFromComponents(6, 8, 10, 12), 0.0f);
    EXPECT_EQ(&(q -= b), &q);
    EXPECT_QUAT_NEAR(q, a, 0.0f);
    EXPECT_EQ(a.dotProduct(b), 70.0f);
    q.invert();
    EXPECT_QUAT_NEAR(q, quatFromComponents(1, -2, -3, -4), 0.0f);

    // The conjugate of a rotation undoes it.
    kroQuat turn(37, 1, 2, 3);
    kroQuat back = turn;
    back.invert();
    EXPECT_ROTATION_NEAR(turn * back, kroQuat(), kFloatTolerance);
}

TEST(kroQuat, NormalizeScalesToUnitLength) {
    const float k = 1.0f / std::sqrt(30.0f);
    kroQuat q = quatFromComponents(1, 2, 3, 4);
    EXPECT_EQ(&q.normalize(), &q);
    EXPECT_QUAT_NEAR(q, quatFromComponents(k, 2 * k, 3 * k, 4 * k), kFloatTolerance);
    kroQuat scaled = quatFromComponents(2, 0, 0, 0);
    EXPECT_QUAT_NEAR(scaled.normalize(), quatFromComponents(1, 0, 0, 0), 0.0f);
    kroQuat negative = quatFromComponents(0, 0, -3, 0);
    EXPECT_QUAT_NEAR(negative.normalize(), quatFromComponents(0, 0, -1, 0), 0.0f);
}

// The sum of squares is taken in single precision and a sum of exactly 1 is left alone, so
// rotations that are already unit keep their bits however often they are drawn.
TEST(kroQuat, NormalizeLeavesASquaredLengthOfExactlyOneBitForBit) {
    const kroQuat unitQuats[] = {kUnitInFloatOnly, quatFromComponents(0.5f, 0.5f, 0.5f, 0.5f),
                                 quatFromComponents(0.6f, 0.8f, 0, 0),
                                 quatFromComponents(0, 0, 0, -1)};
    for (const kroQuat& unit : unitQuats) {
        kroQuat q = unit;
        q.normalize();
        expectBitsEqual(q, unit);
    }
}

TEST(kroQuat, GetMatrixNormalisesOnlyWhenAsked) {
    float m[16];
    kroQuat q = quatFromComponents(2, 0, 0, 0);
    q.getMatrix(m, false);
    EXPECT_QUAT_NEAR(q, quatFromComponents(2, 0, 0, 0), 0.0f);
    q.getMatrix(m, true);
    EXPECT_QUAT_NEAR(q, quatFromComponents(1, 0, 0, 0), 0.0f);

    // Unnormalised, twice a quarter turn about z: the formula scales the off-diagonal terms by
    // the squared length and shifts the diagonal.
    const kroQuat twiceQuarterTurn = quatFromComponents(2 * kHalfRoot2, 0, 0, 2 * kHalfRoot2);
    kroQuat raw = twiceQuarterTurn;
    EXPECT_VEC_NEAR(raw.rotatePoint(kroPoint3D(1, 0, 0, 1), false), kroPoint3D(-3, 4, 0, 1),
                    kFloatTolerance);
    EXPECT_QUAT_NEAR(raw, twiceQuarterTurn, 0.0f);
    EXPECT_VEC_NEAR(raw.rotatePoint(kroPoint3D(1, 0, 0, 1), true), kroPoint3D(0, 1, 0, 1),
                    kFloatTolerance);
    EXPECT_QUAT_NEAR(raw, quatFromComponents(kHalfRoot2, 0, 0, kHalfRoot2), kFloatTolerance);
}

TEST(kroQuat, GetMatrixIsColumnMajorWithoutTranslation) {
    float m[16];
    kroQuat quarterTurn(90, 0, 0, 2);
    quarterTurn.getMatrix(m, true);
    // Column 0 is the image of +x, which is +y; column 1 the image of +y, which is -x.
    const float expected[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(m[i], expected[i], kFloatTolerance) << "index " << i;

    kroQuat general(30, 40, 50);
    general.getMatrix(m, true);
    for (int i : {3, 7, 11, 12, 13, 14})
        EXPECT_EQ(m[i], 0.0f) << "index " << i;
    EXPECT_EQ(m[15], 1.0f);
}

// Later code hands the one buffer straight to GL: it is the same every call and each call
// overwrites it, rotatePoint included.
TEST(kroQuat, GetMatrixReturnsTheSharedBuffer) {
    kroQuat quarterTurn(90, 0, 0, 1);
    kroQuat identity;
    const float* pFirst = quarterTurn.getMatrix(true);
    EXPECT_NEAR(pFirst[1], 1.0f, kFloatTolerance);
    const float* pSecond = identity.getMatrix(true);
    EXPECT_EQ(pFirst, pSecond);
    EXPECT_EQ(pFirst[1], 0.0f);
    quarterTurn.rotatePoint(kroPoint3D(1, 0, 0, 1), true);
    EXPECT_NEAR(pFirst[1], 1.0f, kFloatTolerance);
}

// A skinned mesh at rest must come out exactly where it was built: the identity, however it is
// made, must give exactly the identity matrix and leave points untouched to the bit.
TEST(kroQuat, IdentityIsExact) {
    const kroQuat identities[] = {kroQuat(),
                                  kroQuat(0, 0, 0),
                                  kroQuat(0, 0, 1, 0),
                                  kroQuat(0, 3, 4, 0),
                                  kroQuat() * kroQuat(0, 0, 0),
                                  kroQuat(0, 0, 0) * kroQuat(0, 1, 0, 0)};
    const float identityMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const kroPoint3D points[] = {kroPoint3D(1.0f, 2.0f, 3.0f, 1.0f),
                                 kroPoint3D(-0.1f, 1e-30f, 3.3e38f, 1.0f),
                                 kroPoint3D(0.3f, -7.77f, 123456.79f, 0.0f)};
    for (const kroQuat& identity : identities) {
        expectBitsEqual(identity, quatFromComponents(1, 0, 0, 0));
        kroQuat q = identity;
        float m[16];
        q.getMatrix(m, true);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(m[i], identityMatrix[i]) << "index " << i;
        for (const kroPoint3D& p : points) {
            const kroPoint3D rotated = q.rotatePoint(p, true);
            EXPECT_EQ(rotated.x(), p.x());
            EXPECT_EQ(rotated.y(), p.y());
            EXPECT_EQ(rotated.z(), p.z());
            EXPECT_EQ(rotated.d_w, 1.0f);
        }
        expectBitsEqual(q, quatFromComponents(1, 0, 0, 0));
    }
}

TEST(kroQuat, DirectionVectorIsWhereTheRotationCarriesPlusZFrom) {
    struct Case {
        kroQuat q;
        kroPoint3D direction;
    };
    const Case cases[] = {
        {kroQuat(), kroPoint3D(0, 0, 1, 1)},
        {kroQuat(0, -90, 0), kroPoint3D(1, 0, 0, 1)},
        {kroQuat(90, 0, 0), kroPoint3D(0, 1, 0, 1)},
        {kroQuat(0, 45, 0), kroPoint3D(-kHalfRoot2, 0, kHalfRoot2, 1)},
        // Normalised first: scaling the quaternion does not change the direction.
        {quatFromComponents(0, 0, -2, 0), kroPoint3D(0, 0, -1, 1)},
    };
    for (const Case& c : cases) {
        kroQuat q = c.q;
        float dx = 0;
        float dy = 0;
        float dz = 0;
        q.getDirectionVector(dx, dy, dz);
        EXPECT_VEC_NEAR(kroPoint3D(dx, dy, dz, 1), c.direction, kFloatTolerance);
        EXPECT_NEAR(q.dotProduct(q), 1.0f, kFloatTolerance) << "left normalised";
    }
}

TEST(kroQuat, LatLongInDegrees) {
    struct Case {
        kroQuat q;
        float lat;
        float lon;
    };
    const Case cases[] = {
        {kroQuat(), 0, 0},
        {kroQuat(0, -90, 0), 0, 90},
        {kroQuat(0, 90, 0), 0, 270},
        {kroQuat(0, 180, 0), 0, 180},
        {kroQuat(0, -45, 0), 0, 45},
        {kroQuat(0, 45, 0), 0, 315},
        {kroQuat(0, -135, 0), 0, 135},
        {kroQuat(-30, 0, 0), -30, 0},
        {kroQuat(-30, -60, 0), -14.477512f, 63.434949f},
    };
    for (const Case& c : cases) {
        kroQuat q = c.q;
        float lat = 99;
        float lon = 99;
        q.getLatLong(lat, lon);
        EXPECT_NEAR(lat, c.lat, kDegreeTolerance);
        EXPECT_NEAR(lon, c.lon, kDegreeTolerance);
    }
}

TEST(kroQuat, LatLongNearThePoleHasLongitudeZero) {
    kroQuat up(90, 0, 0);
    float lat = 0;
    float lon = 99;
    up.getLatLong(lat, lon);
    EXPECT_LT(lat, 90.0f);
    EXPECT_GT(lat, 89.9f);
    EXPECT_EQ(lon, 0.0f);
}

// A hair west of 0 wraps to just under 360, which single precision cannot hold apart from 360.
TEST(kroQuat, LongitudeStaysBelow360) {
    kroQuat q(0, 1e-5f, 0);
    float lat = 99;
    float lon = 99;
    q.getLatLong(lat, lon);
    EXPECT_GE(lon, 0.0f);
    EXPECT_LT(lon, 360.0f);
    EXPECT_NEAR(lon, 0.0f, kDegreeTolerance);
}

TEST(kroQuat, AxisAngleReturnsRadians) {
    float ax = 0;
    float ay = 0;
    float az = 0;
    float angle = 0;
    const kroQuat turn(120, 1, 1, 0);
    turn.getAxisAngle(ax, ay, az, angle);
    EXPECT_VEC_NEAR(kroPoint3D(ax, ay, az, 1), kroPoint3D(kHalfRoot2, kHalfRoot2, 0, 1),
                    kFloatTolerance);
    EXPECT_NEAR(angle, 2 * kPi / 3, kFloatTolerance);

    const kroQuat nearlyIdentities[] = {kroQuat(), quatFromComponents(0, 0, 0, 0),
                                        kSquaredLenIsFloat1em6};
    for (const kroQuat& q : nearlyIdentities) {
        q.getAxisAngle(ax, ay, az, angle);
        EXPECT_VEC_NEAR(kroPoint3D(ax, ay, az, 1), kroPoint3D(1, 0, 0, 1), 0.0f);
        EXPECT_EQ(angle, 0.0f);
    }
}

TEST(kroQuat, SquaredLenAndIsZeroLookAtTheVectorPartOnly) {
    EXPECT_EQ(quatFromComponents(9, 1, 2, 3).getSquaredLen(), 14.0f);
    struct Case {
        kroQuat q;
        bool zero;
    };
    const Case cases[] = {
        {quatFromComponents(1, 0, 0, 0), true},
        {quatFromComponents(5, 0, 0, 0), true},
        {quatFromComponents(0, 5e-4f, 0, 0), true},
        {quatFromComponents(0, 0, 0, 0), true},
        // Strictly below 1e-6, and 1e-6f is below it.
        {kSquaredLenIsFloat1em6, true},
        // 0.001f squared in single precision lies just above 1e-6.
        {quatFromComponents(0, 0.001f, 0, 0), false},
        {quatFromComponents(1, 0, 0, -0.001f), false},
        {kroQuat(1, 0, 1, 0), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.q.isZero(), c.zero)
            << "(" << c.q.d_w << ", " << c.q.d_x << ", " << c.q.d_y << ", " << c.q.d_z << ")";
}

TEST(kroQuatDeathTest, ZeroAxisStopsAtTheAssertion) {
    kroQuat q;
    EXPECT_DEATH(q.set(90, 0, 0, 0),
                 "\"factor != 0\".*kroQuat\\.cpp.*kroQuat::set\\(float, float, float, float\\)");
    EXPECT_DEATH(kroQuat(45, 0, 0, 0), "\"factor != 0\"");
}

TEST(kroQuatDeathTest, NormalisingZeroStopsAtTheAssertion) {
    kroQuat zero = quatFromComponents(0, 0, 0, 0);
    float f = 0;
    float m[16];
    const char* const kMessage = "\"factor != 0\\.0\".*kroQuat\\.cpp.*kroQuat::normalize\\(\\)";
    EXPECT_DEATH(zero.normalize(), kMessage);
    EXPECT_DEATH(zero.getMatrix(m, true), kMessage);
    EXPECT_DEATH(zero.getMatrix(true), kMessage);
    EXPECT_DEATH(zero.rotatePoint(kroPoint3D(1, 0, 0, 1), true), kMessage);
    EXPECT_DEATH(zero.getDirectionVector(f, f, f), kMessage);
    EXPECT_DEATH(zero.getLatLong(f, f), kMessage);
}
