/*
 * Expands index lists into separate triangles of vertex indices, for one element or a whole mesh.
 * The mesh overload runs the element one on each element in turn and joins the results in element
 * order.
 */
#ifndef KRO_TRIANGLE_LIST_H
#define KRO_TRIANGLE_LIST_H

#include "bones/kroBoneSystem.h"

#include <GL/gl.h>

#include <array>
#include <cstdint>
#include <vector>

using kroTriangle = std::array<std::uint32_t, 3>;

// The triangles GL forms from a triangle list, strip or fan, each in the vertex order GL draws
// it (counter-clockwise when front-facing). Other primitive types give none.
inline std::vector<kroTriangle> trianglesOf(const kroBoneSystem::ElementInfo& element) {
    const std::vector<std::uint32_t>& v = element.d_indices;
    std::vector<kroTriangle> triangles;
    switch (element.d_type) {
    case GL_TRIANGLES:
        // Adding to i, not subtracting from the unsigned size, keeps lists under three indices
        // from wrapping round; leftover indices form no triangle.
        for (size_t i = 0; i + 2 < v.size(); i += 3)
            triangles.push_back({v[i], v[i + 1], v[i + 2]});
        break;
    case GL_TRIANGLE_STRIP:
        for (size_t i = 0; i + 2 < v.size(); ++i) {
            // Odd triangles swap their first two vertices to keep the strip's winding: indices 0,
            // 1, 2, 3 give (0, 1, 2) and (2, 1, 3).
            if (i % 2 == 0)
                triangles.push_back({v[i], v[i + 1], v[i + 2]});
            else
                triangles.push_back({v[i + 1], v[i], v[i + 2]});
        }
        break;
    case GL_TRIANGLE_FAN:
        for (size_t i = 1; i + 1 < v.size(); ++i)
            triangles.push_back({v[0], v[i], v[i + 1]});
        break;
    default:
        break;
    }
    return triangles;
}

inline std::vector<kroTriangle> trianglesOf(const kroBoneSystem& mesh) {
    std::vector<kroTriangle> triangles;
    for (int e = 0; e < mesh.countElements(); ++e) {
        const std::vector<kroTriangle> more = trianglesOf(*mesh.getElement(e));
        triangles.insert(triangles.end(), more.begin(), more.end());
    }
    return triangles;
}

#endif
