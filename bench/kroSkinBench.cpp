#include "bench/kroSkinReference.h"
#include "bones/kroBoneSystem.h"
#include "bones/kroTentacle.h"
#include "demo/kroPreset.h"
#include "math/kroPoint3D.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {
// Bent as the demo's wave bends it: every bone after the first turned about (0, 1, 0).
std::unique_ptr<kroTentacle> makeWaving(const kroPreset& preset) {
    std::unique_ptr<kroTentacle> pTentacle = preset.build(nullptr);
    for (int b = 1; b < pTentacle->countBones(); ++b)
        pTentacle->getBone(b)->d_rotation.set(40.0f, 0.0f, 1.0f, 0.0f);
    return pTentacle;
}

// The demo's preset of the benchmark's argument, numbered from 1 like the number keys.
const kroPreset& presetOf(const benchmark::State& state) {
    return kroPresets[state.range(0) - 1];
}

// The fifth preset's bones and rings with the argument's number of sides: 2 368 vertices at 8
// sides, 269 576 at 1 024.
kroPreset grownOf(const benchmark::State& state) {
    kroPreset grown = kroPresets[4];
    grown.d_sides = static_cast<int>(state.range(0));
    return grown;
}

void report(benchmark::State& state, const kroBoneSystem& mesh) {
    state.SetItemsProcessed(state.iterations() * mesh.countVertices());
    state.counters["vertices"] = mesh.countVertices();
    state.counters["ns/vertex"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * mesh.countVertices(),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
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
    report(state, mesh);
}

void runReference(benchmark::State& state, const kroBoneSystem& mesh) {
    std::vector<kroPoint3D> positions;
    std::vector<kroPoint3D> normals;
    kroSkinReference(mesh, positions, normals);
    for (auto _ : state) {
        kroSkinReference(mesh, positions, normals);
        benchmark::DoNotOptimize(positions.data());
        benchmark::DoNotOptimize(normals.data());
        benchmark::ClobberMemory();
    }
    report(state, mesh);
}

void BM_Skin(benchmark::State& state) {
    runSkin(state, *makeWaving(presetOf(state)));
}
BENCHMARK(BM_Skin)->DenseRange(1, kroPresetCount)->ArgName("preset");

void BM_SkinReference(benchmark::State& state) {
    runReference(state, *makeWaving(presetOf(state)));
}
BENCHMARK(BM_SkinReference)->DenseRange(1, kroPresetCount)->ArgName("preset");

void BM_SkinGrowing(benchmark::State& state) {
    runSkin(state, *makeWaving(grownOf(state)));
}
BENCHMARK(BM_SkinGrowing)->RangeMultiplier(2)->Range(8, 1024)->ArgName("sides");

void BM_SkinReferenceGrowing(benchmark::State& state) {
    runReference(state, *makeWaving(grownOf(state)));
}
BENCHMARK(BM_SkinReferenceGrowing)->RangeMultiplier(2)->Range(8, 1024)->ArgName("sides");
} // namespace
