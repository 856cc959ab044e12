#include "bones/kroTentacle.h"
#include "demo/kroPreset.h"

#include "image/kroRAMTexture.h"
#include "image/kroTextureObject.h"
#include "math/kroColourMap.h"
#include "scene/kroTimeBase.h"
#include "tests/bones/kroTriangleList.h"
#include "tests/support/kroGLTestContext.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace {
// The window shows x and y from -12 to 12, about 10.7 pixels a unit; the viewer looks along -Z
// with eye depths from -50 to 50, so the tube's axis (eye z = 0) lies at window depth 0.5.
constexpr double kHalfView = 12.0;
constexpr float kPixelsPerUnit = kroGLTestContext::kWidth / (2 * kHalfView);

// The second preset, a plain tube of radius 3 and length 20 with a cap of radius 3, stood
// upright and centred: its axis runs up the middle of the window from y = -11.5 to 11.5.
std::unique_ptr<kroTentacle> makeTube(const kroTextureObject* pTexture) {
    std::unique_ptr<kroTentacle> pTube = kroPresets[1].build(pTexture);
    pTube->rotTo(kroQuat(-90.0f, 1.0f, 0.0f, 0.0f));
    pTube->moveTo(0.0f, -11.5f, 0.0f);
    return pTube;
}

// A 2 by 1 texture: s below 1/2 red, above it green, without filtering between them.
std::unique_ptr<kroTextureObject> makeHalvesTexture() {
    GLubyte* pPixels = new GLubyte[8]{255, 0, 0, 255, 0, 255, 0, 255};
    std::unique_ptr<kroTextureObject> pTexture(
        new kroTextureObject(new kroRAMTexture(pPixels, 2, 1), GL_NEAREST, GL_NEAREST));
    pTexture->loadRAMIntoGL(0, 0);
    return pTexture;
}

// The demo's fixed state: depth test, lighting by light 0 from +X, colour material; white
// colour on black. Everything is restored afterwards for the other tests of the program.
class kroTentacleRenderTest : public kroGLTest {
protected:
    void SetUp() override {
        kroGLTest::SetUp();
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glOrtho(-kHalfView, kHalfView, -kHalfView, kHalfView, -50.0, 50.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();

        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        const GLfloat fromPlusX[4] = {1.0f, 0.0f, 0.0f, 0.0f};
        glLightfv(GL_LIGHT0, GL_POSITION, fromPlusX);
        glEnable(GL_COLOR_MATERIAL);
        glColor3f(1.0f, 1.0f, 1.0f);
    }

    void TearDown() override {
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopClientAttrib();
        glPopAttrib();
        kroGLTest::TearDown();
    }

    void draw(kroTentacle& tentacle) { tentacle.render(kroPoint3D(), kroQuat(), d_timeBase); }

    // The RGB of the back buffer at the point (x, y) of the view.
    static std::vector<GLubyte> pixelAt(float x, float y) {
        const int column = static_cast<int>((x + kHalfView) * kPixelsPerUnit);
        const int row = static_cast<int>((y + kHalfView) * kPixelsPerUnit);
        return kroGLTestContext::readBackBuffer(column, row, 1, 1);
    }

    kroTimeBase d_timeBase{1000};
};

bool isBackground(const std::vector<GLubyte>& rgb) {
    return rgb[0] == 0 && rgb[1] == 0 && rgb[2] == 0;
}
} // namespace

