#ifndef KRO_POINT3D_H
#define KRO_POINT3D_H

#include <GL/gl.h>

// A point, direction, normal or texture coordinate: four floats x, y, z, w.
//
// Storage: d_array comes first and holds x, y, z, w contiguously, so the address of a value is
// the address of its x, and an array of values is an OpenGL client array whose stride is
// sizeof(kroPoint3D). d_x ... d_w are aliases of the value's own d_array; copying copies the four
// floats, never the aliases, so a copy's aliases always name the copy.
//
// Arithmetic works on all four components (the sum of two points has w = 2); length,
// normalisation and the cross product use x, y and z only. Every value the system builds has
// w = 1, and GL is never handed w.
class kroPoint3D {
public:
    GLfloat d_array[4];
    GLfloat& d_x;
    GLfloat& d_y;
    GLfloat& d_z;
    GLfloat& d_w;

    // Copies four floats; pArray must not be null.
    explicit kroPoint3D(const GLfloat* pArray);
    kroPoint3D(GLfloat x = 0.0f, GLfloat y = 0.0f, GLfloat z = 0.0f, GLfloat w = 1.0f);
    kroPoint3D(const kroPoint3D& copyFrom);
    kroPoint3D& operator=(const kroPoint3D& copyFrom);

    kroPoint3D& set(GLfloat x, GLfloat y, GLfloat z, GLfloat w) {
        d_array[0] = x;
        d_array[1] = y;
        d_array[2] = z;
        d_array[3] = w;
        return *this;
    }

    GLfloat x() const { return d_x; }
    GLfloat y() const { return d_y; }
    GLfloat z() const { return d_z; }
    void x(GLfloat value) { d_x = value; }
    void y(GLfloat value) { d_y = value; }
    void z(GLfloat value) { d_z = value; }

    // x first; three floats for glVertex3fv.
    const GLfloat* getArray() const { return d_array; }

    kroPoint3D operator+(const kroPoint3D& b) const { return kroPoint3D(*this) += b; }
    kroPoint3D operator-(const kroPoint3D& b) const { return kroPoint3D(*this) -= b; }
    kroPoint3D operator*(GLfloat s) const { return kroPoint3D(*this) *= s; }

    // Component by component in the order x, y, z, w, each from the same component of b, so a
    // value may be combined with itself (p += p doubles it).
    kroPoint3D& operator+=(const kroPoint3D& b) {
        for (int i = 0; i < 4; ++i)
            d_array[i] += b.d_array[i];
        return *this;
    }
    kroPoint3D& operator-=(const kroPoint3D& b) {
        for (int i = 0; i < 4; ++i)
            d_array[i] -= b.d_array[i];
        return *this;
    }
    kroPoint3D& operator*=(GLfloat s) {
        for (float& component : d_array)
            component *= s;
        return *this;
    }

    // sqrt(x² + y² + z²), summed and rooted in double precision; w takes no part.
    static double length(const kroPoint3D& p);
    double length() const { return length(*this); }

    // Divides x, y, z by the double-precision length; w is kept. A zero vector becomes (0, 0, 1)
    // instead of dividing by zero.
    static void normalize(kroPoint3D& p);
    void normalize() { normalize(*this); }

    // The right-handed a × b with w = 1, not normalised.
    static kroPoint3D crossProduct(const kroPoint3D& a, const kroPoint3D& b);
    kroPoint3D crossProduct(const kroPoint3D& b) const { return crossProduct(*this, b); }

    // Unit normal of the plane through the three points, pointing to the side from which they
    // appear counter-clockwise; (0, 0, 1) for collinear or coincident points.
    static kroPoint3D normalFrom3PointPlane(const kroPoint3D& p0, const kroPoint3D& p1,
                                            const kroPoint3D& p2);
};

#endif
