/*
 * Keeps the window's number in a function-local static, so GLUT is initialised once and later
 * calls just select that window.
 */
#include "bench/kroBenchGLContext.h"

#include <GL/freeglut.h>

namespace {
void displayNothing() {}
} // namespace

void kroBenchGLContext::ensure() {
    static int window = 0;
    if (window != 0) {
        glutSetWindow(window);
        return;
    }
    int argc = 1;
    char name[] = "tarvik-bench";
    char* argv[] = {name, nullptr};
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(kWidth, kHeight);
    window = glutCreateWindow(name);
    // GLUT needs a display callback before it processes the window's events.
    glutDisplayFunc(displayNothing);
    glutMainLoopEvent();
    glViewport(0, 0, kWidth, kHeight);
}
