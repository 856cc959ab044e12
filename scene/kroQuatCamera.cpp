#include "scene/kroQuatCamera.h"

#include "math/kroAssert.h"

#include <GL/gl.h>

kroQuatCamera::kroQuatCamera(float x, float y, float z, float rotX, float rotY, float rotZ)
    : kroQuatObject(x, y, z, kroQuat(rotX, rotY, rotZ)) {}

void kroQuatCamera::applyCamera() const {
    // pointAt builds exactly the view rotation, so it is applied as it is, not inverted.
    kroQuat rotation(d_rot);
    glMultMatrixf(rotation.getMatrix(true));
    glTranslatef(-d_pos[0], -d_pos[1], -d_pos[2]);
}

void kroQuatCamera::renderObject(const kroPoint3D&, const kroQuat&, const kroTimeBase&) {
    KRO_ASSERT(false);
}
