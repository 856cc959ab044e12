#include "bench/kroSkinReference.h"

#include "math/kroAssert.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {
struct Face {
    float x;
    float y;
    float z;
};

// The face normal of the ordered triangle (a, b, c): (Pc - Pb) × (Pa - Pb), with the same
// expressions in the same order as kroPoint3D's difference and cross product. Unnormalised, so
// that every face counts with its area.
inline Face faceOf(const kroPoint3D* pPositions, std::uint32_t a, std::uint32_t b,
                   std::uint32_t c) {
    const float* pa = pPositions[a].d_array;
    const float* pb = pPositions[b].d_array;
    const float* pc = pPositions[c].d_array;
    const float ux = pc[0] - pb[0];
    const float uy = pc[1] - pb[1];
    const float uz = pc[2] - pb[2];
    const float vx = pa[0] - pb[0];
    const float vy = pa[1] - pb[1];
    const float vz = pa[2] - pb[2];
    return {uy * vz - vy * uz, uz * vx - vz * ux, ux * vy - vx * uy};
}

inline void addTo(kroPoint3D* pNormals, std::uint32_t v, const Face& n) {
    float* pn = pNormals[v].d_array;
    pn[0] += n.x;
    pn[1] += n.y;
    pn[2] += n.z;
}

inline void addTriangle(const kroPoint3D* pPositions, kroPoint3D* pNormals, std::uint32_t a,
                        std::uint32_t b, std::uint32_t c) {
    const Face n = faceOf(pPositions, a, b, c);
    addTo(pNormals, a, n);
    addTo(pNormals, b, n);
    addTo(pNormals, c, n);
}

// The face of the first three of four vertices, given to all four.
inline void addQuad(const kroPoint3D* pPositions, kroPoint3D* pNormals,
                    const std::uint32_t* pQuad) {
    const Face n = faceOf(pPositions, pQuad[0], pQuad[1], pQuad[2]);
    for (int i = 0; i < 4; ++i)
        addTo(pNormals, pQuad[i], n);
}

void addElement(const kroPoint3D* pPositions, kroPoint3D* pNormals, std::uint32_t type,
                const std::uint32_t* pIndex, size_t count) {
    switch (type) {
    case GL_TRIANGLES:
        for (size_t i = 0; i + 3 <= count; i += 3)
            addTriangle(pPositions, pNormals, pIndex[i], pIndex[i + 1], pIndex[i + 2]);
        break;
    case GL_TRIANGLE_STRIP:
        // Every odd triangle swaps its first two vertices, as GL does to keep the winding.
        for (size_t i = 0; i + 3 <= count; i += 2) {
            addTriangle(pPositions, pNormals, pIndex[i], pIndex[i + 1], pIndex[i + 2]);
            if (i + 4 <= count)
                addTriangle(pPositions, pNormals, pIndex[i + 2], pIndex[i + 1], pIndex[i + 3]);
        }
        break;
    case GL_TRIANGLE_FAN:
        for (size_t i = 1; i + 2 <= count; ++i)
            addTriangle(pPositions, pNormals, pIndex[0], pIndex[i], pIndex[i + 1]);
        break;
    case GL_QUADS:
        for (size_t i = 0; i + 4 <= count; i += 4)
            addQuad(pPositions, pNormals, pIndex + i);
        break;
    case GL_QUAD_STRIP:
        for (size_t i = 0; i + 4 <= count; i += 2)
            addQuad(pPositions, pNormals, pIndex + i);
        break;
    case GL_POLYGON:
        if (count >= 3) {
            const Face n = faceOf(pPositions, pIndex[0], pIndex[1], pIndex[2]);
            for (size_t i = 0; i < count; ++i)
                addTo(pNormals, pIndex[i], n);
        }
        break;
    default:
        // Points and lines have no face.
        break;
    }
}
} // namespace

