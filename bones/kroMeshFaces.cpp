/*
 * Runs the header's two walkers over each element of a mesh in index order, with lambdas that add
 * to a local result.
 */
#include "bones/kroMeshFaces.h"

// A five-index GL_POLYGON adds 1 here but 3 to kroTriangleCount, so neither count can stand in for
// the other.
int kroFaceCount(const kroBoneSystem& mesh) {
    int faces = 0;
    for (int e = 0; e < mesh.countElements(); ++e)
        kroForEachFace(*mesh.getElement(e),
                       [&faces](std::uint32_t, std::uint32_t, std::uint32_t, const std::uint32_t*,
                                std::size_t) { ++faces; });
    return faces;
}

int kroTriangleCount(const kroBoneSystem& mesh) {
    int triangles = 0;
    for (int e = 0; e < mesh.countElements(); ++e)
        kroForEachTriangle(*mesh.getElement(e), [&triangles](std::uint32_t, std::uint32_t,
                                                             std::uint32_t) { ++triangles; });
    return triangles;
}

std::vector<std::uint32_t> kroTriangleCorners(const kroBoneSystem& mesh) {
    std::vector<std::uint32_t> corners;
    for (int e = 0; e < mesh.countElements(); ++e)
        kroForEachTriangle(*mesh.getElement(e),
                           [&corners](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
                               // Shared vertices are repeated: a quad with indices 0, 1, 2, 3
                               // appends 0, 1, 2, 0, 2, 3.
                               corners.insert(corners.end(), {a, b, c});
                           });
    return corners;
}
