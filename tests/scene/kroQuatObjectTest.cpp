/*
 * Moves, turns, aims and draws an object that keeps a position, a quaternion rotation and a delta
 * for each. truck changes the position at once, while truckVelocity only adds to the position
 * delta, which update then applies together with the rotation delta. render calls the virtual
 * renderObject, which places the object on the model-view matrix, and must hand the matrix back
 * unchanged. Two derived classes serve as probes: one exposes the deltas and the hook, the other
 * spoils the matrix on purpose. Tests that draw use the GL fixture; the others are plain
 * arithmetic and need no context.
 */
#include "scene/kroQuatObject.h"

#include "scene/kroTimeBase.h"
#include "tests/support/kroGLTestContext.h"
#include "tests/support/kroTestMath.h"

#include <array>
#include <cmath>

namespace {

using kroGLTestContext::Matrix;
using kroGLTestContext::modelView;

// Opens up the protected hook and the deltas, which have no public reader.
class ProbeObject : public kroQuatObject {
public:
    using kroQuatObject::kroQuatObject;
    using kroQuatObject::renderObject;

    kroPoint3D posDelta() const { return kroPoint3D(d_posDelta[0], d_posDelta[1], d_posDelta[2]); }
    kroQuat rotDelta() const { return d_rotDelta; }
    // Gives update a turn to apply without going through any other call.
    void setRotDelta(const kroQuat& delta) { d_rotDelta = delta; }
};

// Disturbs the matrix as a careless derived class might, after placing itself as it should.
class MessyObject : public kroQuatObject {
public:
    // Neither the place nor the turn is zero, so the matrix inside renderObject has to differ from
    // the one outside.
    MessyObject() : kroQuatObject(4.0f, -2.0f, 7.0f, kroQuat(30.0f, 1.0f, 1.0f, 0.0f)) {}

    // Addresses of the arguments render passes on, kept for comparison only; they are good only as
    // long as the caller's objects live.
    const kroPoint3D* d_pSeenPos = nullptr;
    const kroQuat* d_pSeenRot = nullptr;
    const kroTimeBase* d_pSeenTime = nullptr;
    // Taken after the base class has placed the object and before the matrix is disturbed.
    Matrix d_insideMatrix{};

protected:
    void renderObject(const kroPoint3D& cameraPos, const kroQuat& cameraRot,
                      const kroTimeBase& timeBase) override {
        d_pSeenPos = &cameraPos;
        d_pSeenRot = &cameraRot;
        d_pSeenTime = &timeBase;
        kroQuatObject::renderObject(cameraPos, cameraRot, timeBase);
        d_insideMatrix = modelView();
        glTranslatef(10.0f, 20.0f, 30.0f);
        glRotatef(77.0f, 0.3f, 0.2f, 0.9f);
        glScalef(3.0f, 0.5f, 2.0f);
    }
};

// Multiplying all four components changes the length but not the turn the quaternion stands for.
// The tests use this to see where a rotation is normalised and where it is kept as given.
kroQuat scaled(const kroQuat& q, float factor) {
    kroQuat result(q);
    result.d_w *= factor;
    result.d_x *= factor;
    result.d_y *= factor;
    result.d_z *= factor;
    return result;
}

kroPoint3D positionOf(const kroQuatObject& object) {
    return kroPoint3D(object.x(), object.y(), object.z());
}

// from + direction · distance, as a point with w = 1.
kroPoint3D along(const kroPoint3D& from, const kroPoint3D& direction, float distance) {
    return kroPoint3D(from.x() + direction.x() * distance, from.y() + direction.y() * distance,
                      from.z() + direction.z() * distance);
}

// A default-built quaternion means no turn, and is also what a fresh or reset object must hold.
const kroQuat kIdentity;

} // namespace

using kroQuatObjectGLTest = kroGLTest;