TEST_F(kroTentacleRenderTest, CoversTheTubeLitFromPlusX) {
    const std::unique_ptr<kroTentacle> pTube = makeTube(nullptr);
    kroTentacle& tube = *pTube;
    draw(tube);
    for (float y : {-10.0f, -4.0f, 0.0f, 6.0f, 9.5f}) {
        SCOPED_TRACE(::testing::Message() << "y = " << y);
        EXPECT_TRUE(isBackground(pixelAt(-4.5f, y)));
        EXPECT_TRUE(isBackground(pixelAt(4.5f, y)));
        const std::vector<GLubyte> shaded = pixelAt(-2.5f, y);
        const std::vector<GLubyte> lit = pixelAt(2.5f, y);
        EXPECT_FALSE(isBackground(shaded)) << "ambient light still shows the turned-away side";
        EXPECT_GT(lit[0], shaded[0] + 100);
        EXPECT_EQ(lit[0], lit[1]) << "white, untextured";
        EXPECT_EQ(lit[1], lit[2]) << "white, untextured";
    }
    EXPECT_TRUE(isBackground(pixelAt(0.0f, -11.8f))) << "below the root";
    EXPECT_TRUE(isBackground(pixelAt(0.0f, 11.8f))) << "above the tip";
}

// Feedback reports the polygons that survive culling: with the tube wound counter-clockwise
// from outside, only the half facing the viewer, nearer than the axis.
TEST_F(kroTentacleRenderTest, DrawsOnlyTheFacesTurnedToTheViewer) {
    const std::unique_ptr<kroTentacle> pTube = makeTube(nullptr);
    kroTentacle& tube = *pTube;
    std::vector<GLfloat> feedback(1 << 16);
    glFeedbackBuffer(static_cast<GLsizei>(feedback.size()), GL_3D, feedback.data());
    glRenderMode(GL_FEEDBACK);
    draw(tube);
    const GLint used = glRenderMode(GL_RENDER);
    ASSERT_GT(used, 0);

    int polygons = 0;
    for (GLint i = 0; i < used;) {
        ASSERT_EQ(feedback[static_cast<size_t>(i)], static_cast<GLfloat>(GL_POLYGON_TOKEN));
        const int corners = static_cast<int>(feedback[static_cast<size_t>(i) + 1]);
        i += 2;
        for (int c = 0; c < corners; ++c, i += 3)
            EXPECT_LE(feedback[static_cast<size_t>(i) + 2], 0.5f + 1e-4f) << "polygon " << polygons;
        ++polygons;
    }
    const int triangles = static_cast<int>(trianglesOf(tube).size());
    EXPECT_GT(polygons, triangles / 3);
    EXPECT_LT(polygons, triangles * 2 / 3);
}

