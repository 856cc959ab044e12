#ifndef KRO_VOLUME_METER_H
#define KRO_VOLUME_METER_H

#include <cstdint>

class kroBoneSystem;

// How much a skinned tube keeps of its shape, measured on positions of 4 floats a vertex (x, y,
// z, w; w is not read), in double precision. The tube is laid out as the tentacle lays it out:
// rings of ringSize vertices from vertex 0 on, the last vertex of each ring a seam copy of its
// first, so a ring has ringSize - 1 points of its own.
class kroVolumeMeter {
public:
    // The volume the triangles of the mesh's elements enclose, as GL draws them (see
    // kroForEachTriangle), by the divergence theorem; the open base (ring 0) is closed by a fan
    // from its points to their centroid, wound against the base's edges in the triangles. Positive
    // when the triangles face outwards; exact for any mesh that this closes, wherever it lies.
    static double volume(const kroBoneSystem& mesh, const float* pPositions,
                         std::uint32_t ringSize);
    // The mean distance of ring's points to their centroid.
    static double ringSpread(const float* pPositions, std::uint32_t ring, std::uint32_t ringSize);
    // The least over rings 0 to rings - 1 of a ring's spread over its spread at rest (one
    // pRestSpreads entry a ring); 1 where no ring has a spread at rest, which is then left out.
    // 1 for a rigid pose, 0 for a ring collapsed to a point, above 1 where every ring grew.
    static double pinch(const float* pPositions, const double* pRestSpreads, std::uint32_t rings,
                        std::uint32_t ringSize);
};

#endif
