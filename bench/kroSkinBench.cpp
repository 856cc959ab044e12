#include "bones/kroBoneSystem.h"
#include "bones/kroTentacle.h"
#include "math/kroPoint3D.h"
#include "math/kroQuat.h"

#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {
struct Preset {
    int bones;
    int ringsPerBone;
    int tipRings;
    int sides;
    float baseRadius;
    float length;
    float boneLengthRatio;
    float boneRadiusRatio;
};

// The demo's five tentacles.
const Preset kPresets[] = {
    {5, 5, 2, 8, 1.0f, 20.0f, 0.7f, 0.6f},    {2, 3, 5, 8, 3.0f, 20.0f, 1.0f, 1.0f},
    {4, 3, 5, 8, 1.0f, 20.0f, 0.5f, 1.0f},    {2, 6, 5, 16, 1.0f, 20.0f, 0.5f, 1.0f},
    {16, 16, 7, 16, 1.0f, 20.0f, 0.8f, 0.9f},
};

// Bent as the demo's wave bends it: every bone after the first turned about (0, 1, 0).
std::unique_ptr<kroTentacle> makeWaving(const Preset& p) {
    std::unique_ptr<kroTentacle> pTentacle(
        new kroTentacle(nullptr, p.bones, p.ringsPerBone, p.tipRings, p.sides, p.baseRadius,
                        p.length, p.boneLengthRatio, p.boneRadiusRatio));
    for (int b = 1; b < pTentacle->countBones(); ++b)
        pTentacle->getBone(b)->d_rotation.set(40.0f, 0.0f, 1.0f, 0.0f);
    return pTentacle;
}