TEST_F(kroTentacleRenderTest, LeavesTheClientArraysOffAndTexturingAsTheFlagSays) {
    const std::unique_ptr<kroTextureObject> pTexture = makeHalvesTexture();
    struct Case {
        const char* name;
        bool textured;
        bool withTexture;
        bool texture2DAfter;
    };
    const Case cases[] = {
        {"textured", true, true, true},
        {"texturing off", false, true, false},
        {"no texture object", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<kroTentacle> pTube =
            makeTube(c.withTexture ? pTexture.get() : nullptr);
        kroTentacle& tube = *pTube;
        tube.setTextured(c.textured);
        glBindTexture(GL_TEXTURE_2D, 0);
        if (c.texture2DAfter)
            glDisable(GL_TEXTURE_2D);
        else
            glEnable(GL_TEXTURE_2D);
        draw(tube);
        EXPECT_EQ(glIsEnabled(GL_TEXTURE_2D), c.texture2DAfter ? GL_TRUE : GL_FALSE);
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(bound != 0, c.texture2DAfter) << "the texture is selected only when used";
        EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
        EXPECT_FALSE(glIsEnabled(GL_NORMAL_ARRAY));
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

TEST_F(kroTentacleRenderTest, UntexturedDrawingLeavesTheTextureCoordinateArrayAlone) {
    const std::unique_ptr<kroTentacle> pTube = makeTube(nullptr);
    kroTentacle& tube = *pTube;
    tube.setTextured(false);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    draw(tube);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

// s runs once around the tube from +X through +Y (object frame). Stood upright the object's -Y
// faces the viewer, so the front shows the second half of s; turned half a turn about its own
// axis, the first half.
TEST_F(kroTentacleRenderTest, TextureWrapsAroundTheTube) {
    const std::unique_ptr<kroTextureObject> pTexture = makeHalvesTexture();
    struct Case {
        const char* name;
        float turnDegrees;
        bool greenInFront;
    };
    const Case cases[] = {{"as built", 0.0f, true}, {"half a turn", 180.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        const std::unique_ptr<kroTentacle> pTube = makeTube(pTexture.get());
        kroTentacle& tube = *pTube;
        glBindTexture(GL_TEXTURE_2D, 0); // uploading left it bound; drawing must select it
        tube.rotTo(
            kroQuat(c.turnDegrees, 0.0f, 0.0f, 1.0f).postMult(kroQuat(-90.0f, 1.0f, 0.0f, 0.0f)));
        draw(tube);
        for (float y : {-8.0f, 0.0f, 8.0f}) {
            const std::vector<GLubyte> rgb = pixelAt(1.0f, y);
            const GLubyte shown = c.greenInFront ? rgb[1] : rgb[0];
            const GLubyte hidden = c.greenInFront ? rgb[0] : rgb[1];
            EXPECT_GT(shown, 60) << "y = " << y;
            EXPECT_LT(hidden, 10) << "y = " << y;
            EXPECT_LT(rgb[2], 10) << "y = " << y;
        }
    }
}

// A tentacle whose maker moves its texture after building it: every vertex to the green half.
class kroRetexturedTentacle : public kroTentacle {
public:
    using kroTentacle::kroTentacle;
    void paintGreen() {
        for (VertInfo& vertex : d_vertices)
            vertex.d_texCoord.d_array[0] = 0.75f;
    }
};

TEST_F(kroTentacleRenderTest, DrawsTheTextureCoordinatesAsTheyAreNow) {
    const std::unique_ptr<kroTextureObject> pTexture = makeHalvesTexture();
    const kroPreset& tube = kroPresets[1];
    kroRetexturedTentacle tentacle(pTexture.get(), tube.d_numBones, tube.d_ringsPerBone,
                                   tube.d_tipRings, tube.d_sides, tube.d_baseRadius, tube.d_length,
                                   tube.d_boneLengthRatio, tube.d_boneRadiusRatio);
    tentacle.moveTo(0.0f, -11.5f, 0.0f);
    // Drawn once as built, then painted: the half turned to the viewer was red.
    tentacle.rotTo(kroQuat(180.0f, 0.0f, 0.0f, 1.0f).postMult(kroQuat(-90.0f, 1.0f, 0.0f, 0.0f)));
    draw(tentacle);
    EXPECT_GT(pixelAt(1.0f, 0.0f)[0], 60);
    tentacle.paintGreen();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    draw(tentacle);
    for (float y : {-8.0f, 0.0f, 8.0f}) {
        const std::vector<GLubyte> rgb = pixelAt(1.0f, y);
        EXPECT_LT(rgb[0], 10) << "y = " << y;
        EXPECT_GT(rgb[1], 60) << "y = " << y;
    }
}

TEST_F(kroTentacleRenderTest, TellsHowLongTheLastDrawingSkinned) {
    const std::unique_ptr<kroTentacle> pTube = makeTube(nullptr);
    EXPECT_EQ(pTube->lastSkinSeconds(), 0.0);
    draw(*pTube);
    const double first = pTube->lastSkinSeconds();
    EXPECT_GT(first, 0.0);
    EXPECT_LT(first, 60.0);
}

namespace {
// Whether any pixel of the view's rectangle x0..x1, y0..y1 passes test.
template <typename Test>
bool anyPixelIn(float x0, float x1, float y0, float y1, Test test) {
    const int column0 = static_cast<int>((x0 + kHalfView) * kPixelsPerUnit);
    const int column1 = static_cast<int>((x1 + kHalfView) * kPixelsPerUnit);
    const int row0 = static_cast<int>((y0 + kHalfView) * kPixelsPerUnit);
    const int row1 = static_cast<int>((y1 + kHalfView) * kPixelsPerUnit);
    const std::vector<GLubyte> rgb =
        kroGLTestContext::readBackBuffer(column0, row0, column1 - column0 + 1, row1 - row0 + 1);
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
        if (test(rgb[i], rgb[i + 1], rgb[i + 2]))
            return true;
    return false;
}

bool isRed(int r, int g, int b) {
    return r > 200 && g < 60 && b < 60;
}
bool isBlue(int r, int g, int b) {
    return b > 200 && r < 60 && g < 60;
}
bool isCyan(int r, int g, int b) {
    return g > 200 && b > 200 && r < 60;
}
} // namespace

// The tube's rings lie at z = 10 k / 3 along its two bones, drawn at y = z − 11.5; each ring's
// share of bone 0 is worked out by hand from the B-spline weights (see kroWeightViewTest). Drawn
// unlit, a pixel on a ring shows the map's colour of that share, textured or not.
TEST_F(kroTentacleRenderTest, WeightViewShowsEachRingsShareOnTheMapInPlaceOfTheTexture) {
    const std::unique_ptr<kroTextureObject> pTexture = makeHalvesTexture();
    const std::unique_ptr<kroTentacle> pTube = makeTube(pTexture.get());
    kroTentacle& tube = *pTube;
    struct Case {
        int d_ring;
        float d_share;
    };
    const Case rings[] = {
        {1, 13.0f / 14.0f}, {2, 13.0f / 17.0f}, {3, 0.5f}, {4, 4.0f / 17.0f}, {5, 1.0f / 14.0f}};
    draw(tube);
    const std::vector<GLubyte> plain = kroGLTestContext::readBackBuffer();
    glDisable(GL_LIGHTING);
    for (int bone : {0, 1}) {
        SCOPED_TRACE("bone " + std::to_string(bone));
        tube.setWeightView(bone);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        draw(tube);
        for (const Case& ring : rings) {
            SCOPED_TRACE("ring " + std::to_string(ring.d_ring));
            const float y = static_cast<float>(ring.d_ring) * 10.0f / 3.0f - 11.5f;
            const kroColourMap::RGB expected =
                kroColourMap::viridis(bone == 0 ? ring.d_share : 1.0f - ring.d_share);
            for (float x : {-1.5f, 0.5f, 2.0f}) {
                const std::vector<GLubyte> rgb = pixelAt(x, y);
                EXPECT_NEAR(rgb[0], expected.d_red * 255.0f, 3.0f) << "x = " << x;
                EXPECT_NEAR(rgb[1], expected.d_green * 255.0f, 3.0f) << "x = " << x;
                EXPECT_NEAR(rgb[2], expected.d_blue * 255.0f, 3.0f) << "x = " << x;
            }
        }
    }
    EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D)) << "the texture gives way to the weights";
    GLfloat colour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(colour[0] + colour[1] + colour[2] + colour[3], 4.0f) << "white as before";

    // All bones: the middle ring follows both bones equally, so shows half of each one's colour.
    tube.setWeightView(kroBoneSystem::kWeightsOfAllBones);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    draw(tube);
    const kroColourMap::RGB a = kroColourMap::bone(0);
    const kroColourMap::RGB b = kroColourMap::bone(1);
    const std::vector<GLubyte> middle = pixelAt(0.5f, -1.5f);
    EXPECT_NEAR(middle[0], (a.d_red + b.d_red) * 127.5f, 3.0f);
    EXPECT_NEAR(middle[1], (a.d_green + b.d_green) * 127.5f, 3.0f);
    EXPECT_NEAR(middle[2], (a.d_blue + b.d_blue) * 127.5f, 3.0f);

    // Lit as ever: the side turned to the light is brighter than the one turned away.
    tube.setWeightView(0);
    glEnable(GL_LIGHTING);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    draw(tube);
    const std::vector<GLubyte> lit = pixelAt(2.5f, -4.83f);
    const std::vector<GLubyte> shaded = pixelAt(-2.5f, -4.83f);
    EXPECT_GT(lit[0] + lit[1] + lit[2], shaded[0] + shaded[1] + shaded[2] + 100);

    // Off again, nothing of the colours stays behind, in the colour material neither.
    tube.setWeightView(kroBoneSystem::kWeightsOff);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    draw(tube);
    EXPECT_EQ(kroGLTestContext::readBackBuffer(), plain);
}

// Lines of kNormalLineLength out of the tube of radius 3, from the vertices at its sides.
TEST_F(kroTentacleRenderTest, NormalLinesStandOutOfTheTubeWhenShownAndLeaveNoTraceWhenNot) {
    const std::unique_ptr<kroTentacle> pTube = makeTube(nullptr);
    kroTentacle& tube = *pTube;
    draw(tube);
    const std::vector<GLubyte> plain = kroGLTestContext::readBackBuffer();
    EXPECT_FALSE(anyPixelIn(3.1f, 3.4f, -11.0f, 8.0f, isCyan));

    tube.setShowNormals(true);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    draw(tube);
    for (float x : {-3.4f, 3.1f}) {
        SCOPED_TRACE("x = " + std::to_string(x));
        EXPECT_TRUE(anyPixelIn(x, x + 0.3f, -11.0f, 8.0f, isCyan));
    }
    EXPECT_FALSE(anyPixelIn(3.7f, 4.5f, -11.0f, 8.0f, isCyan)) << "no longer than their length";
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));

    // Bent, the lines follow the skinned surface: bone 1 turned a quarter about its y swings
    // the upper tube out to the side, and its normals with it.
    tube.getBone(1)->d_rotation.set(90.0f, 0.0f, 1.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    draw(tube);
    EXPECT_TRUE(anyPixelIn(5.0f, 11.0f, 1.5f, 1.8f, isCyan)) << "above the swung-out tube";
    tube.getBone(1)->d_rotation.reset();

    tube.setShowNormals(false);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    draw(tube);
    EXPECT_EQ(kroGLTestContext::readBackBuffer(), plain);
}

// Axes of 0.4 of each bone's length (4 units) at its posed start: bone 0's at the root, bone 1's
// at (0, −1.5), drawn over the tube. Turned a quarter about its y, bone 1's z axis takes the
// place of its x axis, and its x axis points down.
TEST_F(kroTentacleRenderTest, BoneAxesStandAtThePosedStartsOverTheTubeAndHideAgain) {
    const std::unique_ptr<kroTentacle> pTube = makeTube(nullptr);
    kroTentacle& tube = *pTube;
    draw(tube);
    const std::vector<GLubyte> plain = kroGLTestContext::readBackBuffer();

    tube.setShowBoneAxes(true);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    draw(tube);
    EXPECT_TRUE(anyPixelIn(1.5f, 2.5f, -11.8f, -11.2f, isRed)) << "bone 0's x";
    EXPECT_TRUE(anyPixelIn(-0.3f, 0.3f, -10.0f, -9.0f, isBlue)) << "bone 0's z, over the tube";
    EXPECT_TRUE(anyPixelIn(1.5f, 2.5f, -1.8f, -1.2f, isRed)) << "bone 1's x";
    EXPECT_TRUE(anyPixelIn(-0.3f, 0.3f, 0.0f, 1.0f, isBlue)) << "bone 1's z";

    tube.getBone(1)->d_rotation.set(90.0f, 0.0f, 1.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    draw(tube);
    EXPECT_TRUE(anyPixelIn(1.5f, 2.5f, -1.8f, -1.2f, isBlue)) << "bone 1's z, turned";
    EXPECT_FALSE(anyPixelIn(1.5f, 2.5f, -1.8f, -1.2f, isRed));
    EXPECT_TRUE(anyPixelIn(-0.3f, 0.3f, -4.0f, -3.0f, isRed)) << "bone 1's x, turned down";
    EXPECT_TRUE(anyPixelIn(-0.3f, 0.3f, -10.0f, -9.0f, isBlue)) << "bone 0 stays";
    tube.getBone(1)->d_rotation.reset();

    tube.setShowBoneAxes(false);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    draw(tube);
    EXPECT_EQ(kroGLTestContext::readBackBuffer(), plain);
}