TEST_F(kroQuatObjectGLTest, RenderLeavesMatrixAsFoundAndHandsArgumentsOn) {
    glTranslatef(1.0f, -3.0f, 0.5f);
    glRotatef(40.0f, 0.0f, 1.0f, 0.0f);
    const Matrix before = modelView();

    MessyObject object;
    const kroPoint3D cameraPos(1.0f, 2.0f, 3.0f);
    const kroQuat cameraRot(10.0f, 20.0f, 30.0f);
    const kroTimeBase timeBase(1000);
    object.render(cameraPos, cameraRot, timeBase);

    // Exact equality calls for restoring a saved matrix; undoing the calls with their inverses
    // would leave rounding errors.
    EXPECT_EQ(modelView(), before);
    EXPECT_NE(object.d_insideMatrix, before) << "the derived renderObject did not run";
    // Comparing addresses proves that the very same objects arrive, not equal copies.
    EXPECT_EQ(object.d_pSeenPos, &cameraPos);
    EXPECT_EQ(object.d_pSeenRot, &cameraRot);
    EXPECT_EQ(object.d_pSeenTime, &timeBase);
}

TEST_F(kroQuatObjectGLTest, RenderObjectTranslatesThenRotates) {
    // A quaternion holds half the angle: for 90 degrees both cos 45 and sin 45 are the root of
    // 0.5. The components are given in the order w, x, y, z.
    const float h = std::sqrt(0.5f);
    struct Case {
        const char* name;
        float x, y, z;
        kroQuat rotation;
        kroPoint3D in;
        kroPoint3D out;
    };
    // Rotating about the object's own origin: translating after rotating would also turn the
    // position.
    const Case cases[] = {
        {"90 about z",
         1.0f,
         2.0f,
         3.0f,
         quatFromComponents(h, 0.0f, 0.0f, h),
         {1.0f, 0.0f, 0.0f},
         {1.0f, 3.0f, 3.0f}},
        {"90 about x",
         0.0f,
         0.0f,
         -5.0f,
         quatFromComponents(h, h, 0.0f, 0.0f),
         {0.0f, 1.0f, 0.0f},
         {0.0f, 0.0f, -4.0f}},
        {"180 about y",
         -2.0f,
         0.0f,
         0.0f,
         quatFromComponents(0.0f, 0.0f, 1.0f, 0.0f),
         {1.0f, 0.0f, 2.0f},
         {-3.0f, 0.0f, -2.0f}},
        {"origin of a turned object",
         5.0f,
         6.0f,
         7.0f,
         quatFromComponents(h, 0.0f, h, 0.0f),
         {0.0f, 0.0f, 0.0f},
         {5.0f, 6.0f, 7.0f}},
    };
    // In the first case (1, 0, 0) turns to (0, 1, 0) and then moves by (1, 2, 3) to (1, 3, 3). In
    // the third, (1, 0, 2) turns to (-1, 0, -2) and moves to (-3, 0, -2).
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        glLoadIdentity();
        ProbeObject object(c.x, c.y, c.z, c.rotation);
        // Called directly because render would put the matrix back before it could be read.
        object.renderObject(kroPoint3D(), kIdentity, kroTimeBase(1000));
        EXPECT_VEC_NEAR(transformPoint(modelView().data(), c.in), c.out, kFloatTolerance);
    }
}

TEST_F(kroQuatObjectGLTest, RotationIsStoredAsGivenAndNormalisedByDrawing) {
    const kroQuat unit(90.0f, 0.0f, 0.0f, 1.0f);
    const kroQuat longer = scaled(unit, 3.0f);
    ProbeObject rendered(0.0f, 0.0f, 0.0f);
    rendered.rotTo(longer);
    EXPECT_QUAT_NEAR(rendered.rot(), longer, 0.0f);
    rendered.render(kroPoint3D(), kIdentity, kroTimeBase(1000));
    // Drawing writes the normalised rotation back into the object, so rot() returns length 3
    // before render and length 1 after it.
    EXPECT_QUAT_NEAR(rendered.rot(), unit, kFloatTolerance);

    // Drawn with the unit rotation: a longer one would also scale.
    ProbeObject placed(0.0f, 0.0f, 0.0f, longer);
    // The render above left the matrix as it found it, so this object is still drawn onto the
    // fixture's starting matrix.
    placed.renderObject(kroPoint3D(), kIdentity, kroTimeBase(1000));
    EXPECT_VEC_NEAR(transformPoint(modelView().data(), kroPoint3D(2.0f, 0.0f, 0.0f)),
                    kroPoint3D(0.0f, 2.0f, 0.0f), kFloatTolerance);
    EXPECT_QUAT_NEAR(placed.rot(), unit, kFloatTolerance);
}

