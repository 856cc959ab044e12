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
void BM_DemoFrame(benchmark::State& state) {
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
    for (auto _ : state) {
        displayFunc();
        glFinish();
    }
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
// Registered last of the program (its file is listed last): init leaves the demo's fixed state,
// back-face culling included, on the shared context.
BENCHMARK(BM_DemoFrame)
    ->DenseRange(1, kroPresetCount)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
} // namespace
