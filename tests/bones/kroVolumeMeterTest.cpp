#include "bones/kroVolumeMeter.h"

#include "bones/kroSkinMethod.h"
#include "bones/kroTentacle.h"
#include "demo/kroPreset.h"

#include "tests/bones/kroSkinDouble.h"
#include "tests/bones/kroTestMesh.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {
constexpr double kPi = 3.14159265358979323846;

struct Prism {
    std::uint32_t sides;
    float radius;
    float height;
    float centreX; // of the base, off the bones' axis
    float centreY;
};

// A tube laid out as the tentacle's: rings of sides + 1 vertices (the last a seam copy of the
// first) at the heights given, joined by strips, the top ring closed by a fan to a tip at its
// centre, the base left open. Ring g follows bone g alone; the bones run up the tube, one a ring.
std::unique_ptr<kroTestMesh> makeTube(const Prism& p, const std::vector<float>& heights) {
    auto pMesh = std::make_unique<kroTestMesh>();
    pMesh->holdBindings();
    const std::uint32_t ringSize = p.sides + 1;
    const std::uint32_t rings = static_cast<std::uint32_t>(heights.size());
    float below = 0.0f;
    for (float z : heights) {
        pMesh->addBone(z - below);
        below = z;
    }
    for (std::uint32_t g = 0; g < rings; ++g) {
        for (std::uint32_t s = 0; s < ringSize; ++s) {
            const double alpha = 2.0 * kPi * (s % p.sides) / p.sides;
            pMesh->addVertex(p.centreX + p.radius * static_cast<float>(std::cos(alpha)),
                             p.centreY + p.radius * static_cast<float>(std::sin(alpha)),
                             heights[g]);
            pMesh->link(static_cast<int>(g), g * ringSize + s, 1.0f);
        }
    }
    const std::uint32_t tip = rings * ringSize;
    pMesh->addVertex(p.centreX, p.centreY, heights.back());
    pMesh->link(static_cast<int>(rings) - 1, tip, 1.0f);
    for (std::uint32_t g = 0; g + 1 < rings; ++g) {
        std::vector<std::uint32_t> strip;
        for (std::uint32_t s = 0; s < ringSize; ++s) {
            strip.push_back((g + 1) * ringSize + s);
            strip.push_back(g * ringSize + s);
        }
        pMesh->addElement(GL_TRIANGLE_STRIP, {});
        pMesh->setElementIndices(pMesh->countElements() - 1, strip);
    }
    std::vector<std::uint32_t> fan = {tip};
    for (std::uint32_t s = 0; s < ringSize; ++s)
        fan.push_back((rings - 1) * ringSize + s);
    pMesh->addElement(GL_TRIANGLE_FAN, {});
    pMesh->setElementIndices(pMesh->countElements() - 1, fan);
    pMesh->releaseBindings();
    return pMesh;
}

std::vector<float> skinned(const kroBoneSystem& mesh) {
    std::vector<float> positions;
    std::vector<float> normals;
    mesh.skin(positions, normals);
    return positions;
}
} // namespace

// An N-sided prism, wherever it stands and however the whole of it is turned, encloses
// (N/2) r² sin(2π/N) h: the open base is closed, and no part of the sum depends on the origin.
TEST(kroVolumeMeter, APrismHoldsItsVolume) {
    const Prism prisms[] = {
        {3, 2.0f, 5.0f, 0.0f, 0.0f},
        {8, 1.5f, 0.5f, 3.0f, -2.0f},
        {16, 0.75f, 12.0f, -4.0f, 2.5f},
    };
    const kroQuat turns[] = {kroQuat(), kroQuat(37.0f, 1.0f, 0.5f, 0.0f),
                             kroQuat(-120.0f, 0.0f, 0.2f, 1.0f)};
    for (const Prism& p : prisms) {
        std::unique_ptr<kroTestMesh> pPrism = makeTube(p, {0.0f, p.height});
        const double expected =
            p.sides / 2.0 * p.radius * p.radius * std::sin(2.0 * kPi / p.sides) * p.height;
        for (const kroQuat& turn : turns) {
            pPrism->getBone(0)->d_rotation = turn;
            pPrism->getBone(1)->d_rotation = kroQuat();
            const std::vector<float> positions = skinned(*pPrism);
            EXPECT_NEAR(kroVolumeMeter::volume(*pPrism, positions.data(), p.sides + 1), expected,
                        1e-5)
                << p.sides << " sides, turned by (" << turn.d_w << ", " << turn.d_x << ", "
                << turn.d_y << ", " << turn.d_z << ")";
        }
    }
}