void kroSkinReference(const kroBoneSystem& mesh, std::vector<kroPoint3D>& positions,
                      std::vector<kroPoint3D>& normals) {
    const size_t vertexCount = static_cast<size_t>(mesh.countVertices());
    // The records lie one after the other in the bone system's vectors, as it read them itself.
    const kroBoneSystem::VertInfo* pVertices = mesh.getVertex(0);
    positions.resize(vertexCount);
    normals.resize(vertexCount);
    kroPoint3D* pPositions = positions.data();
    kroPoint3D* pNormals = normals.data();

    // Each vertex's weight sum is gathered in the w of its position, which is free until the end:
    // recomputing the sums here costs one add per link and keeps skinning correct whoever changes
    // the links, without a cache that would need invalidating.
    for (size_t v = 0; v < vertexCount; ++v) {
        const float* pRest = pVertices[v].d_position.d_array;
        pPositions[v].set(pRest[0], pRest[1], pRest[2], 0.0f);
        pNormals[v].set(0.0f, 0.0f, 0.0f, 1.0f);
    }
    for (int b = 0; b < mesh.countBones(); ++b) {
        for (const kroBoneSystem::LinkInfo& link : mesh.getBone(b)->d_links) {
            KRO_ASSERT(link.d_vertexIndex < vertexCount);
            pPositions[link.d_vertexIndex].d_array[3] += link.d_weight;
        }
    }
    for (int e = 0; e < mesh.countElements(); ++e) {
        const std::vector<std::uint32_t>& indices = mesh.getElement(e)->d_indices;
        if (!indices.empty()) {
            const std::uint32_t maxIndex = *std::max_element(indices.begin(), indices.end());
            KRO_ASSERT(maxIndex < vertexCount);
        }
    }

    kroQuat accumulated;
    float posedStart[3] = {0.0f, 0.0f, 0.0f};
    for (int b = 0; b < mesh.countBones(); ++b) {
        const kroBoneSystem::BoneInfo& bone = *mesh.getBone(b);
        accumulated.postMult(bone.d_rotation);
        // One matrix per bone: the quaternion is normalised once here, and every link is turned
        // with the same float expressions as kroQuat::rotatePoint, so the result does not change.
        float m[16];
        accumulated.getMatrix(m, true);
        const float length = bone.d_length;
        const float direction[3] = {m[0] * 0.0f + m[4] * 0.0f + m[8] * length,
                                    m[1] * 0.0f + m[5] * 0.0f + m[9] * length,
                                    m[2] * 0.0f + m[6] * 0.0f + m[10] * length};
        const float* pStart = bone.d_start.d_array;
        // Where the bone has moved to; exactly 0 at rest, as the posed chain adds the same
        // lengths in the same order as the rest chain.
        const float tx = posedStart[0] - pStart[0];
        const float ty = posedStart[1] - pStart[1];
        const float tz = posedStart[2] - pStart[2];

        for (const kroBoneSystem::LinkInfo& link : bone.d_links) {
            float* pOut = pPositions[link.d_vertexIndex].d_array;
            const float weightSum = pOut[3];
            if (weightSum == 0.0f)
                continue;
            const float* pRest = pVertices[link.d_vertexIndex].d_position.d_array;
            const float lx = pRest[0] - pStart[0];
            const float ly = pRest[1] - pStart[1];
            const float lz = pRest[2] - pStart[2];
            const float mx = m[0] * lx + m[4] * ly + m[8] * lz;
            const float my = m[1] * lx + m[5] * ly + m[9] * lz;
            const float mz = m[2] * lx + m[6] * ly + m[10] * lz;
            // The displacement, not the moved point, is blended: with every rotation at identity
            // it is exactly 0 and the rest position comes back bit for bit.
            const float factor = link.d_weight / weightSum;
            pOut[0] = pOut[0] + ((mx - lx) + tx) * factor;
            pOut[1] = pOut[1] + ((my - ly) + ty) * factor;
            pOut[2] = pOut[2] + ((mz - lz) + tz) * factor;
        }

        posedStart[0] += direction[0];
        posedStart[1] += direction[1];
        posedStart[2] += direction[2];
    }

    for (int e = 0; e < mesh.countElements(); ++e) {
        const kroBoneSystem::ElementInfo& element = *mesh.getElement(e);
        addElement(pPositions, pNormals, element.d_type, element.d_indices.data(),
                   element.d_indices.size());
    }

    for (size_t v = 0; v < vertexCount; ++v) {
        pPositions[v].d_array[3] = 1.0f;
        // A normal that no face reached is still zero and becomes (0, 0, 1).
        kroPoint3D::normalize(pNormals[v]);
    }
}