TEST(kroQuatObject, PointAtReplacesRotationWithAimWithoutRoll) {
    const float h = std::sqrt(0.5f);
    struct Case {
        const char* name;
        float fromX, fromY, fromZ;
        float atX, atY, atZ;
        kroQuat expected;
    };
    // The aim is worked out from the object's position minus the target. For "along +z" that is
    // (0, 0, -9), a heading of 180 and so a half turn about y. An object aimed at its own position
    // has no direction to take and ends with no turn.
    const Case cases[] = {
        {"own position", 3.0f, -1.0f, 2.0f, 3.0f, -1.0f, 2.0f, kroQuat()},
        // Heading 0, elevation +90: a turn of 90 about x.
        {"straight below", 0.0f, 5.0f, 0.0f, 0.0f, -2.0f, 0.0f,
         quatFromComponents(h, h, 0.0f, 0.0f)},
        {"straight above", 1.0f, 0.0f, 1.0f, 1.0f, 4.0f, 1.0f,
         quatFromComponents(h, -h, 0.0f, 0.0f)},
        // dx positive only: heading 90, elevation 0, a turn of -90 about y.
        {"along -x", 2.0f, 0.0f, 0.0f, -6.0f, 0.0f, 0.0f, quatFromComponents(h, 0.0f, -h, 0.0f)},
        {"along -z", 0.0f, 0.0f, 4.0f, 0.0f, 0.0f, 1.0f, kroQuat()},
        {"along +z", 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 9.0f,
         quatFromComponents(0.0f, 0.0f, 1.0f, 0.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A rotation from before must not leak into the aim.
        kroQuatObject object(c.fromX, c.fromY, c.fromZ, kroQuat(25.0f, 1.0f, 2.0f, 3.0f));
        object.pointAt(c.atX, c.atY, c.atZ);
        EXPECT_ROTATION_NEAR(object.rot(), c.expected, kFloatTolerance);
        // Aiming may only turn the object, never shift it.
        EXPECT_EQ(object.x(), c.fromX);
        EXPECT_EQ(object.y(), c.fromY);
        EXPECT_EQ(object.z(), c.fromZ);
    }
}

namespace {

// One call moves along one axis, and the flags do not add up to a diagonal. straight comes first,
// then sideways, then vertical; with none set the move follows +z, just as with straight. The
// direction given is the one for a positive distance.
struct TruckCase {
    const char* name;
    bool sideways;
    bool vertical;
    bool straight;
    kroPoint3D direction;
};

// With an identity rotation the object's own axes are the world's.
const TruckCase kTruckCases[] = {
    {"no flags: +z", false, false, false, {0.0f, 0.0f, 1.0f}},
    {"sideways: +x", true, false, false, {1.0f, 0.0f, 0.0f}},
    {"vertical: +y", false, true, false, {0.0f, 1.0f, 0.0f}},
    {"sideways wins over vertical", true, true, false, {1.0f, 0.0f, 0.0f}},
    {"straight ignores sideways", true, false, true, {0.0f, 0.0f, 1.0f}},
    {"straight ignores vertical", false, true, true, {0.0f, 0.0f, 1.0f}},
    {"straight ignores both", true, true, true, {0.0f, 0.0f, 1.0f}},
};

} // namespace

TEST(kroQuatObject, TruckMovesAlongOwnAxes) {
    const float distance = 2.5f;
    const kroPoint3D start(1.0f, 2.0f, 3.0f);
    for (const TruckCase& c : kTruckCases) {
        SCOPED_TRACE(c.name);
        ProbeObject object(start.x(), start.y(), start.z());
        object.truck(distance, c.sideways, c.vertical, c.straight);
        EXPECT_VEC_NEAR(positionOf(object), along(start, c.direction, distance), kFloatTolerance);
        // An immediate move must leave no delta behind, or the next update would move the object
        // again.
        EXPECT_VEC_NEAR(object.posDelta(), kroPoint3D(), 0.0f);
    }
}

TEST(kroQuatObject, TruckVelocityMovesOnlyAtUpdate) {
    const float distance = -1.5f;
    const kroPoint3D start(-4.0f, 0.5f, 8.0f);
    for (const TruckCase& c : kTruckCases) {
        SCOPED_TRACE(c.name);
        ProbeObject object(start.x(), start.y(), start.z());
        object.truckVelocity(distance, c.sideways, c.vertical, c.straight);
        EXPECT_VEC_NEAR(positionOf(object), start, 0.0f);
        EXPECT_VEC_NEAR(object.posDelta(), along(kroPoint3D(), c.direction, distance),
                        kFloatTolerance);

        // A second call adds to the delta; each update applies it once.
        object.truckVelocity(distance, c.sideways, c.vertical, c.straight);
        // update keeps the delta, so it works as a speed per call. Two calls of -1.5 make a delta
        // of -3, and two updates make -6: along +z the object goes from 8 to 2.
        object.update();
        object.update();
        EXPECT_VEC_NEAR(positionOf(object), along(start, c.direction, 4.0f * distance),
                        kFloatTolerance);
    }
}

TEST(kroQuatObject, TruckFollowsAimAndLeavesRotationAlone) {
    // Aimed like the demo's camera; +z of the aim points back, away from the target.
    const kroPoint3D from(14.142f, 0.0f, -14.142f);
    const kroPoint3D target(0.0f, 8.0f, 0.0f);
    const float distance = static_cast<float>(kroPoint3D::length(target - from));

    ProbeObject forward(from.x(), from.y(), from.z());
    forward.pointAt(target.x(), target.y(), target.z());
    // A longer rotation of the same aim: the move must still be of the given distance.
    const kroQuat aim = scaled(forward.rot(), 2.0f);
    forward.rotTo(aim);
    // The negative distance runs against +z, towards the target, about 21.54 units away. Using the
    // length-2 rotation without normalising would miss it.
    forward.truck(-distance, false, false, false);
    // Looser than elsewhere, since a rounding error in the direction is multiplied by the length
    // of the move.
    EXPECT_VEC_NEAR(positionOf(forward), target, 1e-4f);
    EXPECT_QUAT_NEAR(forward.rot(), aim, 0.0f);

    ProbeObject side(from.x(), from.y(), from.z(), aim);
    side.truck(3.0f, true, false, false);
    const kroPoint3D right = positionOf(side) - from;
    EXPECT_NEAR(right.y(), 0.0f, kFloatTolerance) << "the right axis is horizontal";
    EXPECT_NEAR(right.length(), 3.0, 1e-5);
    // A dot product of 0 means a right angle to the line of sight. The vertical part can be left
    // out because right.y() was just found to be 0.
    EXPECT_NEAR(right.x() * (target.x() - from.x()) + right.z() * (target.z() - from.z()), 0.0f,
                1e-4f);

    ProbeObject up(from.x(), from.y(), from.z(), aim);
    up.truck(3.0f, false, true, false);
    const kroPoint3D rise = positionOf(up) - from;
    // The expected rise is 3 times the cosine of 21.8 degrees, about 2.79.
    EXPECT_GT(rise.y(), 2.0f) << "up is mostly world up for a view tilted by about 22 degrees";
    EXPECT_NEAR(rise.length(), 3.0, 1e-5);
    const kroPoint3D toTarget = target - from;
    // Here all three parts count, as both the up axis and the line of sight are tilted.
    EXPECT_NEAR(rise.x() * toTarget.x() + rise.y() * toTarget.y() + rise.z() * toTarget.z(), 0.0f,
                1e-4f);
    EXPECT_QUAT_NEAR(up.rot(), aim, 0.0f);
}

TEST(kroQuatObject, UpdateOfFreshObjectChangesNothing) {
    const kroQuat given = scaled(kroQuat(50.0f, 1.0f, -2.0f, 0.5f), 1.5f);
    ProbeObject plain(1.0f, -2.0f, 3.0f);
    ProbeObject turned(-4.0f, 5.0f, -6.0f, given);

    plain.update();
    turned.update();

    EXPECT_VEC_NEAR(positionOf(plain), kroPoint3D(1.0f, -2.0f, 3.0f), 0.0f);
    EXPECT_QUAT_NEAR(plain.rot(), kIdentity, 0.0f);
    EXPECT_VEC_NEAR(positionOf(turned), kroPoint3D(-4.0f, 5.0f, -6.0f), 0.0f);
    // The length of 1.5 must survive exactly: update does not normalise, and an unset rotation
    // delta changes no component.
    EXPECT_QUAT_NEAR(turned.rot(), given, 0.0f);
}

TEST(kroQuatObject, UpdateAppliesRotationDeltaAfterCurrentRotation) {
    ProbeObject object(0.0f, 0.0f, 0.0f, kroQuat(90.0f, 1.0f, 0.0f, 0.0f));
    // Two updates of 45 degrees make a quarter turn about y. Were the delta applied before the
    // current rotation, +y would stay put under it and end at +z instead of +x.
    object.setRotDelta(kroQuat(45.0f, 0.0f, 1.0f, 0.0f));
    object.update();
    object.update();
    // 90 about x first, then twice 45 about y: +y goes to +z, then to +x (turns do not commute).
    kroQuat rotation = object.rot();
    EXPECT_VEC_NEAR(rotation.rotatePoint(kroPoint3D(0.0f, 1.0f, 0.0f), true),
                    kroPoint3D(1.0f, 0.0f, 0.0f), kFloatTolerance);
    // The turn about x leaves this axis alone, so only the quarter turn about y acts on it.
    EXPECT_VEC_NEAR(rotation.rotatePoint(kroPoint3D(1.0f, 0.0f, 0.0f), true),
                    kroPoint3D(0.0f, 0.0f, -1.0f), kFloatTolerance);
}

TEST(kroQuatObject, ResetClearsPlaceOrientationAndDeltas) {
    // Position, rotation and both deltas all get values other than their defaults, so whichever
    // one reset forgets will show.
    ProbeObject object(1.0f, 2.0f, 3.0f, kroQuat(10.0f, 20.0f, 30.0f));
    object.moveBy(4.0f, 5.0f, 6.0f);
    object.rotBy(kroQuat(33.0f, 0.0f, 0.0f, 1.0f));
    object.truckVelocity(7.0f, false, true, false);
    object.setRotDelta(kroQuat(12.0f, 1.0f, 0.0f, 0.0f));

    object.reset();
    EXPECT_VEC_NEAR(positionOf(object), kroPoint3D(), 0.0f);
    EXPECT_QUAT_NEAR(object.rot(), kIdentity, 0.0f);
    EXPECT_VEC_NEAR(object.posDelta(), kroPoint3D(), 0.0f);
    EXPECT_QUAT_NEAR(object.rotDelta(), kIdentity, 0.0f);

    // A delta that survived the reset would move or turn the object here.
    object.update();
    EXPECT_VEC_NEAR(positionOf(object), kroPoint3D(), 0.0f);
    EXPECT_QUAT_NEAR(object.rot(), kIdentity, 0.0f);
}

TEST(kroQuatObject, AlignToCopiesPlaceAndRotationUnchanged) {
    const kroQuat longer = scaled(kroQuat(70.0f, 0.0f, 1.0f, 1.0f), 2.0f);
    const kroQuatObject leader(-1.0f, 8.0f, 0.25f, longer);
    kroQuatObject follower(5.0f, 5.0f, 5.0f, kroQuat(15.0f, 1.0f, 0.0f, 0.0f));
    // The follower's own turn of 15 degrees is replaced, not combined, and the leader's rotation
    // arrives with its length of 2 intact.
    follower.alignTo(leader);
    EXPECT_VEC_NEAR(positionOf(follower), kroPoint3D(-1.0f, 8.0f, 0.25f), 0.0f);
    EXPECT_QUAT_NEAR(follower.rot(), longer, 0.0f);
}
