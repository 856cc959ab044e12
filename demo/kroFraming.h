#ifndef KRO_FRAMING_H
#define KRO_FRAMING_H

#include "math/kroPoint3D.h"

class kroBoneSystem;

// What a camera needs to frame a mesh: a sphere that holds all of it in its present pose.
struct kroBounds {
    kroPoint3D d_centre; // in the mesh's parent frame (the scene's), w = 1
    float d_radius = 0.0f;
};

// The sphere about the box of mesh's skinned positions (its present pose), placed by the mesh's
// position and rotation. Skins the mesh once: for a user's request, not for every frame. A mesh
// without vertices gives a sphere of radius 0 at its position.
kroBounds kroBoundsOf(const kroBoneSystem& mesh);

// How far from a sphere of radius a camera with a perspective of fovyDegrees (vertical) and
// aspect (width over height) stands to have the sphere just fill the narrower of the view's two
// angles; at least nearest beyond the sphere, so that a near plane at nearest never cuts it.
double kroFramingDistance(float radius, double fovyDegrees, double aspect, double nearest);

#endif
