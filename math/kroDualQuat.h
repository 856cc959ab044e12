#ifndef KRO_DUAL_QUAT_H
#define KRO_DUAL_QUAT_H

#include "math/kroPoint3D.h"
#include "math/kroQuat.h"

// A dual quaternion r + ε d, with r and d kroQuats (w, x, y, z) and ε² = 0. A unit one (r of
// length 1, r · d = 0) is a rigid motion: the rotation r followed by the translation
// t = 2 d r*, so that d = ½ t r. Products follow kroQuat's order: a.postMult(b) is a first,
// then b.
//
// Blending rigid motions is a weighted sum followed by normalise, which divides both parts by
// the real part's length; a sum is only a rigid motion again after that. q and -q are the same
// motion: a sum of motions whose real parts lie in opposite hemispheres cancels instead of
// blending, so a blend first turns each term to the hemisphere of the one it is blended with
// (see dotReal).
class kroDualQuat {
public:
    kroQuat d_real;
    kroQuat d_dual;

    // The identity motion: r = 1, d = 0.
    kroDualQuat();
    // The rotation (taken as it is, not normalised) followed by the translation; w of the
    // translation is ignored.
    kroDualQuat(const kroQuat& rotation, const kroPoint3D& translation);

    // this = b ∘ this: this motion first, then b. b may be this dual quaternion itself.
    kroDualQuat& postMult(const kroDualQuat& b);
    // this += weight × q, both parts.
    kroDualQuat& addScaled(const kroDualQuat& q, float weight);
    // Divides both parts by the real part's length, which must not be zero.
    kroDualQuat& normalize();

    // r · q.r, whose sign says whether q lies in this one's hemisphere.
    float dotReal(const kroDualQuat& q) const { return d_real.dotProduct(q.d_real); }
    // t = 2 d r* of a unit dual quaternion, w = 1.
    kroPoint3D translation() const;
    // The motion applied to p (w = 1): r p r* + t. Assumes a unit dual quaternion.
    kroPoint3D transformPoint(const kroPoint3D& p) const;
};

#endif
