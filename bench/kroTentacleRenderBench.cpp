#include "bench/kroBenchGLContext.h"
#include "bones/kroTentacle.h"
#include "scene/kroTimeBase.h"

#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <GL/glu.h>

namespace {
// Drawing the fifth preset, bent by the wave, with the demo's view and light, untextured:
// skinning, normals and the 263 draw calls, and glFinish so that GL's share is counted too.
void BM_RenderLargestPreset(benchmark::State& state) {
    kroBenchGLContext::ensure();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(50.0,
                   static_cast<double>(kroBenchGLContext::kWidth) / kroBenchGLContext::kHeight, 1.0,
                   1000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0.0f, -8.0f, -30.0f);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    const GLfloat fromPlusX[4] = {1.0f, 0.0f, 0.0f, 0.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, fromPlusX);
    glEnable(GL_COLOR_MATERIAL);

    kroTentacle tentacle(nullptr, 16, 16, 7, 16, 1.0f, 20.0f, 0.8f, 0.9f);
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
