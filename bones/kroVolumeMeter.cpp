#include "bones/kroVolumeMeter.h"

#include "bones/kroBoneSystem.h"
#include "bones/kroMeshFaces.h"
#include "math/kroAssert.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace {
struct Vec {
    double x;
    double y;
    double z;
};

Vec at(const float* pPositions, std::uint32_t vertex) {
    const float* p = pPositions + 4 * static_cast<std::size_t>(vertex);
    return {p[0], p[1], p[2]};
}

Vec minus(const Vec& a, const Vec& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

// Six times the signed volume of the tetrahedron of the triangle and the origin o.
double tetrahedron(const Vec& o, const Vec& pa, const Vec& pb, const Vec& pc) {
    const Vec a = minus(pa, o);
    const Vec b = minus(pb, o);
    const Vec c = minus(pc, o);
    return a.x * (b.y * c.z - b.z * c.y) + a.y * (b.z * c.x - b.x * c.z) +
           a.z * (b.x * c.y - b.y * c.x);
}

Vec centroid(const float* pPositions, std::uint32_t ring, std::uint32_t ringSize) {
    const std::uint32_t first = ring * ringSize;
    const std::uint32_t points = ringSize - 1;
    Vec sum{0.0, 0.0, 0.0};
    for (std::uint32_t s = 0; s < points; ++s) {
        const Vec p = at(pPositions, first + s);
        sum = {sum.x + p.x, sum.y + p.y, sum.z + p.z};
    }
    return {sum.x / points, sum.y / points, sum.z / points};
}
} // namespace

double kroVolumeMeter::volume(const kroBoneSystem& mesh, const float* pPositions,
                              std::uint32_t ringSize) {
    KRO_ASSERT(ringSize >= 2 && static_cast<std::uint32_t>(mesh.countVertices()) >= ringSize);
    // Measured from the base's centroid: the tetrahedra stay about as large as the tube, so
    // their sum loses no digits to a mesh far from the origin, and the closing fan adds
    // nothing (every one of its triangles passes through the centroid).
    const Vec o = centroid(pPositions, 0, ringSize);
    double sum = 0.0;
    const auto face = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        sum += tetrahedron(o, at(pPositions, a), at(pPositions, b), at(pPositions, c));
    };
    for (int e = 0; e < mesh.countElements(); ++e)
        kroForEachTriangle(*mesh.getElement(e), face);
    return sum / 6.0;
}

double kroVolumeMeter::ringSpread(const float* pPositions, std::uint32_t ring,
                                  std::uint32_t ringSize) {
    KRO_ASSERT(ringSize >= 2);
    const Vec c = centroid(pPositions, ring, ringSize);
    const std::uint32_t points = ringSize - 1;
    double sum = 0.0;
    for (std::uint32_t s = 0; s < points; ++s) {
        const Vec d = minus(at(pPositions, ring * ringSize + s), c);
        sum += std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    }
    return sum / points;
}

double kroVolumeMeter::pinch(const float* pPositions, const double* pRestSpreads,
                             std::uint32_t rings, std::uint32_t ringSize) {
    constexpr double none = std::numeric_limits<double>::infinity();
    double least = none;
    for (std::uint32_t g = 0; g < rings; ++g) {
        if (pRestSpreads[g] > 0.0)
            least = std::min(least, ringSpread(pPositions, g, ringSize) / pRestSpreads[g]);
    }
    return least == none ? 1.0 : least;
}
