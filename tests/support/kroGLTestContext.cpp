#include "tests/support/kroGLTestContext.h"

#include "tests/support/kroGLContext.h"

void kroGLTestContext::ensure() {
    // A forked death-test child would share the parent's X connection; re-executing the program
    // gives the child a connection (and a context) of its own. GoogleTest restores its flags
    // after every test, so this is said again each time.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    kroGLContext::ensure(kWidth, kHeight);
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
