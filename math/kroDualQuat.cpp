#include "math/kroDualQuat.h"

#include "math/kroAssert.h"

#include <cmath>

namespace {
kroQuat pure(const kroPoint3D& v) {
    kroQuat q;
    q.d_w = 0.0f;
    q.d_x = v.d_array[0];
    q.d_y = v.d_array[1];
    q.d_z = v.d_array[2];
    return q;
}

kroQuat scaled(const kroQuat& q, float s) {
    kroQuat r;
    r.d_w = q.d_w * s;
    r.d_x = q.d_x * s;
    r.d_y = q.d_y * s;
    r.d_z = q.d_z * s;
    return r;
}
} // namespace

kroDualQuat::kroDualQuat() {
    d_dual.d_w = 0.0f;
}

kroDualQuat::kroDualQuat(const kroQuat& rotation, const kroPoint3D& translation)
    : d_real(rotation) {
    // d = ½ t r: the product t ⊗ r is r first, then t, in kroQuat's order.
    d_dual.multAndSet(rotation, pure(translation));
    d_dual = scaled(d_dual, 0.5f);
}

kroDualQuat& kroDualQuat::postMult(const kroDualQuat& b) {
    // (b.r + ε b.d)(r + ε d) = b.r r + ε (b.r d + b.d r).
    const kroDualQuat a(*this);
    const kroDualQuat right(b);
    d_real.multAndSet(a.d_real, right.d_real);
    kroQuat cross;
    cross.multAndSet(a.d_real, right.d_dual);
    d_dual.multAndSet(a.d_dual, right.d_real);
    d_dual += cross;
    return *this;
}

kroDualQuat& kroDualQuat::addScaled(const kroDualQuat& q, float weight) {
    d_real += scaled(q.d_real, weight);
    d_dual += scaled(q.d_dual, weight);
    return *this;
}

kroDualQuat& kroDualQuat::normalize() {
    const float lengthSquared = d_real.dotProduct(d_real);
    KRO_ASSERT(lengthSquared != 0.0f);
    const float inverse = static_cast<float>(1.0 / std::sqrt(static_cast<double>(lengthSquared)));
    d_real = scaled(d_real, inverse);
    d_dual = scaled(d_dual, inverse);
    return *this;
}

kroPoint3D kroDualQuat::translation() const {
    // The vector part of 2 d r*: 2 (r.w d.v - d.w r.v + r.v × d.v) in the Hamilton product.
    const kroQuat& r = d_real;
    const kroQuat& d = d_dual;
    return kroPoint3D(2.0f * (r.d_w * d.d_x - d.d_w * r.d_x + (r.d_y * d.d_z - r.d_z * d.d_y)),
                      2.0f * (r.d_w * d.d_y - d.d_w * r.d_y + (r.d_z * d.d_x - r.d_x * d.d_z)),
                      2.0f * (r.d_w * d.d_z - d.d_w * r.d_z + (r.d_x * d.d_y - r.d_y * d.d_x)),
                      1.0f);
}

kroPoint3D kroDualQuat::transformPoint(const kroPoint3D& p) const {
    kroQuat r(d_real);
    kroPoint3D moved = r.rotatePoint(p, false);
    moved += translation();
    moved.d_array[3] = 1.0f;
    return moved;
}
