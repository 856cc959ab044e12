/*
 * Draws small bone chains through OpenGL and checks both what comes out and what state is left
 * behind, then checks the bone, vertex and element lists and the display flags without drawing.
 * For the shape of the lines, the feedback buffer is captured, parsed into one strip, and two
 * views of it are joined into points in space. Visibility and wire-frame are judged from pixels
 * read back instead. The drawing tests change global OpenGL state, so their fixture resets it
 * after each of them.
 */
#include "bones/kroBoneSystem.h"

#include "tests/bones/kroTestMesh.h"
#include "tests/support/kroGLTestContext.h"
#include "tests/support/kroTestMath.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

// Feedback coordinates are window coordinates: with identity matrices in the viewport of the
// test context, window x = (clip x + 1) · kWidth / 2.
constexpr float kFeedbackScale = 8.0f;
constexpr float kFeedbackTolerance = 1e-4f;
constexpr int kValuesPerVertex = 7; // GL_3D_COLOR in RGBA mode: x, y, z, r, g, b, a

// One vertex as the feedback buffer gives it: the position in window coordinates, with z as the
// depth, then red, green, blue and alpha.
struct FeedbackVertex {
    float x, y, z;
    std::array<float, 4> colour;
};

// Undoes the viewport mapping and then the scale of the view. With a size of 256, window 160 gives
// 160 · 2 / 256 - 1 = 0.25, and times 8 that is 2 in object units.
float objectFromWindow(float window, int size) {
    return (window * 2.0f / static_cast<float>(size) - 1.0f) * kFeedbackScale;
}

// The values that drawing the object writes in GL_3D_COLOR feedback mode, with the projection at
// identity and the model-view at view · scale(1 / kFeedbackScale).
std::vector<GLfloat> feedback(kroTestMesh& bones, float viewTurnY = 0.0f) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Shrinks the object so that coordinates up to 8 stay inside the clip volume; a line reaching
    // beyond it would be cut, and its captured end would not be the bone's end.
    glScalef(1.0f / kFeedbackScale, 1.0f / kFeedbackScale, 1.0f / kFeedbackScale);
    glRotatef(viewTurnY, 0.0f, 1.0f, 0.0f);
    std::vector<GLfloat> buffer(4096);
    // The buffer must be named before feedback mode is entered. OpenGL keeps the pointer and
    // writes through it while the object draws, so the vector may not be resized until the mode is
    // left.
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR, buffer.data());
    glRenderMode(GL_FEEDBACK);
    bones.draw();
    // Leaving feedback mode returns the number of values written, or a negative number when they
    // did not fit. The clamp below then gives an empty result after the failed expectation, where
    // a negative count would turn into a huge size.
    const GLint count = glRenderMode(GL_RENDER);
    EXPECT_GE(count, 0) << "feedback buffer overflow";
    buffer.resize(static_cast<size_t>(std::max(count, 0)));
    glLoadIdentity();
    return buffer;
}

// The vertices of one connected line strip, in order; fails the test on anything else.
std::vector<FeedbackVertex> stripVertices(const std::vector<GLfloat>& values) {
    // A strip comes back as separate lines, each repeating the end of the one before: three bones
    // give three lines with six vertices, of which four points are kept.
    std::vector<FeedbackVertex> strip;
    size_t i = 0;
    while (i < values.size()) {
        // Whether the first line of a strip comes as a reset token is the driver's choice.
        const GLfloat token = values[i++];
        EXPECT_TRUE(token == static_cast<GLfloat>(GL_LINE_TOKEN) ||
                    token == static_cast<GLfloat>(GL_LINE_RESET_TOKEN))
            << "token " << token;
        // The token is already taken, so a whole line needs 14 more values. Stopping here keeps
        // the loop below from reading past the end.
        if (i + 2 * kValuesPerVertex > values.size()) {
            ADD_FAILURE() << "truncated line in the feedback";
            break;
        }
        for (int end = 0; end < 2; ++end, i += kValuesPerVertex) {
            const GLfloat* v = &values[i];
            const FeedbackVertex vertex{v[0], v[1], v[2], {v[3], v[4], v[5], v[6]}};
            // The start of a later line must meet the last point kept and is then left out. The
            // continue still runs the loop's step, so i moves past this vertex too.
            if (end == 0 && !strip.empty()) {
                EXPECT_NEAR(vertex.x, strip.back().x, kFeedbackTolerance) << "strip broken";
                EXPECT_NEAR(vertex.y, strip.back().y, kFeedbackTolerance) << "strip broken";
                continue;
            }
            strip.push_back(vertex);
        }
    }
    return strip;
}

