#ifndef KRO_SKIN_DOUBLE_H
#define KRO_SKIN_DOUBLE_H

#include "bones/kroBoneSystem.h"
#include "bones/kroSkinMethod.h"

#include <cmath>
#include <cstddef>
#include <vector>

// Both skinning methods worked out in double precision from the bindings alone, written from
// their definitions rather than from the float code: each bone's motion is its accumulated
// rotation R about its rest start s, which it carries to its posed start s' (p -> R (p - s) +
// s'); linear blend sums the moved positions by weight over weight sum, dual quaternion blends
// the motions as dual quaternions, each turned to the hemisphere of the vertex's first bone in
// chain order, and normalises by the real part's length. Positions of 4 floats a vertex (x, y,
// z, 1), as skin gives them; a vertex whose weights sum to zero keeps its rest position.
namespace kroSkinDouble {

struct Quat {
    double w = 1.0;
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    // a ⊗ b, the Hamilton product: b first, then a.
    friend Quat operator*(const Quat& a, const Quat& b) {
        return {a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z,
                a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w};
    }
    Quat operator*(double s) const { return {w * s, x * s, y * s, z * s}; }
    Quat operator+(const Quat& b) const { return {w + b.w, x + b.x, y + b.y, z + b.z}; }
    Quat conjugate() const { return {w, -x, -y, -z}; }
    double dot(const Quat& b) const { return w * b.w + x * b.x + y * b.y + z * b.z; }
    static Quat pure(const double* v) { return {0.0, v[0], v[1], v[2]}; }
};

struct Motion {
    Quat rotation; // unit
    double restStart[3];
    double posedStart[3];
};

// Each bone's motion, the chain's rotations composed as skinning composes them (each bone's
// rotation after the ones before it) and the posed starts laid end to end from the origin.
inline std::vector<Motion> motionsOf(const kroBoneSystem& mesh) {
    std::vector<Motion> motions;
    Quat accumulated;
    double posed[3] = {0.0, 0.0, 0.0};
    for (int b = 0; b < mesh.countBones(); ++b) {
        const kroBoneSystem::BoneInfo& bone = *mesh.getBone(b);
        const kroQuat& r = bone.d_rotation;
        accumulated = Quat{r.d_w, r.d_x, r.d_y, r.d_z} * accumulated;
        accumulated = accumulated * (1.0 / std::sqrt(accumulated.dot(accumulated)));
        Motion m{accumulated, {}, {}};
        for (int i = 0; i < 3; ++i) {
            m.restStart[i] = bone.d_start.d_array[i];
            m.posedStart[i] = posed[i];
        }
        motions.push_back(m);
        const double along[3] = {0.0, 0.0, bone.d_length};
        const Quat end = accumulated * Quat::pure(along) * accumulated.conjugate();
        posed[0] += end.x;
        posed[1] += end.y;
        posed[2] += end.z;
    }
    return motions;
}

inline std::vector<float> skin(const kroBoneSystem& mesh, kroSkinMethod method) {
    const std::vector<Motion> motions = motionsOf(mesh);
    const size_t count = static_cast<size_t>(mesh.countVertices());
    // Each vertex's links in chain order: the first is the bone whose hemisphere counts.
    struct Link {
        int bone;
        double weight;
    };
    std::vector<std::vector<Link>> links(count);
    for (int b = 0; b < mesh.countBones(); ++b) {
        for (const kroBoneSystem::LinkInfo& link : mesh.getBone(b)->d_links)
            links[link.d_vertexIndex].push_back({b, link.d_weight});
    }
    std::vector<float> positions(4 * count, 1.0f);
    for (size_t v = 0; v < count; ++v) {
        const float* pRest = mesh.getVertex(static_cast<int>(v))->d_position.d_array;
        double sum = 0.0;
        for (const Link& link : links[v])
            sum += link.weight;
        double p[3] = {pRest[0], pRest[1], pRest[2]};
        if (sum != 0.0 && method == kroSkinMethod::kLinearBlend) {
            double blended[3] = {0.0, 0.0, 0.0};
            for (const Link& link : links[v]) {
                const Motion& m = motions[static_cast<size_t>(link.bone)];
                const double local[3] = {p[0] - m.restStart[0], p[1] - m.restStart[1],
                                         p[2] - m.restStart[2]};
                const Quat turned = m.rotation * Quat::pure(local) * m.rotation.conjugate();
                const double moved[3] = {turned.x + m.posedStart[0], turned.y + m.posedStart[1],
                                         turned.z + m.posedStart[2]};
                for (int i = 0; i < 3; ++i)
                    blended[i] += moved[i] * (link.weight / sum);
            }
            for (int i = 0; i < 3; ++i)
                p[i] = blended[i];
        } else if (sum != 0.0) {
            Quat real{0.0, 0.0, 0.0, 0.0};
            Quat dual{0.0, 0.0, 0.0, 0.0};
            const Quat& first = motions[static_cast<size_t>(links[v][0].bone)].rotation;
            for (const Link& link : links[v]) {
                const Motion& m = motions[static_cast<size_t>(link.bone)];
                // The translation that goes with R: s' - R s.
                const Quat turnedStart =
                    m.rotation * Quat::pure(m.restStart) * m.rotation.conjugate();
                const double t[3] = {m.posedStart[0] - turnedStart.x,
                                     m.posedStart[1] - turnedStart.y,
                                     m.posedStart[2] - turnedStart.z};
                const double sign = m.rotation.dot(first) < 0.0 ? -1.0 : 1.0;
                const double factor = sign * link.weight / sum;
                real = real + m.rotation * factor;
                dual = dual + Quat::pure(t) * m.rotation * (0.5 * factor);
            }
            const double length = std::sqrt(real.dot(real));
            real = real * (1.0 / length);
            dual = dual * (1.0 / length);
            const Quat turned = real * Quat::pure(p) * real.conjugate();
            const Quat t = dual * real.conjugate() * 2.0;
            p[0] = turned.x + t.x;
            p[1] = turned.y + t.y;
            p[2] = turned.z + t.z;
        }
        for (int i = 0; i < 3; ++i)
            positions[4 * v + static_cast<size_t>(i)] = static_cast<float>(p[i]);
    }
    return positions;
}

} // namespace kroSkinDouble

#endif
