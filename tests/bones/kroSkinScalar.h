#ifndef KRO_SKIN_SCALAR_H
#define KRO_SKIN_SCALAR_H

#include "bones/kroBoneSystem.h"
#include "bones/kroSkinMethod.h"
#include "demo/kroPreset.h"
#include "math/kroDualQuat.h"
#include "math/kroPoint3D.h"
#include "math/kroQuat.h"

#include "tests/bones/kroTriangleList.h"

#include <GL/gl.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

using kroSeams = std::vector<std::array<std::uint32_t, 2>>;

// The seams of a tentacle of the preset's counts: sides 0 and S of every ring.
inline kroSeams kroSeamsOf(const kroPreset& preset) {
    const std::uint32_t ringSize = static_cast<std::uint32_t>(preset.d_sides) + 1;
    const std::uint32_t rings =
        static_cast<std::uint32_t>(preset.d_numBones * preset.d_ringsPerBone + preset.d_tipRings);
    kroSeams seams;
    for (std::uint32_t g = 0; g < rings; ++g)
        seams.push_back({g * ringSize, g * ringSize + ringSize - 1});
    return seams;
}

// The normals of the posed positions (four floats per vertex), written plainly: every face
// added to its vertices in the order of the elements, the two vertices of each seam given the
// sum of both, then normalised as kroPoint3D::normalize does.
inline void kroSkinScalarNormals(const kroBoneSystem& mesh, const kroSeams& seams,
                                 const std::vector<float>& positions, std::vector<float>& normals) {
    const size_t count = static_cast<size_t>(mesh.countVertices());
    normals.assign(4 * count, 0.0f);
    // Each face as (c - b) × (a - b), given to the vertices it reaches.
    const auto add = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c,
                         std::initializer_list<std::uint32_t> to) {
        const float* pa = &positions[4 * a];
        const float* pb = &positions[4 * b];
        const float* pc = &positions[4 * c];
        const float u[3] = {pc[0] - pb[0], pc[1] - pb[1], pc[2] - pb[2]};
        const float w[3] = {pa[0] - pb[0], pa[1] - pb[1], pa[2] - pb[2]};
        const float n[3] = {u[1] * w[2] - w[1] * u[2], u[2] * w[0] - w[2] * u[0],
                            u[0] * w[1] - w[0] * u[1]};
        for (std::uint32_t v : to) {
            for (int i = 0; i < 3; ++i)
                normals[4 * v + i] = normals[4 * v + i] + n[i];
        }
    };
    for (int e = 0; e < mesh.countElements(); ++e) {
        const kroBoneSystem::ElementInfo& element = *mesh.getElement(e);
        const std::vector<std::uint32_t>& p = element.d_indices;
        const size_t n = p.size();
        switch (element.d_type) {
        case GL_TRIANGLES:
        case GL_TRIANGLE_STRIP:
        case GL_TRIANGLE_FAN:
            for (const kroTriangle& t : trianglesOf(element))
                add(t[0], t[1], t[2], {t[0], t[1], t[2]});
            break;
        case GL_QUADS:
            for (size_t i = 0; i + 4 <= n; i += 4)
                add(p[i], p[i + 1], p[i + 2], {p[i], p[i + 1], p[i + 2], p[i + 3]});
            break;
        case GL_QUAD_STRIP:
            for (size_t i = 0; i + 4 <= n; i += 2)
                add(p[i], p[i + 1], p[i + 2], {p[i], p[i + 1], p[i + 2], p[i + 3]});
            break;
        case GL_POLYGON:
            if (n >= 3) {
                for (std::uint32_t v : p)
                    add(p[0], p[1], p[2], {v});
            }
            break;
        default:
            break;
        }
    }
    for (const std::array<std::uint32_t, 2>& seam : seams) {
        for (int i = 0; i < 3; ++i) {
            const float sum = normals[4 * seam[0] + i] + normals[4 * seam[1] + i];
            normals[4 * seam[0] + i] = sum;
            normals[4 * seam[1] + i] = sum;
        }
    }
    for (size_t v = 0; v < count; ++v) {
        kroPoint3D n(normals[4 * v], normals[4 * v + 1], normals[4 * v + 2], 1.0f);
        kroPoint3D::normalize(n);
        for (int i = 0; i < 4; ++i)
            normals[4 * v + i] = n.d_array[i];
    }
}

