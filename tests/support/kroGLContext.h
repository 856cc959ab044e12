#ifndef KRO_GL_CONTEXT_H
#define KRO_GL_CONTEXT_H

// The one real GL context of a program that needs GL without a demo window (the test programs
// and the benchmark program): a hidden GLUT window (RGB, double-buffered, depth) on $DISPLAY,
// created on the first call with the size that call gives and kept until the program ends. Later
// calls only make it current again; their size must be the first one's.
namespace kroGLContext {
void ensure(int width, int height);
} // namespace kroGLContext

#endif
