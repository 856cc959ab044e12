#ifndef KRO_MESH_FACES_H
#define KRO_MESH_FACES_H

#include "bones/kroBoneSystem.h"

#include <GL/gl.h>

#include <cstddef>
#include <cstdint>
#include <vector>

// The faces of a mesh's elements, walked in the two ways the program needs them. Points and
// lines have no face; indices at the end that make no whole primitive are left out, as GL
// leaves them out.

// As the normals count them: each of GL's triangles once (a strip's every second one turned,
// as GL turns it to keep the winding; a fan's from its first corner), and a quad, each quad of a
// quad strip and a polygon once, with the face of its first three vertices as listed. f is
// called as f(a, b, c, pCorners, cornerCount): the face's three vertices, and every vertex
// the primitive reaches (the three, or the quad's four, or the polygon's all), which the face's
// normal is summed into.
template <class F>
void kroForEachFace(const kroBoneSystem::ElementInfo& element, const F& f) {
    const std::uint32_t* p = element.d_indices.data();
    const std::size_t count = element.d_indices.size();
    switch (element.d_type) {
    case GL_TRIANGLES:
        for (std::size_t i = 0; i + 3 <= count; i += 3)
            f(p[i], p[i + 1], p[i + 2], p + i, 3);
        break;
    case GL_TRIANGLE_STRIP:
        for (std::size_t i = 0; i + 3 <= count; i += 2) {
            f(p[i], p[i + 1], p[i + 2], p + i, 3);
            if (i + 4 <= count) {
                const std::uint32_t odd[3] = {p[i + 2], p[i + 1], p[i + 3]};
                f(odd[0], odd[1], odd[2], odd, 3);
            }
        }
        break;
    case GL_TRIANGLE_FAN:
        for (std::size_t i = 1; i + 2 <= count; ++i) {
            const std::uint32_t triangle[3] = {p[0], p[i], p[i + 1]};
            f(triangle[0], triangle[1], triangle[2], triangle, 3);
        }
        break;
    case GL_QUADS:
        for (std::size_t i = 0; i + 4 <= count; i += 4)
            f(p[i], p[i + 1], p[i + 2], p + i, 4);
        break;
    case GL_QUAD_STRIP:
        for (std::size_t i = 0; i + 4 <= count; i += 2)
            f(p[i], p[i + 1], p[i + 2], p + i, 4);
        break;
    case GL_POLYGON:
        if (count >= 3)
            f(p[0], p[1], p[2], p, count);
        break;
    default:
        break;
    }
}

// As the triangles GL draws, each in GL's vertex order (counter-clockwise when it faces the
// viewer): the triangles as above, a quad cut from its first corner into two, a quad strip's
// quad i drawn as (2i, 2i+1, 2i+3, 2i+2) cut likewise, and a polygon as a fan from its first
// corner. f is called as f(a, b, c).
template <class F>
void kroForEachTriangle(const kroBoneSystem::ElementInfo& element, const F& f) {
    const std::uint32_t* p = element.d_indices.data();
    const std::size_t count = element.d_indices.size();
    switch (element.d_type) {
    case GL_QUADS:
        for (std::size_t i = 0; i + 4 <= count; i += 4) {
            f(p[i], p[i + 1], p[i + 2]);
            f(p[i], p[i + 2], p[i + 3]);
        }
        break;
    case GL_QUAD_STRIP:
        for (std::size_t i = 0; i + 4 <= count; i += 2) {
            f(p[i], p[i + 1], p[i + 3]);
            f(p[i], p[i + 3], p[i + 2]);
        }
        break;
    case GL_POLYGON:
        for (std::size_t i = 1; i + 2 <= count; ++i)
            f(p[0], p[i], p[i + 1]);
        break;
    default:
        kroForEachFace(element, [&f](std::uint32_t a, std::uint32_t b, std::uint32_t c,
                                     const std::uint32_t*, std::size_t) { f(a, b, c); });
        break;
    }
}

// The mesh's faces as the normals count them (kroForEachFace), over all its elements.
int kroFaceCount(const kroBoneSystem& mesh);
// The mesh's triangles as GL draws them (kroForEachTriangle), over all its elements.
int kroTriangleCount(const kroBoneSystem& mesh);
// The same triangles' corners, three a triangle, in the order the elements draw them.
std::vector<std::uint32_t> kroTriangleCorners(const kroBoneSystem& mesh);

#endif
