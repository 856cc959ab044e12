#include "demo/kroFraming.h"

#include "bones/kroBoneSystem.h"
#include "math/kroAssert.h"
#include "math/kroConstants.h"
#include "math/kroQuat.h"

#include <algorithm>
#include <cmath>
#include <vector>

kroBounds kroBoundsOf(const kroBoneSystem& mesh) {
    std::vector<kroPoint3D> positions;
    std::vector<kroPoint3D> normals;
    mesh.skin(positions, normals);
    kroQuat rotation = mesh.rot();
    const kroPoint3D place(mesh.x(), mesh.y(), mesh.z(), 1.0f);
    kroBounds bounds;
    bounds.d_centre = place;
    if (positions.empty())
        return bounds;
    float low[3];
    float high[3];
    for (size_t i = 0; i < positions.size(); ++i) {
        // Where the mesh's drawing puts it: rotated about its own origin, then moved.
        kroPoint3D p = rotation.rotatePoint(positions[i], i == 0);
        p += place;
        positions[i] = p;
        for (int c = 0; c < 3; ++c) {
            low[c] = i == 0 ? p.d_array[c] : std::min(low[c], p.d_array[c]);
            high[c] = i == 0 ? p.d_array[c] : std::max(high[c], p.d_array[c]);
        }
    }
    bounds.d_centre.set((low[0] + high[0]) / 2.0f, (low[1] + high[1]) / 2.0f,
                        (low[2] + high[2]) / 2.0f, 1.0f);
    double radius = 0.0;
    for (const kroPoint3D& p : positions)
        radius = std::max(radius, kroPoint3D::length(p - bounds.d_centre));
    // Rounded up, so that the sphere still holds the farthest point.
    bounds.d_radius = std::nextafter(static_cast<float>(radius), 1e30f);
    return bounds;
}

double kroFramingDistance(float radius, double fovyDegrees, double aspect, double nearest) {
    KRO_ASSERT(fovyDegrees > 0.0 && fovyDegrees < 180.0 && aspect > 0.0 && radius >= 0.0f);
    const double halfY = fovyDegrees * kroPi / 360.0;
    const double halfX = std::atan(std::tan(halfY) * aspect);
    // A sphere fills a view's half-angle a from the distance r / sin a.
    const double distance = radius / std::sin(std::min(halfX, halfY));
    return std::max(distance, radius + nearest);
}
