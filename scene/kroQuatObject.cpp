/*
 * Moves, turns and aims scene objects, and brackets their drawing with a matrix push and pop.
 * Position and rotation change directly through the move, rot, truck and pointAt methods, or step
 * by step when update applies the stored deltas. truckVelocity feeds the position delta, which
 * keeps acting on each update until it is reset.
 */
#include "scene/kroQuatObject.h"

#include "math/kroConstants.h"

#include <GL/gl.h>

#include <cmath>

namespace {
constexpr double kDegreesPerRadian = 180.0 / kroPi;
} // namespace

kroQuatObject::kroQuatObject(float x, float y, float z)
    : d_pos{x, y, z}, d_posDelta{0.0f, 0.0f, 0.0f} {}

kroQuatObject::kroQuatObject(float x, float y, float z, const kroQuat& rotation)
    : d_pos{x, y, z}, d_posDelta{0.0f, 0.0f, 0.0f}, d_rot(rotation) {}

void kroQuatObject::render(const kroPoint3D& cameraPos, const kroQuat& cameraRot,
                           const kroTimeBase& timeBase) {
    glPushMatrix();
    renderObject(cameraPos, cameraRot, timeBase);
    glPopMatrix();
}

void kroQuatObject::renderObject(const kroPoint3D&, const kroQuat&, const kroTimeBase&) {
    // GL applies the later call to a vertex first: it is rotated about the object's own origin,
    // then moved into place.
    glTranslatef(d_pos[0], d_pos[1], d_pos[2]);
    glMultMatrixf(d_rot.getMatrix(true));
}

void kroQuatObject::reset() {
    resetRot();
    resetRotDelta();
    resetPos();
    resetPosDelta();
}

void kroQuatObject::update() {
    moveBy(d_posDelta[0], d_posDelta[1], d_posDelta[2]);
    rotBy(d_rotDelta);
}

void kroQuatObject::moveTo(float x, float y, float z) {
    d_pos[0] = x;
    d_pos[1] = y;
    d_pos[2] = z;
}

void kroQuatObject::moveTo(const kroQuatObject& other) {
    moveTo(other.d_pos[0], other.d_pos[1], other.d_pos[2]);
}

void kroQuatObject::moveBy(float dx, float dy, float dz) {
    d_pos[0] += dx;
    d_pos[1] += dy;
    d_pos[2] += dz;
}

void kroQuatObject::rotTo(const kroQuat& rotation) {
    d_rot.set(rotation);
}

void kroQuatObject::rotTo(const kroQuatObject& other) {
    d_rot.set(other.d_rot);
}

void kroQuatObject::rotBy(const kroQuat& rotation) {
    // The new turn follows the stored one, so it acts about the fixed axes, not the object's
    // turned ones.
    d_rot.postMult(rotation);
}

void kroQuatObject::resetPos() {
    d_pos[0] = d_pos[1] = d_pos[2] = 0.0f;
}

void kroQuatObject::resetPosDelta() {
    d_posDelta[0] = d_posDelta[1] = d_posDelta[2] = 0.0f;
}

void kroQuatObject::pointAt(float x, float y, float z) {
    // Points from the target back to the object, since a view looks along -z. At (3, 4, 0), aimed
    // at the origin, heading is 90, len is 5 and elevation is asin(0.8), about 53.13.
    const float dx = d_pos[0] - x;
    const float dy = d_pos[1] - y;
    const float dz = d_pos[2] - z;
    resetRot();
    float heading = 0.0f;
    // Straight above or below the target there is no heading, so it stays 0 and elevation becomes
    // 90 or -90.
    if (dx != 0.0f || dz != 0.0f)
        heading = static_cast<float>(std::atan2(double{dx}, double{dz}) * kDegreesPerRadian);
    const float len = static_cast<float>(std::sqrt(double{dx * dx + dz * dz + dy * dy}));
    float elevation = 0.0f;
    if (len != 0.0f)
        elevation = static_cast<float>(std::asin(double{dy / len}) * kDegreesPerRadian);
    // Heading first, then elevation about the turned X axis: the view's right axis stays
    // horizontal, so the aim has no roll.
    d_rot.postMult(kroQuat(0.0f, -heading, 0.0f));
    d_rot.postMult(kroQuat(elevation, 0.0f, 0.0f));
}

void kroQuatObject::alignTo(const kroQuatObject& other) {
    moveTo(other);
    rotTo(other);
}

void kroQuatObject::truck(float distance, bool sideways, bool vertical, bool straight) {
    // A copy, because the turns below and the normalising in getDirectionVector must not reach
    // d_rot.
    kroQuat direction(d_rot);
    if (!straight) {
        // The turn moves the matrix's first row, or its second for vertical, into the third, which
        // getDirectionVector reads. sideways wins when both flags are set.
        if (sideways)
            direction.postMult(kroQuat(0.0f, -90.0f, 0.0f));
        else if (vertical)
            direction.postMult(kroQuat(90.0f, 0.0f, 0.0f));
    }
    float dx;
    float dy;
    float dz;
    direction.getDirectionVector(dx, dy, dz);
    moveBy(distance * dx, distance * dy, distance * dz);
}

void kroQuatObject::truckVelocity(float distance, bool sideways, bool vertical, bool straight) {
    static const kroQuat quatZ(0.0f, -90.0f, 0.0f);
    static const kroQuat quatY(90.0f, 0.0f, 0.0f);
    kroQuat direction(d_rot);
    if (!straight) {
        if (sideways)
            direction.postMult(quatZ);
        else if (vertical)
            direction.postMult(quatY);
    }
    float dx;
    float dy;
    float dz;
    direction.getDirectionVector(dx, dy, dz);
    // Calls add up: two of distance 1 in the same direction move the object 2 units per update.
    d_posDelta[0] += distance * dx;
    d_posDelta[1] += distance * dy;
    d_posDelta[2] += distance * dz;
}
