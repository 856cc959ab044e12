#ifndef KRO_QUAT_CAMERA_H
#define KRO_QUAT_CAMERA_H

#include "scene/kroQuatObject.h"

// A scene object that is applied, not drawn: its position and rotation become the view
// transform. Aim it with pointAt, then applyCamera on the model-view matrix.
class kroQuatCamera : public kroQuatObject {
public:
    // Euler angles in degrees about X, Y and Z.
    kroQuatCamera(float x, float y, float z, float rotX, float rotY, float rotZ);
    ~kroQuatCamera() override = default;

    // Current matrix = current · R · T(−position). The stored rotation is not changed, not even
    // normalised. Needs the current GL context.
    void applyCamera() const;

protected:
    // A camera is not drawable: calling render on one is a programming error.
    void renderObject(const kroPoint3D& cameraPos, const kroQuat& cameraRot,
                      const kroTimeBase& timeBase) override;
};

#endif