// The strip's points in the frame the object is drawn in: x and y from one view, z from a view
// turned by 90 degrees about y, which carries z onto window x (the lines are drawn at depth 0,
// so window z says nothing).
struct CapturedStrip {
    std::vector<kroPoint3D> points;
    std::vector<FeedbackVertex> front;
};

// Point i of both views is the same joint only when the strips have equal length. On a mismatch no
// points are returned, and the size check in the calling test then ends that test.
CapturedStrip captureStrip(kroTestMesh& bones) {
    CapturedStrip captured;
    captured.front = stripVertices(feedback(bones));
    const std::vector<FeedbackVertex> side = stripVertices(feedback(bones, 90.0f));
    if (side.size() != captured.front.size()) {
        ADD_FAILURE() << "the two views drew different strips";
        return captured;
    }
    for (size_t i = 0; i < side.size(); ++i)
        captured.points.emplace_back(
            objectFromWindow(captured.front[i].x, kroGLTestContext::kWidth),
            objectFromWindow(captured.front[i].y, kroGLTestContext::kHeight),
            objectFromWindow(side[i].x, kroGLTestContext::kWidth));
    return captured;
}

// Every test here leaves the fixed-function state as a fresh context has it.
class kroBoneSystemGLTest : public kroGLTest {
protected:
    // The reset is done here and not at the end of each test, so that a test left early by a
    // failed ASSERT is cleaned up as well.
    void TearDown() override {
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        glDepthRange(0.0, 1.0);
        glDepthFunc(GL_LESS);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        glDisable(GL_CULL_FACE);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        kroGLTest::TearDown();
    }
};

} // namespace

