// kroDualQuat checked against Eigen's rigid transforms (a quaternion and a translation) on random
// motions: composition, applying a motion to a point and blending.
#include "math/kroDualQuat.h"

#include "tests/support/kroTestMath.h"

#include <Eigen/Geometry>
#include <gtest/gtest.h>

#include <random>

namespace {
constexpr int kSamples = 200;
constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;
// Points and translations up to 10 from the origin: the tolerance scales with their size.
constexpr float kPointTolerance = 20 * kFloatTolerance;

kroPoint3D toKro(const Eigen::Vector3d& v) {
    return kroPoint3D(static_cast<float>(v.x()), static_cast<float>(v.y()),
                      static_cast<float>(v.z()), 1.0f);
}

struct RandomMotion {
    kroDualQuat kro;
    Eigen::Quaterniond rotation;
    Eigen::Vector3d translation;
    Eigen::Vector3d operator()(const Eigen::Vector3d& p) const {
        return rotation * p + translation;
    }
};

class RandomSource {
public:
    RandomSource() : d_engine(20270101u) {}

    double component() { return std::uniform_real_distribution<double>(-1.0, 1.0)(d_engine); }
    Eigen::Vector3d point() {
        return Eigen::Vector3d(10.0 * component(), 10.0 * component(), 10.0 * component());
    }
    Eigen::Vector3d axis() {
        Eigen::Vector3d a;
        do {
            a = Eigen::Vector3d(component(), component(), component());
        } while (a.norm() < 0.1);
        return a.normalized();
    }
    // Built from the float rotation, so that both sides turn by the same quaternion.
    RandomMotion motion() {
        const Eigen::Vector3d a = axis();
        const float degrees = static_cast<float>(180.0 * component());
        const kroQuat q(degrees, static_cast<float>(a.x()), static_cast<float>(a.y()),
                        static_cast<float>(a.z()));
        const Eigen::Vector3d t = point();
        return {kroDualQuat(q, toKro(t)), Eigen::Quaterniond(q.d_w, q.d_x, q.d_y, q.d_z), t};
    }

private:
    std::mt19937 d_engine;
};
} // namespace

TEST(kroDualQuatAgainstEigen, AMotionTurnsThenMoves) {
    RandomSource random;
    for (int i = 0; i < kSamples; ++i) {
        const RandomMotion m = random.motion();
        const Eigen::Vector3d p = random.point();
        EXPECT_VEC_NEAR(m.kro.transformPoint(toKro(p)), toKro(m(p)), kPointTolerance);
        EXPECT_VEC_NEAR(m.kro.translation(), toKro(m.translation), kPointTolerance);
        // A unit dual quaternion: its two parts are orthogonal.
        EXPECT_NEAR(m.kro.d_real.dotProduct(m.kro.d_dual), 0.0f, kPointTolerance);
    }
}

TEST(kroDualQuatAgainstEigen, PostMultAppliesThisFirst) {
    RandomSource random;
    for (int i = 0; i < kSamples; ++i) {
        const RandomMotion first = random.motion();
        const RandomMotion second = random.motion();
        const Eigen::Vector3d p = random.point();
        kroDualQuat composed = first.kro;
        composed.postMult(second.kro);
        EXPECT_VEC_NEAR(composed.transformPoint(toKro(p)), toKro(second(first(p))),
                        2 * kPointTolerance);
        kroDualQuat self = first.kro;
        self.postMult(self);
        EXPECT_VEC_NEAR(self.transformPoint(toKro(p)), toKro(first(first(p))), 2 * kPointTolerance);
    }
}

// Both signs are the same motion; normalise undoes any positive or negative scale.
TEST(kroDualQuatAgainstEigen, ScaleAndSignDoNotChangeTheMotion) {
    RandomSource random;
    for (int i = 0; i < kSamples; ++i) {
        const RandomMotion m = random.motion();
        const Eigen::Vector3d p = random.point();
        for (float scale : {-1.0f, 2.5f, -0.25f}) {
            kroDualQuat q;
            q.d_real.d_w = 0.0f;
            q.addScaled(m.kro, scale).normalize();
            EXPECT_EQ(q.dotReal(m.kro) < 0.0f, scale < 0.0f);
            EXPECT_VEC_NEAR(q.transformPoint(toKro(p)), toKro(m(p)), kPointTolerance)
                << "scale " << scale;
        }
    }
}

// Two turns about one axis through one point (a joint), blended half and half, are the turn by
// the mean angle about the same point: the blend stays rigid, where a blend of matrices would
// shrink towards the axis.
TEST(kroDualQuatAgainstEigen, HalfAndHalfOfTwoTurnsAboutAJointIsTheMeanTurn) {
    RandomSource random;
    for (int i = 0; i < kSamples; ++i) {
        const Eigen::Vector3d axis = random.axis();
        const Eigen::Vector3d joint = random.point();
        const double a = 170.0 * random.component();
        const double b = 170.0 * random.component();
        const auto turn = [&](double degrees) {
            const kroQuat q(static_cast<float>(degrees), static_cast<float>(axis.x()),
                            static_cast<float>(axis.y()), static_cast<float>(axis.z()));
            const Eigen::Quaterniond e(q.d_w, q.d_x, q.d_y, q.d_z);
            return kroDualQuat(q, toKro(joint - e * joint));
        };
        kroDualQuat blend;
        blend.d_real.d_w = 0.0f;
        blend.addScaled(turn(a), 0.5f).addScaled(turn(b), 0.5f).normalize();
        const Eigen::AngleAxisd mean((a + b) / 2.0 * kRadiansPerDegree, axis);
        const Eigen::Vector3d p = random.point();
        EXPECT_VEC_NEAR(blend.transformPoint(toKro(p)), toKro(mean * (p - joint) + joint),
                        2 * kPointTolerance)
            << "turns of " << a << " and " << b << " degrees";
    }
}