// Walks the chain as the oracles pose it, one float step after the other: for each bone in chain
// order, f(b, bone, rotation, m, posedStart) with rotation the rotations accumulated up to it, m
// its matrix and posedStart where the bone's start has been carried; then the next bone's start,
// at the end of this one.
template <class F>
void kroForEachPosedBone(const kroBoneSystem& mesh, const F& f) {
    kroQuat accumulated;
    float posedStart[3] = {0.0f, 0.0f, 0.0f};
    for (int b = 0; b < mesh.countBones(); ++b) {
        const kroBoneSystem::BoneInfo& bone = *mesh.getBone(b);
        accumulated.postMult(bone.d_rotation);
        float m[16];
        accumulated.getMatrix(m, true);
        f(b, bone, static_cast<const kroQuat&>(accumulated), static_cast<const float*>(m),
          static_cast<const float*>(posedStart));
        for (int i = 0; i < 3; ++i)
            posedStart[i] += m[i] * 0.0f + m[4 + i] * 0.0f + m[8 + i] * bone.d_length;
    }
}

// Dual-quaternion posing written plainly, moving positions, which hold the rest positions (4
// floats a vertex) on entry: each bone's motion as a unit dual quaternion (its
// accumulated rotation, normalised as the matrix of linear blend normalises it, and the
// translation s' - R s that carries its rest start s to its posed start s'), each vertex's
// bones blended in chain order by their factors, each turned to the first one's hemisphere,
// then its rest position p moved by the blend b = (w, v) + ε (dw, dv) without normalising b
// first: p + 2 / |b.real|² (v × (v × p + w p + dv) + w dv - dw v), which is the rigid motion of
// b over its real part's length.
inline void kroPoseDualQuatScalar(const kroBoneSystem& mesh, std::vector<float>& positions) {
    const size_t count = static_cast<size_t>(mesh.countVertices());
    std::vector<kroDualQuat> motions;
    kroForEachPosedBone(mesh, [&](int, const kroBoneSystem::BoneInfo& bone,
                                  const kroQuat& accumulated, const float* m,
                                  const float* posedStart) {
        const float* s = bone.d_start.d_array;
        float t[3];
        for (int i = 0; i < 3; ++i)
            t[i] = posedStart[i] - (m[i] * s[0] + m[4 + i] * s[1] + m[8 + i] * s[2]);
        motions.emplace_back(accumulated, kroPoint3D(t[0], t[1], t[2], 1.0f));
    });
    // Each vertex's links in chain order, the weights summed in that order.
    std::vector<std::vector<std::pair<int, float>>> links(count);
    std::vector<float> weightSum(count, 0.0f);
    for (int b = 0; b < mesh.countBones(); ++b) {
        for (const kroBoneSystem::LinkInfo& link : mesh.getBone(b)->d_links) {
            links[link.d_vertexIndex].push_back({b, link.d_weight});
            weightSum[link.d_vertexIndex] += link.d_weight;
        }
    }
    for (size_t v = 0; v < count; ++v) {
        if (weightSum[v] == 0.0f)
            continue;
        const kroDualQuat& first = motions[static_cast<size_t>(links[v][0].first)];
        float blend[8] = {};
        for (size_t k = 0; k < links[v].size(); ++k) {
            const kroDualQuat& q = motions[static_cast<size_t>(links[v][k].first)];
            float factor = links[v][k].second / weightSum[v];
            if (k > 0 && q.dotReal(first) < 0.0f)
                factor = -factor;
            const float parts[8] = {q.d_real.d_w, q.d_real.d_x, q.d_real.d_y, q.d_real.d_z,
                                    q.d_dual.d_w, q.d_dual.d_x, q.d_dual.d_y, q.d_dual.d_z};
            for (int i = 0; i < 8; ++i)
                blend[i] = k == 0 ? parts[i] * factor : blend[i] + parts[i] * factor;
        }
        const float w = blend[0];
        const float vx = blend[1];
        const float vy = blend[2];
        const float vz = blend[3];
        const float dw = blend[4];
        const float dx = blend[5];
        const float dy = blend[6];
        const float dz = blend[7];
        float* p = &positions[4 * v];
        const float px = p[0];
        const float py = p[1];
        const float pz = p[2];
        const float scale = 2.0f / (((w * w + vx * vx) + vy * vy) + vz * vz);
        const float ex = ((vy * pz - vz * py) + w * px) + dx;
        const float ey = ((vz * px - vx * pz) + w * py) + dy;
        const float ez = ((vx * py - vy * px) + w * pz) + dz;
        const float cx = (vy * ez - vz * ey) + (w * dx - dw * vx);
        const float cy = (vz * ex - vx * ez) + (w * dy - dw * vy);
        const float cz = (vx * ey - vy * ex) + (w * dz - dw * vz);
        p[0] = px + cx * scale;
        p[1] = py + cy * scale;
        p[2] = pz + cz * scale;
    }
}

