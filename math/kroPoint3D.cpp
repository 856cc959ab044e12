/*
 * Keeps four floats and the reference aliases into them in step, and supplies the vector geometry
 * built on them. normalFrom3PointPlane forms two edge vectors, passes them to crossProduct and
 * hands the result to normalize, which relies on length. Each constructor binds the aliases
 * itself, because a reference cannot be rebound later.
 */
#include "math/kroPoint3D.h"

#include "math/kroAssert.h"

#include <cmath>

kroPoint3D::kroPoint3D(const GLfloat* pArray)
    : d_array{}, d_x(d_array[0]), d_y(d_array[1]), d_z(d_array[2]), d_w(d_array[3]) {
    KRO_ASSERT(pArray);
    set(pArray[0], pArray[1], pArray[2], pArray[3]);
}

kroPoint3D::kroPoint3D(GLfloat x, GLfloat y, GLfloat z, GLfloat w)
    : d_array{x, y, z, w}, d_x(d_array[0]), d_y(d_array[1]), d_z(d_array[2]), d_w(d_array[3]) {}

kroPoint3D::kroPoint3D(const kroPoint3D& copyFrom)
    : d_array{copyFrom.d_array[0], copyFrom.d_array[1], copyFrom.d_array[2], copyFrom.d_array[3]},
      d_x(d_array[0]), d_y(d_array[1]), d_z(d_array[2]), d_w(d_array[3]) {}

// Reference members rule out an implicit assignment, so this one writes the floats and leaves the
// aliases alone.
kroPoint3D& kroPoint3D::operator=(const kroPoint3D& copyFrom) {
    return set(copyFrom.d_array[0], copyFrom.d_array[1], copyFrom.d_array[2], copyFrom.d_array[3]);
}

double kroPoint3D::length(const kroPoint3D& p) {
    const double x = p.d_x;
    const double y = p.d_y;
    const double z = p.d_z;
    return std::sqrt(x * x + y * y + z * z);
}

void kroPoint3D::normalize(kroPoint3D& p) {
    const double len = length(p);
    if (len == 0.0) {
        // The length is 0 only when x and y are already zero, so setting z is enough.
        p.d_z = 1.0f;
        return;
    }
    p.d_x = static_cast<GLfloat>(p.d_x / len);
    p.d_y = static_cast<GLfloat>(p.d_y / len);
    p.d_z = static_cast<GLfloat>(p.d_z / len);
}

kroPoint3D kroPoint3D::crossProduct(const kroPoint3D& a, const kroPoint3D& b) {
    return kroPoint3D(a.d_y * b.d_z - b.d_y * a.d_z, a.d_z * b.d_x - b.d_z * a.d_x,
                      a.d_x * b.d_y - b.d_x * a.d_y, 1.0f);
}

kroPoint3D kroPoint3D::normalFrom3PointPlane(const kroPoint3D& p0, const kroPoint3D& p1,
                                             const kroPoint3D& p2) {
    // For (0, 0, 0), (1, 0, 0), (0, 1, 0) the edges are the x and y axes and the normal is (0, 0,
    // 1); swapping p1 and p2 flips it.
    const kroPoint3D u(p1.d_x - p0.d_x, p1.d_y - p0.d_y, p1.d_z - p0.d_z, 1.0f);
    const kroPoint3D v(p2.d_x - p0.d_x, p2.d_y - p0.d_y, p2.d_z - p0.d_z, 1.0f);
    kroPoint3D n = crossProduct(u, v);
    normalize(n);
    return n;
}
