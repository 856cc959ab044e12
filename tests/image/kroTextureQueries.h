#ifndef KRO_TEXTURE_QUERIES_H
#define KRO_TEXTURE_QUERIES_H

#include <GL/gl.h>

#include <cstddef>
#include <vector>

// What GL holds for the texture bound to GL_TEXTURE_2D, read back with glGet*.

inline int boundLevelWidth(int level) {
    GLint width = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
    return width;
}

inline int boundLevelHeight(int level) {
    GLint height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &height);
    return height;
}

inline GLint boundParameter(GLenum name) {
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
}

inline GLint boundTexture() {
    GLint name = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    return name;
}

// The RGBA texels of a level.
inline std::vector<GLubyte> boundLevelTexels(int level) {
    std::vector<GLubyte> texels(static_cast<std::size_t>(boundLevelWidth(level)) *
                                boundLevelHeight(level) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    return texels;
}

// A new[] buffer of width × height RGBA pixels, each different where the size allows, for a
// block to adopt.
inline GLubyte* newPatternRGBA(int width, int height) {
    const std::size_t size = static_cast<std::size_t>(width) * height * 4;
    auto* pImageRGBA = new GLubyte[size];
    for (std::size_t i = 0; i < size; ++i)
        pImageRGBA[i] = static_cast<GLubyte>(i * 37 + i / 1024);
    return pImageRGBA;
}

// A new[] buffer of width × height pixels of one colour.
inline GLubyte* newSolidRGBA(int width, int height, const GLubyte (&rgba)[4]) {
    const std::size_t pixels = static_cast<std::size_t>(width) * height;
    auto* pImageRGBA = new GLubyte[pixels * 4];
    for (std::size_t i = 0; i < pixels; ++i)
        for (int c = 0; c < 4; ++c)
            pImageRGBA[i * 4 + c] = rgba[c];
    return pImageRGBA;
}

#endif
