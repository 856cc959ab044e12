#include "app/Tarvik.h"
#include "demo/kroPreset.h"
#include "tests/support/kroGLContext.h"

#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <string>

namespace {
// One whole frame of the demo as its display callback draws it, for each preset: clock, camera,
// light, wave, skinning and drawing with the texture, the bars and the buffer swap, then
// glFinish so that GL's share is counted too. The scene is the demo's own, made once from the
// texture the build puts beside the program.
// What a frame shows besides the plain tentacle.
enum class Extra { None, WeightColours, NormalLines };

void runDemoFrame(benchmark::State& state, Extra extra) {
    kroGLContext::ensure(640, 480);
    if (d_pBoneSystem == nullptr) {
        const std::string texture = TARVIK_TEXTURE_FILE;
        path = texture.substr(0, texture.rfind('/') + 1) + "tarvik";
        init();
        reshapeFunc(640, 480);
        if (!createScene()) {
            state.SkipWithError("no tentacle.tga beside the demo; build tarvik_texture");
            return;
        }
    }
    demoScene()->selectPreset(static_cast<int>(state.range(0)) - 1);
    kroTentacle& shown = demoScene()->shown();
    // The weight view of every bone: each vertex blends several bones' colours (worked out
    // once; a frame hands them to GL as a colour array).
    if (extra == Extra::WeightColours)
        shown.setWeightView(kroBoneSystem::kWeightsOfAllBones);
    shown.setShowNormals(extra == Extra::NormalLines);
    for (auto _ : state) {
        displayFunc();
        glFinish();
    }
    shown.setWeightView(kroBoneSystem::kWeightsOff);
    shown.setShowNormals(false);
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_DemoFrame(benchmark::State& state) {
    runDemoFrame(state, Extra::None);
}

// The same frames with the weights shown as colours, and with the normals shown as lines.
void BM_DemoFrameWeightColours(benchmark::State& state) {
    runDemoFrame(state, Extra::WeightColours);
}

void BM_DemoFrameNormalLines(benchmark::State& state) {
    runDemoFrame(state, Extra::NormalLines);
}
// Registered last of the program (its file is listed last): init leaves the demo's fixed state,
// back-face culling included, on the shared context.
BENCHMARK(BM_DemoFrame)
    ->DenseRange(1, kroPresetCount)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_DemoFrameWeightColours)
    ->DenseRange(1, kroPresetCount)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_DemoFrameNormalLines)
    ->DenseRange(1, kroPresetCount)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
} // namespace