// Compares the captured joints with positions worked out by hand. A bone points along +z in its
// own frame, starts where the one before it ends and takes over the turns before it, so n bones
// give n + 1 points.
TEST_F(kroBoneSystemGLTest, BoneLinesFollowTheChain) {
    // Both the cosine and the sine of 45 degrees: a quaternion holds half the angle, so this makes
    // turns of 90 degrees. The components are given as w, x, y, z.
    const float h = std::sqrt(0.5f);
    struct Case {
        const char* name;
        std::vector<float> lengths;
        std::vector<kroQuat> rotations; // per bone; missing ones stay at identity
        kroPoint3D position;
        kroQuat orientation;
        std::vector<kroPoint3D> expected;
    };
    // In the second case bone 0 runs from the origin to (0, 0, 2). The turn about y carries +z to
    // +x, so bone 1 ends at (1, 0, 2), and bone 2, with no turn of its own, goes on to (1.5, 0,
    // 2).
    const Case cases[] = {
        {"straight",
         {2.0f, 1.0f, 0.5f},
         {},
         {0, 0, 0},
         kroQuat(),
         {{0, 0, 0}, {0, 0, 2}, {0, 0, 3}, {0, 0, 3.5f}}},
        {"bone 1 turned 90 about y",
         {2.0f, 1.0f, 0.5f},
         {kroQuat(), quatFromComponents(h, 0.0f, h, 0.0f)},
         {0, 0, 0},
         kroQuat(),
         {{0, 0, 0}, {0, 0, 2}, {1, 0, 2}, {1.5f, 0, 2}}},
        // Accumulated as r1 ⊗ r0, like skinning: 90 about x carries +z to -y, then 90 about z
        // carries -y to +x.
        {"turns accumulate",
         {1.0f, 1.0f},
         {quatFromComponents(h, h, 0.0f, 0.0f), quatFromComponents(h, 0.0f, 0.0f, h)},
         {0, 0, 0},
         kroQuat(),
         {{0, 0, 0}, {0, -1, 0}, {1, -1, 0}}},
        // A longer quaternion turns the same way and does not stretch the bone.
        {"rotation not of unit length",
         {2.0f},
         {quatFromComponents(2.0f * h, 0.0f, 2.0f * h, 0.0f)},
         {0, 0, 0},
         kroQuat(),
         {{0, 0, 0}, {2, 0, 0}}},
        // Drawn in the object's frame: placed at (1, 2, 3), turned 90 about x.
        {"placed object",
         {2.0f},
         {},
         {1, 2, 3},
         quatFromComponents(h, h, 0.0f, 0.0f),
         {{1, 2, 3}, {1, 0, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kroTestMesh bones;
        bones.addChain(c.lengths);
        // The chain must be there before its rotations are set, as getBone gives null for an index
        // outside it.
        for (size_t i = 0; i < c.rotations.size(); ++i)
            bones.getBone(static_cast<int>(i))->d_rotation = c.rotations[i];
        bones.moveTo(c.position.x(), c.position.y(), c.position.z());
        bones.rotTo(c.orientation);
        bones.setShowBonesAsLines(true);
        // Lighting on beforehand: the lines must be drawn unlit in their own colour.
        glEnable(GL_LIGHTING);

        const CapturedStrip strip = captureStrip(bones);
        // Fatal, because the loop below uses one index for both lists.
        ASSERT_EQ(strip.points.size(), c.expected.size());
        for (size_t i = 0; i < strip.points.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_VEC_NEAR(strip.points[i], c.expected[i], kFeedbackTolerance);
            // Compared exactly: the lines stay visible under later drawing because nothing can be
            // nearer than depth 0.
            EXPECT_EQ(strip.front[i].z, 0.0f) << "drawn at depth 0";
            EXPECT_NEAR(strip.front[i].colour[0], 1.0f, kFloatTolerance);
            EXPECT_NEAR(strip.front[i].colour[1], 0.5f, kFloatTolerance);
            EXPECT_NEAR(strip.front[i].colour[2], 0.5f, kFloatTolerance);
        }
        // Drawing normalises its own accumulated copy, never the bones' rotations.
        for (size_t i = 0; i < c.rotations.size(); ++i)
            EXPECT_QUAT_NEAR(bones.getBone(static_cast<int>(i))->d_rotation, c.rotations[i], 0.0f);
    }
}

// Drawing the lines does not restore what the caller had set. It leaves fixed values: white, the
// full depth range, GL_LESS and lighting on. With the lines off, the caller's values must come
// through untouched.
TEST_F(kroBoneSystemGLTest, BoneLinesSetFixedStateBackAfterDrawing) {
    struct Case {
        const char* name;
        std::vector<float> lengths;
        bool showLines;
        int expectedLines;
    };
    const Case cases[] = {
        {"three bones", {2.0f, 1.0f, 0.5f}, true, 3},
        // A strip of one point draws nothing, but the state is still set.
        {"empty chain", {}, true, 0},
        {"lines off", {2.0f, 1.0f, 0.5f}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kroTestMesh bones;
        bones.addChain(c.lengths);
        bones.setShowBonesAsLines(c.showLines);
        // The values set from here on all differ from those that line drawing leaves, so a missing
        // reset shows in the cases with lines and an unwanted one in the case without.
        const GLfloat colourBefore[4] = {0.2f, 0.3f, 0.4f, 0.6f};
        glColor4fv(colourBefore);
        glDepthRange(0.25, 0.75);
        glDepthFunc(GL_GREATER);
        glDisable(GL_LIGHTING);

        const std::vector<GLfloat> values = feedback(bones);
        // A line takes its token and two vertices of 7 values, 15 in all, so three bones write 45
        // values and count as 3.
        const size_t lines = values.size() / (1 + 2 * kValuesPerVertex);
        EXPECT_EQ(lines, static_cast<size_t>(c.expectedLines));

        GLfloat colour[4];
        glGetFloatv(GL_CURRENT_COLOR, colour);
        GLfloat depthRange[2];
        glGetFloatv(GL_DEPTH_RANGE, depthRange);
        GLint depthFunc = 0;
        glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
        if (c.showLines) {
            EXPECT_EQ(std::vector<GLfloat>(colour, colour + 4),
                      std::vector<GLfloat>({1.0f, 1.0f, 1.0f, 1.0f}));
            EXPECT_EQ(depthRange[0], 0.0f);
            EXPECT_EQ(depthRange[1], 1.0f);
            EXPECT_EQ(depthFunc, GL_LESS);
            // Lighting was off before the drawing, so finding it on shows a fixed value being set,
            // not the old one restored.
            EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
        } else {
            EXPECT_EQ(std::vector<GLfloat>(colour, colour + 4),
                      std::vector<GLfloat>(colourBefore, colourBefore + 4));
            // Exact comparison works here because 0.25 and 0.75 have no rounding error in binary.
            EXPECT_EQ(depthRange[0], 0.25f);
            EXPECT_EQ(depthRange[1], 0.75f);
            EXPECT_EQ(depthFunc, GL_GREATER);
            EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
        }
    }
}

// Covers the window with one square before the bone is drawn and with another after it. The pixels
// along the bone must have the line's colour in spite of both.
TEST_F(kroBoneSystemGLTest, BoneLinesShowThroughWhatIsDrawnBeforeAndAfter) {
    // A grey square covering the window at the given depth range.
    const auto drawSquare = [](GLclampd nearest, GLclampd farthest) {
        // The depth range decides where z = -0.9 ends up: at depth 0 with the range 0 to 0, and at
        // 0.05 with the range 0 to 1.
        glDepthRange(nearest, farthest);
        glColor3f(0.25f, 0.25f, 0.25f);
        glBegin(GL_QUADS);
        glVertex3f(-1.0f, -1.0f, -0.9f);
        glVertex3f(1.0f, -1.0f, -0.9f);
        glVertex3f(1.0f, 1.0f, -0.9f);
        glVertex3f(-1.0f, 1.0f, -0.9f);
        glEnd();
        glDepthRange(0.0, 1.0);
    };
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClearDepth(1.0);
    // The depth cleared to 1 lets the first square pass GL_LESS and leave its depth of 0 over the
    // whole window.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glDisable(GL_LIGHTING);
    // At the very front already: only a depth test that always passes lets the lines through.
    drawSquare(0.0, 0.0);

    // One bone along +x through the middle of window row kHeight / 2.
    kroTestMesh bones;
    // The bone is drawn without the shrinking view used for feedback, so its length is in clip
    // units: from x = -0.5 it reaches 0.3.
    bones.addChain({0.8f});
    const float h = std::sqrt(0.5f);
    bones.getBone(0)->d_rotation = quatFromComponents(h, 0.0f, h, 0.0f);
    // Raising y by 1 / kHeight is half a pixel, which puts the line on the centre of its pixel
    // row. On the border between two rows it could land in either.
    bones.moveTo(-0.5f, 1.0f / kroGLTestContext::kHeight, 0.0f);
    bones.setShowBonesAsLines(true);
    bones.draw();

    // Drawn afterwards as a mesh would be, near the viewer: the lines' depth 0 keeps it off them.
    glDisable(GL_LIGHTING);
    // Lighting had to go off again because drawing the lines switches it on, and the square would
    // no longer be plain grey. At depth 0.05 it fails GL_LESS against the stored 0.
    drawSquare(0.0, 1.0);

    const int row = kroGLTestContext::kHeight / 2;
    const std::vector<GLubyte> line =
        kroGLTestContext::readBackBuffer(0, row, kroGLTestContext::kWidth, 1);
    // The line runs from window x 64 to about 166; look well inside it.
    const int first = 72;
    // The end is not included, so 88 pixels are looked at.
    const int end = 160;
    int lineColoured = 0;
    for (int x = first; x < end; ++x) {
        const GLubyte* pPixel = &line[static_cast<size_t>(x) * 3];
        // A channel of 0.5 is 127.5 in eight bits and may be stored as 127 or 128, hence the
        // tolerance of 1.
        if (pPixel[0] == 255 && std::abs(pPixel[1] - 128) <= 1 && std::abs(pPixel[2] - 128) <= 1)
            ++lineColoured;
    }
    EXPECT_EQ(lineColoured, end - first);
    // Away from the bone the grey must show, 0.25 · 255 or about 64. Without this check the test
    // would also pass with no square in front of the lines at all.
    const std::vector<GLubyte> beside = kroGLTestContext::readBackBuffer(100, row - 20, 1, 1);
    EXPECT_NEAR(beside[0], 64, 1) << "the squares were drawn";
}

// The flag acts beyond the object's own drawing: draw() leaves the polygon mode and culling set
// for what follows. This is checked by asking OpenGL and by drawing a triangle afterwards.
TEST_F(kroBoneSystemGLTest, WireframeFlagSetsPolygonModeAndCullingForLaterDrawing) {
    struct Case {
        const char* name;
        bool wireframe;
        GLint expectedMode;
        bool expectedCulling;
    };
    const Case cases[] = {
        {"wire-frame", true, GL_LINE, false},
        {"filled", false, GL_FILL, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from settings that differ from the expected ones, so that a draw() which sets
        // nothing fails. Neither case expects GL_POINT, and culling starts as the opposite of what
        // is expected.
        glPolygonMode(GL_FRONT_AND_BACK, GL_POINT);
        if (c.expectedCulling)
            glDisable(GL_CULL_FACE);
        else
            glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CCW);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();

        kroTestMesh bones;
        bones.addChain({1.0f});
        bones.setShowWireframe(c.wireframe);
        bones.draw();

        // OpenGL writes two values for this query, the mode of front faces and that of back faces.
        GLint mode[2] = {0, 0};
        glGetIntegerv(GL_POLYGON_MODE, mode);
        EXPECT_EQ(mode[0], c.expectedMode);
        EXPECT_EQ(mode[1], c.expectedMode);
        EXPECT_EQ(glIsEnabled(GL_CULL_FACE) == GL_TRUE, c.expectedCulling);

        // A back face drawn afterwards: culled when filled, its outline seen in wire-frame.
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glColor3f(1.0f, 1.0f, 1.0f);
        glBegin(GL_TRIANGLES);
        // Left, top, right runs clockwise on the screen, and with GL_CCW as the front this makes
        // the triangle a back face.
        glVertex2f(-0.5f, -0.5f);
        glVertex2f(0.0f, 0.5f);
        glVertex2f(0.5f, -0.5f);
        glEnd();
        const std::vector<GLubyte> pixels = kroGLTestContext::readBackBuffer();
        // Counts pixels by their red byte, one in three; the triangle is white on black, so one
        // channel is enough.
        size_t lit = 0;
        for (size_t i = 0; i < pixels.size(); i += 3)
            lit += pixels[i] > 128 ? 1 : 0;
        // The window's centre lies within the triangle and well away from its edges, so it stays
        // black whether the triangle is culled or outlined.
        const std::vector<GLubyte> inside = kroGLTestContext::readBackBuffer(
            kroGLTestContext::kWidth / 2, kroGLTestContext::kHeight / 2, 1, 1);
        EXPECT_EQ(inside[0], 0) << "the inside of the triangle is never filled";
        // The bottom edge alone spans half the window's width, 128 pixels of 256, so an outline
        // passes the threshold easily.
        if (c.wireframe)
            EXPECT_GT(lit, 100u);
        else
            EXPECT_EQ(lit, 0u);
    }
}

// A null bone is ignored, both on an empty chain and behind real bones, and takes up no index.
TEST(kroBoneSystem, GetBoneGivesChainInOrderAndNullOutside) {
    // Settled at compile time: declval stands for an object without making one, so nothing is
    // called here.
    static_assert(std::is_same_v<decltype(std::declval<const kroBoneSystem&>().getBone(0)),
                                 const kroBoneSystem::BoneInfo*>,
                  "a const bone system hands out read-only bones");
    static_assert(std::is_same_v<decltype(std::declval<kroBoneSystem&>().getBone(0)),
                                 kroBoneSystem::BoneInfo*>);
    kroTestMesh bones;
    EXPECT_EQ(bones.countBones(), 0);
    EXPECT_EQ(bones.getBone(0), nullptr);
    EXPECT_EQ(bones.getBone(-1), nullptr);
    bones.addBone(nullptr);
    EXPECT_EQ(bones.countBones(), 0);

    // The pointers are kept to compare by identity: the chain must hand out the very objects it
    // was given, not copies.
    std::vector<kroBoneSystem::BoneInfo*> added;
    for (int i = 0; i < 3; ++i) {
        added.push_back(new kroBoneSystem::BoneInfo);
        bones.addBone(added.back());
    }
    bones.addBone(nullptr);
    ASSERT_EQ(bones.countBones(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(bones.getBone(i), added[static_cast<size_t>(i)]);
    // 3 is the first index past the end. The extremes of int would expose a range check whose
    // arithmetic wraps.
    for (int index : {-1, 3, 4, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(bones.getBone(index), nullptr);
    }
}

// In a fresh chain each bone is the child of the one before. Dropping bone 1 of three leaves bone
// 2 without a parent; it does not pass to bone 0. Dropping bone 0 clears the parent of bone 1,
// while bone 2 keeps bone 1. An index outside the chain changes nothing.
TEST(kroBoneSystem, DropBoneClosesTheGapAndClearsParentsOfTheDropped) {
    struct Case {
        int index;
        std::vector<int> remaining; // original indices, in chain order
        std::vector<int> parents;   // original index of each remaining bone's parent, or -1
    };
    const Case cases[] = {
        {0, {1, 2}, {-1, 1}},        {1, {0, 2}, {-1, -1}},      {2, {0, 1}, {-1, 0}},
        {-1, {0, 1, 2}, {-1, 0, 1}}, {3, {0, 1, 2}, {-1, 0, 1}}, {INT_MAX, {0, 1, 2}, {-1, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        kroTestMesh bones;
        bones.addChain({1.0f, 2.0f, 3.0f});
        // Taken before the drop, because the indices shift afterwards. For an index outside the
        // chain, the clamp below picks a bone that stays: bone 0 for -1, bone 2 for 3 and INT_MAX.
        const std::vector<kroBoneSystem::BoneInfo*> original = {bones.getBone(0), bones.getBone(1),
                                                                bones.getBone(2)};
        // The dropped bone's links go with it.
        original[static_cast<size_t>(std::max(0, std::min(c.index, 2)))]->d_links.emplace_back(
            original[0], 1.0f, 0u);

        bones.dropBone(c.index);
        // Fatal, since a chain that came out too short would give null below, where the parent is
        // read through the pointer.
        ASSERT_EQ(bones.countBones(), static_cast<int>(c.remaining.size()));
        for (size_t i = 0; i < c.remaining.size(); ++i) {
            SCOPED_TRACE(i);
            const kroBoneSystem::BoneInfo* pBone = bones.getBone(static_cast<int>(i));
            EXPECT_EQ(pBone, original[static_cast<size_t>(c.remaining[i])]);
            const int parent = c.parents[i];
            EXPECT_EQ(pBone->d_pParent,
                      parent < 0 ? nullptr : original[static_cast<size_t>(parent)]);
        }
    }
}

// Looks at the empty lists first, then at two entries of each, reading back the second to show
// that order and contents are kept.
TEST(kroBoneSystem, VerticesAndElementsReadBackAndNullOutside) {
    kroTestMesh bones;
    EXPECT_EQ(bones.getVertex(0), nullptr);
    EXPECT_EQ(bones.getElement(0), nullptr);

    bones.addVertex(kroPoint3D(1.0f, 2.0f, 3.0f), kroPoint3D(0.25f, 0.5f, 0.0f));
    bones.addVertex(kroPoint3D(-1.0f, 0.0f, 4.0f), kroPoint3D(0.75f, 1.0f, 0.0f));
    bones.addElement(GL_TRIANGLE_FAN, {0, 1, 0});
    bones.addElement(GL_QUAD_STRIP, {1, 0, 1, 0});

    ASSERT_EQ(bones.countVertices(), 2);
    ASSERT_NE(bones.getVertex(1), nullptr);
    // The tolerance of 0 asks for the stored values themselves, with no arithmetic in between.
    EXPECT_VEC_NEAR(bones.getVertex(1)->d_position, kroPoint3D(-1.0f, 0.0f, 4.0f), 0.0f);
    EXPECT_VEC_NEAR(bones.getVertex(1)->d_texCoord, kroPoint3D(0.75f, 1.0f, 0.0f), 0.0f);
    ASSERT_EQ(bones.countElements(), 2);
    ASSERT_NE(bones.getElement(1), nullptr);
    EXPECT_EQ(bones.getElement(1)->d_type, static_cast<std::uint32_t>(GL_QUAD_STRIP));
    EXPECT_EQ(bones.getElement(1)->d_indices, (std::vector<std::uint32_t>{1, 0, 1, 0}));
    // Two vertices and two elements were added, so 2 is the first index past the end of both
    // lists.
    for (int index : {-1, 2, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(bones.getVertex(index), nullptr);
        EXPECT_EQ(bones.getElement(index), nullptr);
    }
}

// Runs the same steps for both flags through member pointers, and after each switching on reads
// the other flag, which must stay off.
TEST(kroBoneSystem, DisplayFlagsStartOffAndChangeIndependently) {
    struct Flag {
        const char* name;
        void (kroBoneSystem::*toggle)();
        void (kroBoneSystem::*set)(bool);
        bool (kroBoneSystem::*get)() const;
        bool (kroBoneSystem::*getOther)() const;
    };
    const Flag flags[] = {
        {"wire-frame", &kroBoneSystem::toggleShowWireframe, &kroBoneSystem::setShowWireframe,
         &kroBoneSystem::getShowWireframe, &kroBoneSystem::getShowBonesAsLines},
        {"bone lines", &kroBoneSystem::toggleShowBonesAsLines, &kroBoneSystem::setShowBonesAsLines,
         &kroBoneSystem::getShowBonesAsLines, &kroBoneSystem::getShowWireframe},
    };
    for (const Flag& f : flags) {
        SCOPED_TRACE(f.name);
        // A new object for each flag, so that the first check sees the value the constructor
        // gives.
        kroBoneSystem bones;
        EXPECT_FALSE((bones.*f.get)());
        (bones.*f.toggle)();
        EXPECT_TRUE((bones.*f.get)());
        EXPECT_FALSE((bones.*f.getOther)());
        (bones.*f.toggle)();
        EXPECT_FALSE((bones.*f.get)());
        (bones.*f.set)(true);
        (bones.*f.set)(true);
        // The flag was set to true twice before this, so a setter that merely toggled would be
        // back at off.
        EXPECT_TRUE((bones.*f.get)());
        EXPECT_FALSE((bones.*f.getOther)());
        (bones.*f.set)(false);
        EXPECT_FALSE((bones.*f.get)());
    }
}
