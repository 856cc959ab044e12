#ifndef KRO_QUAT_OBJECT_H
#define KRO_QUAT_OBJECT_H

#include "math/kroPoint3D.h"
#include "math/kroQuat.h"

class kroTimeBase;

// Base of everything placed in the scene: a position and a rotation, each with a delta that
// every update applies, and the render protocol. Callers call render, which brackets the virtual
// renderObject with a push and a pop of the current GL matrix, so the matrix is the same before
// and after whatever the object draws. Angles are in degrees.
class kroQuatObject {
public:
    kroQuatObject(float x, float y, float z);
    // The rotation is stored as given, not normalised; drawing normalises it.
    kroQuatObject(float x, float y, float z, const kroQuat& rotation);
    virtual ~kroQuatObject() = default;

    // Needs the current GL context.
    void render(const kroPoint3D& cameraPos, const kroQuat& cameraRot, const kroTimeBase& timeBase);

    // Identity rotations, zero position and zero deltas.
    virtual void reset();
    // moveBy the position delta, then rotBy the rotation delta.
    virtual void update();

    float x() const { return d_pos[0]; }
    float y() const { return d_pos[1]; }
    float z() const { return d_pos[2]; }
    kroQuat rot() const { return d_rot; }

    void moveTo(float x, float y, float z);
    void moveTo(const kroQuatObject& other);
    void moveBy(float dx, float dy, float dz);
    void rotTo(const kroQuat& rotation);
    void rotTo(const kroQuatObject& other);
    void rotBy(const kroQuat& rotation);
    void resetRot() { d_rot.reset(); }
    void resetRotDelta() { d_rotDelta.reset(); }
    void resetPos();
    void resetPosDelta();

    // Aims the rotation, as a view rotation, from this object's position at the point, with no
    // roll. Aiming at the own position gives the identity.
    void pointAt(float x, float y, float z);
    void alignTo(const kroQuatObject& other);

    // Moves along the object's own +Z (backward for a camera), or +X with sideways, or +Y with
    // vertical; straight suppresses both flags. truckVelocity adds the movement to the position
    // delta instead, to be applied by update.
    void truck(float distance, bool sideways, bool vertical, bool straight);
    void truckVelocity(float distance, bool sideways, bool vertical, bool straight);

protected:
    // Applies the object's translation, then its rotation (normalising the stored rotation).
    // The arguments are for view- or time-dependent drawing in derived classes.
    virtual void renderObject(const kroPoint3D& cameraPos, const kroQuat& cameraRot,
                              const kroTimeBase& timeBase);

    float d_pos[3];
    float d_posDelta[3];
    kroQuat d_rot;
    kroQuat d_rotDelta;
};

#endif
