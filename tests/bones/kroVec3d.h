/*
 * Small double-precision vector and 3x3 matrix arithmetic. Points come in through of(), are
 * combined or rotated as doubles, and go back to float only in toPoint(), so rounding to float
 * happens once, at the end. Matrices multiply column vectors from the left.
 */
#ifndef KRO_VEC3D_H
#define KRO_VEC3D_H

#include "math/kroPoint3D.h"

#include <cmath>

// A double-precision vector for working out expected values independently of the float code
// under test.
struct kroVec3d {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    // Takes the first three components only; the fourth is dropped, not divided by.
    static kroVec3d of(const kroPoint3D& p) { return {p.d_array[0], p.d_array[1], p.d_array[2]}; }
    kroPoint3D toPoint() const {
        return kroPoint3D(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
    }

    kroVec3d operator+(const kroVec3d& b) const { return {x + b.x, y + b.y, z + b.z}; }
    kroVec3d operator-(const kroVec3d& b) const { return {x - b.x, y - b.y, z - b.z}; }
    kroVec3d operator*(double s) const { return {x * s, y * s, z * s}; }
    kroVec3d& operator+=(const kroVec3d& b) { return *this = *this + b; }
    double dot(const kroVec3d& b) const { return x * b.x + y * b.y + z * b.z; }
    kroVec3d cross(const kroVec3d& b) const {
        return {y * b.z - z * b.y, z * b.x - x * b.z, x * b.y - y * b.x};
    }
    double length() const { return std::sqrt(dot(*this)); }
    // Needs a non-zero vector: a zero length makes the factor infinite and the components NaN.
    kroVec3d unit() const { return *this * (1.0 / length()); }
};

// A rotation matrix in double precision, rows first.
struct kroMat3d {
    double m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

    // Right-handed, angle in degrees about an axis of any non-zero length (Rodrigues' formula).
    static kroMat3d rotation(double degrees, kroVec3d axis) {
        // The formula holds only for a unit axis, so the length is divided out first. For 90
        // degrees about +Z, c is 0 and s and t are 1 up to rounding, so m[0][1] is -1 and m[1][0]
        // is 1, which turns +X into +Y.
        const kroVec3d a = axis.unit();
        const double angle = degrees * 3.14159265358979323846 / 180.0;
        const double c = std::cos(angle);
        const double s = std::sin(angle);
        const double t = 1.0 - c;
        kroMat3d r;
        r.m[0][0] = t * a.x * a.x + c;
        r.m[0][1] = t * a.x * a.y - s * a.z;
        r.m[0][2] = t * a.x * a.z + s * a.y;
        r.m[1][0] = t * a.x * a.y + s * a.z;
        r.m[1][1] = t * a.y * a.y + c;
        r.m[1][2] = t * a.y * a.z - s * a.x;
        r.m[2][0] = t * a.x * a.z - s * a.y;
        r.m[2][1] = t * a.y * a.z + s * a.x;
        r.m[2][2] = t * a.z * a.z + c;
        return r;
    }

    kroVec3d operator*(const kroVec3d& v) const {
        return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z,
                m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
    }
    // The product applies b first: (a * b) * v equals a * (b * v), so the order of rotations
    // matters.
    kroMat3d operator*(const kroMat3d& b) const {
        kroMat3d r;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                r.m[i][j] = m[i][0] * b.m[0][j] + m[i][1] * b.m[1][j] + m[i][2] * b.m[2][j];
        return r;
    }
};

#endif
