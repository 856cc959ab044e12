// kroQuat checked against Eigen's quaternions on random rotations: an independent implementation
// of the same conventions (Hamilton product, right-handed, q * v applies q, q1 * q2 applies q2
// first).
#include "math/kroQuat.h"

#include "tests/support/kroTestMath.h"

#include <Eigen/Geometry>
#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {
constexpr int kSamples = 300;
// Eigen takes angles in radians, while kroQuat's constructors take degrees.
constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;

// Copies by component name, so the storage order inside either type does not matter. Eigen's side
// is worked out in double and rounded to float here, just before the comparison.
kroQuat toKro(const Eigen::Quaterniond& q) {
    kroQuat result;
    result.d_w = static_cast<float>(q.w());
    result.d_x = static_cast<float>(q.x());
    result.d_y = static_cast<float>(q.y());
    result.d_z = static_cast<float>(q.z());
    return result;
}

// Sets w to 1 because rotatePoint returns points with w = 1, and the vector comparison can then
// cover all four components.
kroPoint3D toKro(const Eigen::Vector3d& v) {
    return kroPoint3D(static_cast<float>(v.x()), static_cast<float>(v.y()),
                      static_cast<float>(v.z()), 1.0f);
}

// A rotation given both ways: as kroQuat builds it from degrees and an unnormalised axis, and as
// Eigen builds it from radians and the unit axis.
struct RandomRotation {
    kroQuat kro;
    Eigen::Quaterniond eigen;
};

// Supplies the random input. The seed is fixed and every test creates its own source, so a failing
// sample comes up again on the next run and does not depend on which other tests ran before.
class RandomSource {
public:
    RandomSource() : d_engine(20240611u) {}

    float angle() { return std::uniform_real_distribution<float>(-180.0f, 180.0f)(d_engine); }
    float component() { return std::uniform_real_distribution<float>(-1.0f, 1.0f)(d_engine); }

    Eigen::Vector3d point() {
        return Eigen::Vector3d(10.0f * component(), 10.0f * component(), 10.0f * component());
    }

    RandomRotation rotation() {
        Eigen::Vector3f axis;
        // Draws again while the axis is shorter than 0.1. A zero axis would stop kroQuat at its
        // assertion, and a very short one has no well-defined direction to compare.
        do {
            axis = Eigen::Vector3f(component(), component(), component());
        } while (axis.norm() < 0.1f);
        const float degrees = angle();
        const Eigen::Vector3d unitAxis = axis.cast<double>().normalized();
        // kroQuat receives the raw axis and Eigen the unit one, so a mistake in kroQuat's own
        // normalisation shows up as a difference.
        return RandomRotation{
            kroQuat(degrees, axis.x(), axis.y(), axis.z()),
            Eigen::Quaterniond(Eigen::AngleAxisd(degrees * kRadiansPerDegree, unitAxis))};
    }

    // Deliberately not normalised: components lie between -1 and 1, so the length can be anything
    // from 0 to 2. Meant for the product, which must hold for non-unit quaternions as well.
    kroQuat anyQuaternion() {
        kroQuat q;
        q.d_w = component();
        q.d_x = component();
        q.d_y = component();
        q.d_z = component();
        return q;
    }

private:
    std::mt19937 d_engine;
};
} // namespace

TEST(kroQuatAgainstEigen, AngleAxisBuildsTheSameRotation) {
    RandomSource random;
    for (int i = 0; i < kSamples; ++i) {
        const RandomRotation r = random.rotation();
        EXPECT_ROTATION_NEAR(r.kro, toKro(r.eigen), kFloatTolerance);
        // The dot product with itself is the squared length, so this checks that the constructor
        // yields a unit quaternion.
        EXPECT_NEAR(r.kro.dotProduct(r.kro), 1.0f, kFloatTolerance);
    }
}

TEST(kroQuatAgainstEigen, EulerAnglesAreZTimesYTimesX) {
    RandomSource random;
    for (int i = 0; i < kSamples; ++i) {
        const float ex = random.angle();
        const float ey = random.angle();
        const float ez = random.angle();
        // In Eigen the rightmost factor acts first, so this turns about x, then y, then z.
        const Eigen::Quaterniond expected =
            Eigen::AngleAxisd(ez * kRadiansPerDegree, Eigen::Vector3d::UnitZ()) *
            Eigen::AngleAxisd(ey * kRadiansPerDegree, Eigen::Vector3d::UnitY()) *
            Eigen::AngleAxisd(ex * kRadiansPerDegree, Eigen::Vector3d::UnitX());
        EXPECT_ROTATION_NEAR(kroQuat(ex, ey, ez), toKro(expected), kFloatTolerance)
            << "Euler angles (" << ex << ", " << ey << ", " << ez << ")";
    }
}

TEST(kroQuatAgainstEigen, GetMatrixIsTheColumnMajorRotationMatrix) {
    RandomSource random;
    for (int i = 0; i < kSamples; ++i) {
        // Not const, because getMatrix normalises the quaternion in place when its second argument
        // is true.
        RandomRotation r = random.rotation();
        const Eigen::Matrix3d expected = r.eigen.toRotationMatrix();
        float m[16];
        r.kro.getMatrix(m, true);
        // Entry (row, column) sits at 4 * column + row, so row 1 of column 0 is m[1]. The
        // remaining elements, at indices 3, 7 and 11 to 15, are not compared here.
        for (int column = 0; column < 3; ++column)
            for (int row = 0; row < 3; ++row)
                EXPECT_NEAR(m[4 * column + row], expected(row, column), kFloatTolerance)
                    << "row " << row << ", column " << column;
    }
}

