#ifndef KRO_SKIN_DUAL_QUAT_H
#define KRO_SKIN_DUAL_QUAT_H

#include "bones/kroSkinKernels.h"
#include "bones/kroSkinVector.h"
#include "math/kroDualQuat.h"

#include <cstdint>

// Dual-quaternion skinning as a policy of the kernels: each bone's frame values are the unit
// dual quaternion of its rigid motion for the frame, and a vertex blends its bones' dual
// quaternions by their factors, each turned to the hemisphere of the vertex's first bone in
// chain order, then moves its rest position with the blend. In an anonymous namespace, for the
// reason given in bones/kroSkinVector.h.

namespace {
struct kroSkinDualQuat {
    static constexpr kroSkinMethod kMethod = kroSkinMethod::kDualQuaternion;

    // The real part w, x, y, z, then the dual part.
    enum { kReal = 0, kDual = 4, kValues = 8 };

    // The rotation (normalised with the matrix) followed by the translation s' - R s, which
    // carries the rest start s to the posed start s': the motion p -> R (p - s) + s' of linear
    // blend's bone, as one rigid motion of the rest position.
    static void frameValues(const kroSkinKernels::BonePose& pose, float* pValues) {
        const float* m = pose.d_matrix;
        const float* s = pose.d_restStart;
        float t[3];
        for (int i = 0; i < 3; ++i)
            t[i] = pose.d_posedStart[i] - (m[i] * s[0] + m[4 + i] * s[1] + m[8 + i] * s[2]);
        const kroDualQuat q(pose.d_rotation, kroPoint3D(t[0], t[1], t[2], 1.0f));
        const float values[kValues] = {q.d_real.d_w, q.d_real.d_x, q.d_real.d_y, q.d_real.d_z,
                                       q.d_dual.d_w, q.d_dual.d_x, q.d_dual.d_y, q.d_dual.d_z};
        for (int i = 0; i < kValues; ++i)
            pValues[i] = values[i];
    }

    template <class T>
    struct Vertex {
        Point<T> d_rest;
        // The blend's real part w, x, y, z and dual part, as named values rather than an array:
        // the compilers keep them in registers, where an array indexed in a loop may go to
        // memory.
        T d_w, d_x, d_y, d_z, d_dw, d_dx, d_dy, d_dz;
        // The first bone's real part: every lane has the same bones, so one sign serves them all.
        float d_first[4];
        bool d_started = false;

        KRO_INLINE explicit Vertex(const Point<T>& rest) : d_rest(rest) {}

        KRO_INLINE void add(const kroSkinKernels::BoneValue* b, const T& factor) {
            const auto value = [b](int i) __attribute__((always_inline)) {
                return loadRepeated<T>(b[i].d_lanes);
            };
            if (!d_started) {
                for (int i = 0; i < 4; ++i)
                    d_first[i] = b[kReal + i].d_lanes[0];
                d_w = value(kReal) * factor;
                d_x = value(kReal + 1) * factor;
                d_y = value(kReal + 2) * factor;
                d_z = value(kReal + 3) * factor;
                d_dw = value(kDual) * factor;
                d_dx = value(kDual + 1) * factor;
                d_dy = value(kDual + 2) * factor;
                d_dz = value(kDual + 3) * factor;
                d_started = true;
                return;
            }
            // q and -q are one motion, but their sum cancels: a bone in the other hemisphere
            // from the first is added as its opposite (kroDualQuat::dotReal's order of terms).
            const float dot =
                b[kReal].d_lanes[0] * d_first[0] + b[kReal + 1].d_lanes[0] * d_first[1] +
                b[kReal + 2].d_lanes[0] * d_first[2] + b[kReal + 3].d_lanes[0] * d_first[3];
            const T f = dot < 0.0f ? -factor : factor;
            d_w = d_w + value(kReal) * f;
            d_x = d_x + value(kReal + 1) * f;
            d_y = d_y + value(kReal + 2) * f;
            d_z = d_z + value(kReal + 3) * f;
            d_dw = d_dw + value(kDual) * f;
            d_dx = d_dx + value(kDual + 1) * f;
            d_dy = d_dy + value(kDual + 2) * f;
            d_dz = d_dz + value(kDual + 3) * f;
        }

        // The blend b = (w, v) + ε (dw, dv) is not normalised first: the rigid motion of b over
        // its real part's length moves p to p + 2 / |b.real|² (v × (v × p + w p + dv) + w dv -
        // dw v), one division and no root for the lane. A vertex without bones stays at rest.
        KRO_INLINE Point<T> posed() const {
            if (!d_started)
                return d_rest;
            const T& w = d_w;
            const T& vx = d_x;
            const T& vy = d_y;
            const T& vz = d_z;
            const T& dw = d_dw;
            const T& dx = d_dx;
            const T& dy = d_dy;
            const T& dz = d_dz;
            const T& px = d_rest.x;
            const T& py = d_rest.y;
            const T& pz = d_rest.z;
            const T scale = splat<T>(2.0f) / (((w * w + vx * vx) + vy * vy) + vz * vz);
            // v × (v × p + w p) + v × dv as one cross product, of v with v × p + w p + dv.
            const T ex = ((vy * pz - vz * py) + w * px) + dx;
            const T ey = ((vz * px - vx * pz) + w * py) + dy;
            const T ez = ((vx * py - vy * px) + w * pz) + dz;
            const T cx = (vy * ez - vz * ey) + (w * dx - dw * vx);
            const T cy = (vz * ex - vx * ez) + (w * dy - dw * vy);
            const T cz = (vx * ey - vy * ex) + (w * dz - dw * vz);
            return {px + cx * scale, py + cy * scale, pz + cz * scale};
        }
    };
};
} // namespace

#endif
