#ifndef KRO_BENCH_GL_CONTEXT_H
#define KRO_BENCH_GL_CONTEXT_H

// The one GL context of the benchmark program: a GLUT window (RGB, double-buffered,
// depth) of the demo's 640 × 480 pixels on $DISPLAY, created on the first call and kept until
// the program ends. Later calls only make it current.
namespace kroBenchGLContext {
constexpr int kWidth = 640;
constexpr int kHeight = 480;

void ensure();
} // namespace kroBenchGLContext

#endif
