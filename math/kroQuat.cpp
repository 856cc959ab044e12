/*
 * Builds rotations from an axis and angle or from Euler angles, composes them, and reads them back
 * as a matrix, a direction, a latitude and longitude or an axis and angle. Composition runs
 * through postMult, which copies its operands and leaves the product to multAndSet. rotatePoint
 * goes through the matrix, getLatLong through getDirectionVector.
 */
#include "math/kroQuat.h"

#include "math/kroAssert.h"

#include <cmath>

namespace {
constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr double kDegreesPerRadian = 57.29577951308232;
} // namespace

// The axis is scaled to unit length, then w = cos(angle/2) and the vector part is axis ·
// sin(angle/2). For 90 degrees about (0, 0, 2), factor goes from 4 to 0.5, the axis becomes (0, 0,
// 1), and w and z both end near 0.7071.
kroQuat& kroQuat::set(float angle, float ax, float ay, float az) {
    const float a = static_cast<float>(angle * kRadiansPerDegree);
    float factor = ax * ax + ay * ay + az * az;
    KRO_ASSERT(factor != 0);
    factor = static_cast<float>(1.0 / std::sqrt(static_cast<double>(factor)));
    ax *= factor;
    ay *= factor;
    az *= factor;
    d_w = static_cast<float>(std::cos(static_cast<double>(a) / 2.0));
    const float s = static_cast<float>(std::sin(static_cast<double>(a) / 2.0));
    d_x = ax * s;
    d_y = ay * s;
    d_z = az * s;
    return *this;
}

kroQuat& kroQuat::set(float ex, float ey, float ez) {
    set(ex, 1.0f, 0.0f, 0.0f);
    postMult(kroQuat(ey, 0.0f, 1.0f, 0.0f));
    return postMult(kroQuat(ez, 0.0f, 0.0f, 1.0f));
}

kroQuat& kroQuat::multAndSet(const kroQuat& a, const kroQuat& b) {
    // d_w is overwritten while the lines below still read both operands, so an operand that is
    // this object would feed its new w into x, y and z.
    d_w = b.d_w * a.d_w - b.d_x * a.d_x - b.d_y * a.d_y - b.d_z * a.d_z;
    d_x = b.d_w * a.d_x + b.d_x * a.d_w + b.d_y * a.d_z - b.d_z * a.d_y;
    d_y = b.d_w * a.d_y - b.d_x * a.d_z + b.d_y * a.d_w + b.d_z * a.d_x;
    d_z = b.d_w * a.d_z + b.d_x * a.d_y - b.d_y * a.d_x + b.d_z * a.d_w;
    return *this;
}

kroQuat& kroQuat::postMult(const kroQuat& r) {
    // Both operands as they were before the call, also when r is *this.
    const kroQuat before(*this);
    const kroQuat right(r);
    return multAndSet(before, right);
}

kroQuat& kroQuat::normalize() {
    float factor = d_w * d_w + d_x * d_x + d_y * d_y + d_z * d_z;
    KRO_ASSERT(factor != 0.0);
    // Skipping the root at exactly 1 keeps freshly built rotations bit for bit unchanged.
    if (factor == 1.0f)
        return *this;
    factor = static_cast<float>(1.0 / std::sqrt(static_cast<double>(factor)));
    d_w *= factor;
    d_x *= factor;
    d_y *= factor;
    d_z *= factor;
    return *this;
}

