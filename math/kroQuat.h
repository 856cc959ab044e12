#ifndef KRO_QUAT_H
#define KRO_QUAT_H

#include "math/kroPoint3D.h"

// A rotation quaternion (w, x, y, z); the identity is (1, 0, 0, 0).
//
// Angles given to a kroQuat are in degrees; only getAxisAngle returns radians. Rotations are
// right-handed. q.postMult(r) makes q = r ⊗ q: q first, then r. Matrices are 16 floats in
// column-major order, as glMultMatrixf takes them.
//
// The operations that build rotations give unit quaternions; composition keeps unit length only
// up to rounding. getMatrix and rotatePoint with the flag set, getDirectionVector and getLatLong
// normalise this quaternion in place: call them on a copy where the stored value must not change.
class kroQuat {
public:
    float d_w;
    float d_x;
    float d_y;
    float d_z;

    kroQuat() { reset(); }
    kroQuat(const kroQuat& copyFrom) { set(copyFrom); }
    kroQuat(float ex, float ey, float ez) { set(ex, ey, ez); }
    kroQuat(float angle, float ax, float ay, float az) { set(angle, ax, ay, az); }
    kroQuat& operator=(const kroQuat& copyFrom) { return set(copyFrom); }

    kroQuat& reset() {
        d_w = 1.0f;
        d_x = d_y = d_z = 0.0f;
        return *this;
    }
    kroQuat& set(const kroQuat& q) {
        d_w = q.d_w;
        d_x = q.d_x;
        d_y = q.d_y;
        d_z = q.d_z;
        return *this;
    }
    // Euler angles in degrees: ex about x first, then ey about the fixed y axis, then ez about
    // the fixed z axis (qz ⊗ qy ⊗ qx).
    kroQuat& set(float ex, float ey, float ez);
    // angle degrees about the axis (ax, ay, az), of any non-zero length.
    kroQuat& set(float angle, float ax, float ay, float az);

    // this = r ⊗ this: this rotation first, then r. r may be this quaternion itself.
    kroQuat& postMult(const kroQuat& r);
    // this = b ⊗ a; neither a nor b may be this quaternion.
    kroQuat& multAndSet(const kroQuat& a, const kroQuat& b);
    // Scales to unit length; a quaternion of squared length exactly 1 stays bit for bit the same.
    kroQuat& normalize();

    // R(q) into m[0..15]; with normalizeFirst the quaternion is normalised in place first,
    // without it a non-unit quaternion is used as it is.
    void getMatrix(float* m, bool normalizeFirst);
    // The same into one buffer shared by every kroQuat: valid until the next call of this form
    // or of rotatePoint, on any quaternion.
    const float* getMatrix(bool normalizeFirst);
    // R(q)·p with w = 1; uses the shared buffer of getMatrix(bool).
    kroPoint3D rotatePoint(const kroPoint3D& p, bool normalizeFirst);

    // The direction that this rotation carries onto +z (the third row of R); normalises first.
    void getDirectionVector(float& dx, float& dy, float& dz);
    // Of that direction, in degrees: latitude from asin(dy), longitude atan2(dx, dz) in [0, 360).
    void getLatLong(float& lat, float& lon);
    // Unit axis and the angle in radians (not degrees); the identity gives (1, 0, 0) and 0.
    // Not normalised first.
    void getAxisAngle(float& ax, float& ay, float& az, float& angle) const;

    // x² + y² + z²: the vector part only.
    float getSquaredLen() const { return d_x * d_x + d_y * d_y + d_z * d_z; }
    // The identity or nearly so, whatever w is. The threshold is the double 1e-6: its float
    // neighbour 1e-6f lies just below it and is itself a squared length that counts as zero.
    bool isZero() const { return getSquaredLen() < 1e-6; }
    // The conjugate: the inverse of a unit quaternion.
    void invert() {
        d_x = -d_x;
        d_y = -d_y;
        d_z = -d_z;
    }
    float dotProduct(const kroQuat& r) const {
        return d_w * r.d_w + d_x * r.d_x + d_y * r.d_y + d_z * r.d_z;
    }

    // a * b is the rotation by a followed by the one by b, that is b ⊗ a.
    kroQuat operator*(const kroQuat& r) const { return kroQuat(*this).postMult(r); }
    kroQuat& operator*=(const kroQuat& r) { return postMult(r); }
    kroQuat operator+(const kroQuat& r) const { return kroQuat(*this) += r; }
    kroQuat operator-(const kroQuat& r) const { return kroQuat(*this) -= r; }
    kroQuat& operator+=(const kroQuat& r) {
        d_w += r.d_w;
        d_x += r.d_x;
        d_y += r.d_y;
        d_z += r.d_z;
        return *this;
    }
    kroQuat& operator-=(const kroQuat& r) {
        d_w -= r.d_w;
        d_x -= r.d_x;
        d_y -= r.d_y;
        d_z -= r.d_z;
        return *this;
    }
};

#endif