// Skinning written plainly, one float step after the other, as the yardstick that skin must
// match bit for bit: weight sums gathered link by link in chain order, each link's displacement
// added to its vertex in that order, every face added to its vertices in the order of the
// elements, the two vertices of each seam given the sum of both, then normalised as
// kroPoint3D::normalize does. Four floats per vertex (x, y, z, 1). The dual-quaternion method
// poses as kroPoseDualQuatScalar does; its normals come from its faces the same way.
inline void kroSkinScalar(const kroBoneSystem& mesh, const kroSeams& seams,
                          std::vector<float>& positions, std::vector<float>& normals,
                          kroSkinMethod method = kroSkinMethod::kLinearBlend) {
    const size_t count = static_cast<size_t>(mesh.countVertices());
    positions.assign(4 * count, 0.0f);
    std::vector<float> weightSum(count, 0.0f);
    for (size_t v = 0; v < count; ++v) {
        for (int i = 0; i < 3; ++i)
            positions[4 * v + i] = mesh.getVertex(static_cast<int>(v))->d_position.d_array[i];
        positions[4 * v + 3] = 1.0f;
    }
    for (int b = 0; b < mesh.countBones(); ++b) {
        for (const kroBoneSystem::LinkInfo& link : mesh.getBone(b)->d_links)
            weightSum[link.d_vertexIndex] += link.d_weight;
    }

    if (method == kroSkinMethod::kLinearBlend) {
        kroForEachPosedBone(mesh, [&](int, const kroBoneSystem::BoneInfo& bone, const kroQuat&,
                                      const float* m, const float* posedStart) {
            const float* s = bone.d_start.d_array;
            float moved[3];
            for (int i = 0; i < 3; ++i)
                moved[i] = posedStart[i] - s[i];
            for (const kroBoneSystem::LinkInfo& link : bone.d_links) {
                const size_t v = link.d_vertexIndex;
                if (weightSum[v] == 0.0f)
                    continue;
                const float* rest = mesh.getVertex(static_cast<int>(v))->d_position.d_array;
                const float l[3] = {rest[0] - s[0], rest[1] - s[1], rest[2] - s[2]};
                const float factor = link.d_weight / weightSum[v];
                for (int i = 0; i < 3; ++i) {
                    const float turned = m[i] * l[0] + m[4 + i] * l[1] + m[8 + i] * l[2];
                    positions[4 * v + i] =
                        positions[4 * v + i] + ((turned - l[i]) + moved[i]) * factor;
                }
            }
        });
    }

    if (method == kroSkinMethod::kDualQuaternion)
        kroPoseDualQuatScalar(mesh, positions);
    kroSkinScalarNormals(mesh, seams, positions, normals);
}

#endif
