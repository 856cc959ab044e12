#include "bones/kroTentacle.h"
#include "demo/kroPreset.h"
#include "scene/kroTimeBase.h"
#include "tests/support/kroGLContext.h"

#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <memory>

namespace {
// The demo window's size.
constexpr int kWidth = 640;
constexpr int kHeight = 480;

// Drawing the fifth preset, bent by the wave, with the demo's view and light, untextured:
// skinning, normals and the 263 draw calls, and glFinish so that GL's share is counted too.
void BM_RenderLargestPreset(benchmark::State& state) {
    kroGLContext::ensure(kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(50.0, static_cast<double>(kWidth) / kHeight, 1.0, 1000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0.0f, -8.0f, -30.0f);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    const GLfloat fromPlusX[4] = {1.0f, 0.0f, 0.0f, 0.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, fromPlusX);
    glEnable(GL_COLOR_MATERIAL);

    const std::unique_ptr<kroTentacle> pTentacle = kroPresets[4].build(nullptr);
    kroTentacle& tentacle = *pTentacle;
    tentacle.rotTo(kroQuat(-90.0f, 1.0f, 0.0f, 0.0f));
    for (int b = 1; b < tentacle.countBones(); ++b)
        tentacle.getBone(b)->d_rotation.set(40.0f, 0.0f, 1.0f, 0.0f);
    const kroTimeBase timeBase(1000);
    const kroPoint3D cameraPos;
    const kroQuat cameraRot;

    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        tentacle.render(cameraPos, cameraRot, timeBase);
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * tentacle.countVertices());
    state.counters["vertices"] = tentacle.countVertices();
}
BENCHMARK(BM_RenderLargestPreset)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace
