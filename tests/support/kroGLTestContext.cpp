#include "tests/support/kroGLTestContext.h"

#include <GL/freeglut.h>

#include <dlfcn.h>
#include <link.h>

namespace {
void displayNothing() {}

// The GL driver is unloaded at exit before LeakSanitizer looks, and allocations it keeps for
// itself would then show as leaks from an unknown module that no suppression can name. Pinning
// every library loaded so far keeps them attributable to the driver; the project's own leaks
// are still reported.
void pinLoadedLibraries() {
    dl_iterate_phdr(
        [](dl_phdr_info* pInfo, size_t, void*) {
            if (pInfo->dlpi_name && pInfo->dlpi_name[0] != '\0')
                dlopen(pInfo->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}
} // namespace

void kroGLTestContext::ensure() {
    // A forked death-test child would share the parent's X connection; re-executing the program
    // gives the child a connection (and a context) of its own. GoogleTest restores its flags
    // after every test, so this is said again each time.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    static int window = 0;
    if (window != 0) {
        glutSetWindow(window);
        return;
    }
    if (!glutGet(GLUT_INIT_STATE)) {
        int argc = 1;
        char name[] = "tarvik-test";
        char* argv[] = {name, nullptr};
        glutInit(&argc, argv);
    }
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(kWidth, kHeight);
    window = glutCreateWindow("tarvik-test");
    glutDisplayFunc(displayNothing);
    glutHideWindow();
    glutMainLoopEvent();
    pinLoadedLibraries();
    glViewport(0, 0, kWidth, kHeight);
}

kroGLTestContext::Matrix kroGLTestContext::modelView() {
    Matrix m{};
    glGetFloatv(GL_MODELVIEW_MATRIX, m.data());
    return m;
}

std::vector<GLubyte> kroGLTestContext::readBackBuffer(int x, int y, int width, int height) {
    std::vector<GLubyte> pixels(static_cast<size_t>(width) * height * 3);
    glFinish();
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

void kroGLTest::SetUp() {
    kroGLTestContext::ensure();
    while (glGetError() != GL_NO_ERROR) {
    }
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void kroGLTest::TearDown() {
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