void runSkin(benchmark::State& state, const kroBoneSystem& mesh) {
    std::vector<kroPoint3D> positions;
    std::vector<kroPoint3D> normals;
    mesh.skin(positions, normals);
    for (auto _ : state) {
        mesh.skin(positions, normals);
        benchmark::DoNotOptimize(positions.data());
        benchmark::DoNotOptimize(normals.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * mesh.countVertices());
    state.counters["vertices"] = mesh.countVertices();
}

void BM_Skin(benchmark::State& state) {
    const std::unique_ptr<kroTentacle> pTentacle =
        makeWaving(kPresets[static_cast<size_t>(state.range(0))]);
    runSkin(state, *pTentacle);
}
BENCHMARK(BM_Skin)->DenseRange(0, 4)->ArgName("preset");

// The fifth preset's bones and rings with ever more sides: 2 368 to 269 764 vertices.
void BM_SkinGrowing(benchmark::State& state) {
    const Preset grown{16, 16, 7, static_cast<int>(state.range(0)), 1.0f, 20.0f, 0.8f, 0.9f};
    const std::unique_ptr<kroTentacle> pTentacle = makeWaving(grown);
    runSkin(state, *pTentacle);
    state.SetComplexityN(pTentacle->countVertices());
}
BENCHMARK(BM_SkinGrowing)
    ->RangeMultiplier(2)
    ->Range(8, 1024)
    ->ArgName("sides")
    ->Complexity(benchmark::oN);

// The least a skinning of the same mesh can do, as the yardstick for skin: per-bone matrices
// and normalised weights worked out beforehand, then one plain pass over the links, one over
// the triangles and one normalisation per vertex.
class Baseline {
public:
    explicit Baseline(const kroBoneSystem& mesh) {
        const int vertexCount = mesh.countVertices();
        std::vector<float> weightSum(static_cast<size_t>(vertexCount), 0.0f);
        for (int b = 0; b < mesh.countBones(); ++b) {
            for (const kroBoneSystem::LinkInfo& link : mesh.getBone(b)->d_links)
                weightSum[link.d_vertexIndex] += link.d_weight;
        }
        kroQuat accumulated;
        kroPoint3D posedStart(0.0f, 0.0f, 0.0f);
        for (int b = 0; b < mesh.countBones(); ++b) {
            const kroBoneSystem::BoneInfo& bone = *mesh.getBone(b);
            accumulated.postMult(bone.d_rotation);
            float m[16];
            accumulated.getMatrix(m, true);
            // x' = R x + (p - R s)
            std::array<float, 12> transform{};
            const float* s = bone.d_start.d_array;
            for (int row = 0; row < 3; ++row) {
                for (int column = 0; column < 3; ++column)
                    transform[static_cast<size_t>(row * 4 + column)] = m[column * 4 + row];
                transform[static_cast<size_t>(row * 4 + 3)] =
                    posedStart.d_array[row] -
                    (m[row] * s[0] + m[4 + row] * s[1] + m[8 + row] * s[2]);
            }
            d_transforms.push_back(transform);
            posedStart += accumulated.rotatePoint(kroPoint3D(0.0f, 0.0f, bone.d_length), false);
            posedStart.d_array[3] = 1.0f;

            std::vector<WeightedVertex> links;
            for (const kroBoneSystem::LinkInfo& link : bone.d_links)
                links.push_back(
                    {link.d_vertexIndex, link.d_weight / weightSum[link.d_vertexIndex]});
            d_links.push_back(links);
        }
        for (int v = 0; v < vertexCount; ++v)
            d_rest.push_back(mesh.getVertex(v)->d_position);
        for (int e = 0; e < mesh.countElements(); ++e) {
            const kroBoneSystem::ElementInfo& element = *mesh.getElement(e);
            const std::vector<std::uint32_t>& i = element.d_indices;
            if (element.d_type == GL_TRIANGLE_STRIP) {
                for (size_t k = 0; k + 2 < i.size(); ++k) {
                    if (k % 2 == 0)
                        d_triangles.insert(d_triangles.end(), {i[k], i[k + 1], i[k + 2]});
                    else
                        d_triangles.insert(d_triangles.end(), {i[k + 1], i[k], i[k + 2]});
                }
            } else if (element.d_type == GL_TRIANGLE_FAN) {
                for (size_t k = 1; k + 1 < i.size(); ++k)
                    d_triangles.insert(d_triangles.end(), {i[0], i[k], i[k + 1]});
            }
        }
        d_positions.resize(d_rest.size());
        d_normals.resize(d_rest.size());
    }

    void run() {
        const size_t vertexCount = d_rest.size();
        kroPoint3D* pPositions = d_positions.data();
        kroPoint3D* pNormals = d_normals.data();
        for (size_t v = 0; v < vertexCount; ++v) {
            pPositions[v].set(0.0f, 0.0f, 0.0f, 1.0f);
            pNormals[v].set(0.0f, 0.0f, 0.0f, 1.0f);
        }
        for (size_t b = 0; b < d_transforms.size(); ++b) {
            const float* t = d_transforms[b].data();
            for (const WeightedVertex& link : d_links[b]) {
                const float* x = d_rest[link.vertex].d_array;
                float* out = pPositions[link.vertex].d_array;
                const float w = link.weight;
                out[0] += w * (t[0] * x[0] + t[1] * x[1] + t[2] * x[2] + t[3]);
                out[1] += w * (t[4] * x[0] + t[5] * x[1] + t[6] * x[2] + t[7]);
                out[2] += w * (t[8] * x[0] + t[9] * x[1] + t[10] * x[2] + t[11]);
            }
        }
        for (size_t k = 0; k + 2 < d_triangles.size(); k += 3) {
            const float* a = pPositions[d_triangles[k]].d_array;
            const float* b = pPositions[d_triangles[k + 1]].d_array;
            const float* c = pPositions[d_triangles[k + 2]].d_array;
            const float ux = c[0] - b[0], uy = c[1] - b[1], uz = c[2] - b[2];
            const float vx = a[0] - b[0], vy = a[1] - b[1], vz = a[2] - b[2];
            const float nx = uy * vz - vy * uz;
            const float ny = uz * vx - vz * ux;
            const float nz = ux * vy - vx * uy;
            for (size_t corner = 0; corner < 3; ++corner) {
                float* n = pNormals[d_triangles[k + corner]].d_array;
                n[0] += nx;
                n[1] += ny;
                n[2] += nz;
            }
        }
        for (size_t v = 0; v < vertexCount; ++v)
            kroPoint3D::normalize(pNormals[v]);
    }

    const kroPoint3D* positions() const { return d_positions.data(); }
    const kroPoint3D* normals() const { return d_normals.data(); }

private:
    struct WeightedVertex {
        std::uint32_t vertex;
        float weight;
    };
    std::vector<std::array<float, 12>> d_transforms;
    std::vector<std::vector<WeightedVertex>> d_links;
    std::vector<kroPoint3D> d_rest;
    std::vector<std::uint32_t> d_triangles;
    std::vector<kroPoint3D> d_positions;
    std::vector<kroPoint3D> d_normals;
};

void BM_SkinBaseline(benchmark::State& state) {
    const std::unique_ptr<kroTentacle> pTentacle =
        makeWaving(kPresets[static_cast<size_t>(state.range(0))]);
    Baseline baseline(*pTentacle);
    // A yardstick only counts if it computes the same mesh.
    baseline.run();
    std::vector<kroPoint3D> positions;
    std::vector<kroPoint3D> normals;
    pTentacle->skin(positions, normals);
    for (size_t v = 0; v < positions.size(); ++v) {
        for (int i = 0; i < 3; ++i) {
            if (std::fabs(positions[v].d_array[i] - baseline.positions()[v].d_array[i]) > 1e-3f ||
                std::fabs(normals[v].d_array[i] - baseline.normals()[v].d_array[i]) > 1e-3f) {
                state.SkipWithError("the baseline does not compute what skin computes");
                return;
            }
        }
    }
    for (auto _ : state) {
        baseline.run();
        benchmark::DoNotOptimize(baseline.positions());
        benchmark::DoNotOptimize(baseline.normals());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * pTentacle->countVertices());
    state.counters["vertices"] = pTentacle->countVertices();
}
BENCHMARK(BM_SkinBaseline)->DenseRange(0, 4)->ArgName("preset");
} // namespace