TEST(kroQuatAgainstEigen, RotatePointAppliesTheRotation) {
    RandomSource random;
    for (int i = 0; i < kSamples; ++i) {
        RandomRotation r = random.rotation();
        const Eigen::Vector3d p = random.point();
        // Points up to 10 from the origin: the tolerance scales with their size.
        EXPECT_VEC_NEAR(r.kro.rotatePoint(toKro(p), true), toKro(r.eigen * p),
                        10 * kFloatTolerance);
    }
}

TEST(kroQuatAgainstEigen, PostMultAppliesThisFirst) {
    RandomSource random;
    for (int i = 0; i < kSamples; ++i) {
        const RandomRotation first = random.rotation();
        const RandomRotation second = random.rotation();
        const Eigen::Vector3d p = random.point();
        kroQuat composed = first.kro;
        composed.postMult(second.kro);
        // Checked in two ways: as a quaternion, with the later rotation on the left in Eigen's
        // product, and by its effect on a point, rotated by first and then by second.
        EXPECT_ROTATION_NEAR(composed, toKro(second.eigen * first.eigen), kFloatTolerance);
        EXPECT_VEC_NEAR(composed.rotatePoint(toKro(p), true),
                        toKro(second.eigen * (first.eigen * p)), 10 * kFloatTolerance);
        // kroQuat's operator* reads in the opposite order to Eigen's: first * second applies
        // first, and must agree with postMult.
        EXPECT_ROTATION_NEAR(first.kro * second.kro, composed, kFloatTolerance);
    }
}

// Not only for rotations: the product is the full Hamilton product of any two quaternions.
TEST(kroQuatAgainstEigen, MultAndSetIsTheHamiltonProductWithBOnTheLeft) {
    RandomSource random;
    for (int i = 0; i < kSamples; ++i) {
        const kroQuat a = random.anyQuaternion();
        const kroQuat b = random.anyQuaternion();
        // Eigen's four-argument constructor takes w first, although it stores the components as x,
        // y, z, w.
        const Eigen::Quaterniond ea(a.d_w, a.d_x, a.d_y, a.d_z);
        const Eigen::Quaterniond eb(b.d_w, b.d_x, b.d_y, b.d_z);
        EXPECT_QUAT_NEAR(kroQuat().multAndSet(a, b), toKro(eb * ea), kFloatTolerance);
    }
}

TEST(kroQuatAgainstEigen, DirectionVectorIsPlusZTurnedByTheInverse) {
    RandomSource random;
    for (int i = 0; i < kSamples; ++i) {
        RandomRotation r = random.rotation();
        // For a unit quaternion the conjugate is the inverse. A quarter turn about x, for example,
        // carries +y to +z, so its direction vector is +y.
        const Eigen::Vector3d expected = r.eigen.conjugate() * Eigen::Vector3d::UnitZ();
        float dx = 0;
        float dy = 0;
        float dz = 0;
        r.kro.getDirectionVector(dx, dy, dz);
        EXPECT_VEC_NEAR(kroPoint3D(dx, dy, dz, 1), toKro(expected), kFloatTolerance);
    }
}

// The direction rebuilt from latitude and longitude must be the rotation's direction vector.
TEST(kroQuatAgainstEigen, LatLongDescribeTheDirectionVector) {
    RandomSource random;
    for (int i = 0; i < kSamples; ++i) {
        RandomRotation r = random.rotation();
        const Eigen::Vector3d expected = r.eigen.conjugate() * Eigen::Vector3d::UnitZ();
        // Near the poles asin turns a rounding of dy into a large change of latitude; the pole
        // itself is covered by its own case.
        if (std::fabs(expected.y()) > 0.99)
            continue;
        float lat = 0;
        float lon = 0;
        r.kro.getLatLong(lat, lon);
        EXPECT_GE(lon, 0.0f);
        EXPECT_LT(lon, 360.0f);
        const double latRad = lat * kRadiansPerDegree;
        const double lonRad = lon * kRadiansPerDegree;
        // Latitude rises towards +y, and longitude runs from +z towards +x: latitude 0 with
        // longitude 90 gives (1, 0, 0). Swapping the sine and cosine of the longitude would
        // exchange x and z.
        const Eigen::Vector3d rebuilt(std::cos(latRad) * std::sin(lonRad), std::sin(latRad),
                                      std::cos(latRad) * std::cos(lonRad));
        EXPECT_VEC_NEAR(toKro(rebuilt), toKro(expected), kFloatTolerance);
    }
}

TEST(kroQuatAgainstEigen, AxisAngleRebuildsTheRotation) {
    RandomSource random;
    for (int i = 0; i < kSamples; ++i) {
        const RandomRotation r = random.rotation();
        float ax = 0;
        float ay = 0;
        float az = 0;
        float angle = 0;
        r.kro.getAxisAngle(ax, ay, az, angle);
        const Eigen::Vector3d axis(ax, ay, az);
        EXPECT_NEAR(axis.norm(), 1.0, kFloatTolerance);
        EXPECT_GE(angle, 0.0f);
        EXPECT_LE(angle, 2.0f * 3.1415927f);
        // The angle comes back in radians and goes to Eigen without conversion. AngleAxisd expects
        // a unit axis, so the small float error left in its length is removed first.
        const Eigen::Quaterniond rebuilt(Eigen::AngleAxisd(angle, axis.normalized()));
        EXPECT_ROTATION_NEAR(toKro(rebuilt), toKro(r.eigen), 10 * kFloatTolerance);
    }
}