void kroQuat::getMatrix(float* m, bool normalizeFirst) {
    if (normalizeFirst)
        normalize();
    const float xx = d_x * d_x;
    const float yy = d_y * d_y;
    const float zz = d_z * d_z;
    // The index is 4 · column + row. For 90 degrees about z, m[1] is 1 and m[4] is -1, so +x turns
    // to +y.
    m[0] = 1.0f - 2.0f * (yy + zz);
    m[1] = 2.0f * (d_x * d_y + d_w * d_z);
    m[2] = 2.0f * (d_x * d_z - d_w * d_y);
    m[3] = 0.0f;
    m[4] = 2.0f * (d_x * d_y - d_w * d_z);
    m[5] = 1.0f - 2.0f * (xx + zz);
    m[6] = 2.0f * (d_y * d_z + d_w * d_x);
    m[7] = 0.0f;
    m[8] = 2.0f * (d_x * d_z + d_w * d_y);
    m[9] = 2.0f * (d_y * d_z - d_w * d_x);
    m[10] = 1.0f - 2.0f * (xx + yy);
    m[11] = m[12] = m[13] = m[14] = 0.0f;
    m[15] = 1.0f;
}

const float* kroQuat::getMatrix(bool normalizeFirst) {
    static float matrix[16];
    getMatrix(matrix, normalizeFirst);
    return matrix;
}

kroPoint3D kroQuat::rotatePoint(const kroPoint3D& p, bool normalizeFirst) {
    const float* m = getMatrix(normalizeFirst);
    const float x = p.d_array[0];
    const float y = p.d_array[1];
    const float z = p.d_array[2];
    return kroPoint3D(m[0] * x + m[4] * y + m[8] * z, m[1] * x + m[5] * y + m[9] * z,
                      m[2] * x + m[6] * y + m[10] * z, 1.0f);
}

void kroQuat::getDirectionVector(float& dx, float& dy, float& dz) {
    normalize();
    // The same formulas as m[2], m[6] and m[10], which hold only for a unit quaternion; the
    // identity gives (0, 0, 1).
    dx = 2.0f * (d_x * d_z - d_w * d_y);
    dy = 2.0f * (d_y * d_z + d_w * d_x);
    const float xx = d_x * d_x;
    const float yy = d_y * d_y;
    dz = 1.0f - 2.0f * (xx + yy);
}

void kroQuat::getLatLong(float& lat, float& lon) {
    float dx;
    float dy;
    float dz;
    getDirectionVector(dx, dy, dz);
    lat = static_cast<float>(std::asin(static_cast<double>(dy)) * kDegreesPerRadian);
    // At the poles dx and dz nearly vanish and no longitude is meaningful, so 0 is chosen.
    if (std::fabs(dy) > 0.999999) {
        lon = 0.0f;
        return;
    }
    // Keeps dz near zero out of the division below; the sign of dx tells 90 from 270.
    if (std::fabs(dz) < 1e-6) {
        lon = dx > 0.0f ? 90.0f : 270.0f;
        return;
    }
    // atan covers only -90 to 90, so the sign of dz picks the half: dx = dz = -0.7071 gives 45 +
    // 180 = 225, while dx = -0.7071 with dz = 0.7071 gives -45 + 360 = 315.
    double degrees = std::atan(static_cast<double>(dx / dz)) * kDegreesPerRadian;
    if (dz < 0.0f)
        degrees += 180.0;
    if (degrees < 0.0)
        degrees += 360.0;
    lon = static_cast<float>(degrees);
    // A longitude a hair below 0 wraps to just under 360, which rounds to 360 as a float; 0 is
    // the same direction and keeps the result in [0, 360).
    if (lon >= 360.0f)
        lon = 0.0f;
}

void kroQuat::getAxisAngle(float& ax, float& ay, float& az, float& angle) const {
    const float s = getSquaredLen();
    // A vector part shorter than 0.001 gives no dependable axis, so a fixed one with angle 0 is
    // returned.
    if (s < 1e-6) {
        ax = 1.0f;
        ay = az = 0.0f;
        angle = 0.0f;
        return;
    }
    const float k = static_cast<float>(1.0 / std::sqrt(static_cast<double>(s)));
    ax = d_x * k;
    ay = d_y * k;
    az = d_z * k;
    angle = static_cast<float>(2.0 * std::acos(static_cast<double>(d_w)));
}
