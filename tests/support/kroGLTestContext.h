#ifndef KRO_GL_TEST_CONTEXT_H
#define KRO_GL_TEST_CONTEXT_H

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <vector>

// The one real GL context of a test program (kroGLContext) at kroGLTestContext::kWidth ×
// kHeight, with death tests that re-execute the program. Tests draw into the back buffer and read
// it back before any swap, so other windows on the same display cannot disturb what they read.
namespace kroGLTestContext {
constexpr int kWidth = 256;
constexpr int kHeight = 256;

void ensure();

using Matrix = std::array<GLfloat, 16>;

// The current model-view matrix, column-major.
Matrix modelView();

// RGB bytes of the back buffer, rows bottom to top as GL gives them.
std::vector<GLubyte> readBackBuffer(int x = 0, int y = 0, int width = kWidth, int height = kHeight);
} // namespace kroGLTestContext

// Fixture for tests that need GL: makes the context current, starts from an identity
// model-view matrix, and fails a test that leaves a GL error behind.
class kroGLTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

#endif