// A ring bound half and half to two bones, the upper one rolled by θ about the tube's axis:
// linear blend draws it in to r |cos(θ/2)|, to a point at 180°, while the rings on either side
// keep theirs. The pinch is the least ratio, that of the middle ring. Dual quaternions turn the
// ring by θ/2 instead, and it keeps its size.
TEST(kroVolumeMeter, PinchIsTheMostDrawnInRing) {
    const Prism p{8, 1.25f, 4.0f, 0.0f, 0.0f};
    std::unique_ptr<kroTestMesh> pTube = makeTube(p, {0.0f, 2.0f, 4.0f});
    // The middle ring (ring 1) to bones 0 and 1 alike instead of bone 1 alone.
    for (std::uint32_t s = 0; s <= p.sides; ++s)
        pTube->link(0, (p.sides + 1) + s, 1.0f);
    const std::vector<float> rest = skinned(*pTube);
    std::vector<double> restSpreads;
    for (std::uint32_t g = 0; g < 3; ++g)
        restSpreads.push_back(kroVolumeMeter::ringSpread(rest.data(), g, p.sides + 1));
    EXPECT_NEAR(restSpreads[1], p.radius, 1e-6);
    EXPECT_DOUBLE_EQ(kroVolumeMeter::pinch(rest.data(), restSpreads.data(), 3, p.sides + 1), 1.0);

    for (float degrees : {40.0f, 90.0f, 150.0f, 180.0f}) {
        pTube->getBone(1)->d_rotation = kroQuat(degrees, 0.0f, 0.0f, 1.0f);
        pTube->setSkinMethod(kroSkinMethod::kLinearBlend);
        const std::vector<float> posed = skinned(*pTube);
        const double expected = std::fabs(std::cos(degrees / 2.0 * kPi / 180.0));
        EXPECT_NEAR(kroVolumeMeter::pinch(posed.data(), restSpreads.data(), 3, p.sides + 1),
                    expected, 1e-6)
            << degrees << " degrees";
        pTube->setSkinMethod(kroSkinMethod::kDualQuaternion);
        const std::vector<float> dual = skinned(*pTube);
        EXPECT_NEAR(kroVolumeMeter::pinch(dual.data(), restSpreads.data(), 3, p.sides + 1), 1.0,
                    1e-6)
            << degrees << " degrees, dual quaternion";
    }
}

// What preset 1 keeps of its volume with every joint rolled about its axis or bent by the same
// angle, for each method, as a double-precision model of both methods measured it; the float
// skinning's measure is the model's to its rounding.
TEST(kroVolumeMeter, PresetOneKeepsWhatTheModelKept) {
    struct Pose {
        const char* name;
        kroQuat joint;
        double keeps[2]; // linear blend, dual quaternion
    };
    const Pose poses[] = {
        {"twist 90", kroQuat(90.0f, 0.0f, 0.0f, 1.0f), {0.72, 0.97}},
        {"twist 170", kroQuat(170.0f, 0.0f, 0.0f, 1.0f), {0.49, 0.94}},
        {"bend 90", kroQuat(90.0f, 0.0f, 1.0f, 0.0f), {0.89, 1.00}},
    };
    const kroSkinMethod methods[2] = {kroSkinMethod::kLinearBlend, kroSkinMethod::kDualQuaternion};
    const std::unique_ptr<kroTentacle> pTentacle = kroPresets[0].build(nullptr);
    const std::uint32_t ringSize = static_cast<std::uint32_t>(kroPresets[0].d_sides) + 1;
    const double rest = pTentacle->restVolume();
    for (const Pose& pose : poses) {
        for (int b = 1; b < pTentacle->countBones(); ++b)
            pTentacle->getBone(b)->d_rotation = pose.joint;
        for (int m = 0; m < 2; ++m) {
            SCOPED_TRACE(std::string(pose.name) + ", " + kroSkinMethodLabel(methods[m]));
            pTentacle->setSkinMethod(methods[m]);
            pTentacle->skinMesh();
            EXPECT_NEAR(pTentacle->volume() / rest, pose.keeps[m], 0.03);
            const std::vector<float> model = kroSkinDouble::skin(*pTentacle, methods[m]);
            EXPECT_NEAR(kroVolumeMeter::volume(*pTentacle, model.data(), ringSize) / rest,
                        pTentacle->volume() / rest, 1e-4);
        }
    }
}
