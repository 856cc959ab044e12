#include "app/Tarvik.h"

#include "app/kroAlert.h"
#include "app/kroBitmapText.h"
#include "app/kroDemoInput.h"
#include "app/kroKeyTable.h"
#include "app/kroKeyTarget.h"
#include "app/kroPanel.h"
#include "app/kroTextureFile.h"
#include "app/kroViewLayout.h"
#include "app/kroWeightLegend.h"
#include "bones/kroSkinMethod.h"
#include "demo/kroControl.h"
#include "image/kroTargaLoader.h"
#include "io/kroTexturePaths.h"
#include "math/kroAssert.h"

#include <GL/freeglut.h>
#include <GL/glu.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

// Defined in this order: the camera is built before the clock, whose construction starts the
// demo's time.
kroQuatCamera d_camera(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
kroTimeBase d_timeBase(1000);

int d_mainWindowID = 0;
kroTentacle* d_pTentacle1 = nullptr;
kroTentacle* d_pTentacle2 = nullptr;
kroTentacle* d_pTentacle3 = nullptr;
kroTentacle* d_pTentacle4 = nullptr;
kroTentacle* d_pTentacle5 = nullptr;
kroBoneSystem* d_pBoneSystem = nullptr;
bool d_autoRotate = true;
float d_viewAngle = 0.0f;
float d_autoViewAngle = 0.0f;
kroTextureObject* d_pTexture = nullptr;
std::string path;
kroDemoRun d_demoRun;

namespace {
const GLfloat kLightPosition[4] = {1.0f, 0.0f, 0.0f, 0.0f};
const GLfloat kLightAmbient[4] = {0.025f, 0.025f, 0.025f, 0.0f};

// The bars in the overlay, whose x and y run from 0 to 10 across the window: one for each control
// with a bar scale, in the table's order, kBarWidth wide and kBarStep apart from kFirstBar on.
constexpr double kFirstBar = 1.0;
constexpr double kBarWidth = 0.1;
constexpr double kBarStep = 0.2;
constexpr float kBarBottom = 1.0f;
constexpr float kBarTop = 2.0f;

kroDemoScene* d_pScene = nullptr;

kroDemoScene& scene() {
    KRO_ASSERT(d_pScene != 0 && d_pBoneSystem != 0);
    return *d_pScene;
}

// Gives the protected millisecond-source constructor to the demo's clock.
class kroDemoClock : public kroTimeBase {
public:
    explicit kroDemoClock(MillisecondSource msSource) : kroTimeBase(1000, msSource) {}
};

// Shown only while the alert about the missing texture is up: the alert's event loop serves this
// window too, and its real display callback would try to build the scene again, stacking alerts.
void displayBackground() {
    glClearColor(0.3f, 0.3f, 0.3f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glutSwapBuffers();
}

[[noreturn]] void reportMissingTexture() {
    glutDisplayFunc(displayBackground);
    glutPostRedisplay();
    kroAlert alert("", "Missing...tentacle.tga", "OK", nullptr, nullptr, kroWidthAsUsual,
                   kroInfoAlert);
    alert.Go();
    std::exit(0);
}

void drawBars(const kroDemoScene& scene) {
    glBegin(GL_QUADS);
    int bar = 0;
    for (const kroControl& control : kroControls()) {
        if (control.d_barScale == 0.0)
            continue;
        // In double and rounded once, the very floats of the literals 1.2f, 1.3f and on.
        const float x0 = static_cast<float>(kFirstBar + kBarStep * bar);
        const float x1 = static_cast<float>(kFirstBar + kBarWidth + kBarStep * bar);
        ++bar;
        // A float value divided in double and rounded once is the float quotient.
        const float level =
            kBarBottom + static_cast<float>(control.d_get(scene) / control.d_barScale);
        glColor3f(1.0f, 0.0f, 0.0f);
        glVertex2f(x0, kBarBottom);
        glVertex2f(x1, kBarBottom);
        glVertex2f(x1, level);
        glVertex2f(x0, level);
        glColor3f(0.5f, 0.0f, 0.0f);
        glVertex2f(x0, level);
        glVertex2f(x1, level);
        glVertex2f(x1, kBarTop);
        glVertex2f(x0, kBarTop);
    }
    glEnd();
}

// The compare view's halves, left to right.
constexpr kroSkinMethod kCompared[2] = {kroSkinMethod::kLinearBlend,
                                        kroSkinMethod::kDualQuaternion};
// The halves' labels: in from the half's top left corner, in pixels.
constexpr int kLabelInset = 12;
constexpr int kLabelDrop = 24;
void* const kLabelFont = GLUT_BITMAP_HELVETICA_18;

// The camera, the light and the tentacle in view. A view apart from the whole window gets its
// own viewport and perspective, and gives the window back afterwards; with the panel hidden and
// no compare view nothing changes what reshape set.
void drawTentacle(kroTentacle& tentacle, const kroViewLayout& view) {
    if (view.d_beside) {
        glViewport(view.d_x, view.d_y, view.d_width, view.d_height);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        gluPerspective(view.d_fovy, view.d_aspect, kroViewLayout::kNearPlane,
                       kroViewLayout::kFarPlane);
    }

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const kroDemoInput::CameraInfo camera = demoInput().camera();
    d_camera.moveTo(camera.d_position.x(), camera.d_position.y(), camera.d_position.z());
    d_camera.pointAt(camera.d_target.x(), camera.d_target.y(), camera.d_target.z());
    d_camera.applyCamera();
    const kroPoint3D cameraPos(d_camera.x(), d_camera.y(), d_camera.z(), 1.0f);
    const kroQuat cameraRot = d_camera.rot();

    // With the camera already on the matrix, the light's direction is fixed in the world.
    glLightfv(GL_LIGHT0, GL_POSITION, kLightPosition);
    glLightfv(GL_LIGHT0, GL_AMBIENT, kLightAmbient);

    glDepthMask(GL_TRUE);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_LIGHTING);
    glDisable(GL_BLEND);

    tentacle.render(cameraPos, cameraRot, d_timeBase);

    if (view.d_beside) {
        // The bars, the panel and a screenshot have the whole window again.
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glViewport(0, 0, view.d_windowWidth, view.d_windowHeight);
    }
}

// Each half's method over it, in the overlay, whose x and y run from 0 to 10 across the window.
void drawCompareLabels(const kroViewLayout& layout) {
    if (layout.d_windowWidth <= 0 || layout.d_windowHeight <= 0)
        return;
    glColor3f(1.0f, 1.0f, 1.0f);
    for (int half = 0; half < 2; ++half) {
        const kroViewLayout part = layout.half(half);
        const float x = 10.0f * static_cast<float>(part.d_x + kLabelInset) /
                        static_cast<float>(layout.d_windowWidth);
        const float y = 10.0f * static_cast<float>(part.d_y + part.d_height - kLabelDrop) /
                        static_cast<float>(layout.d_windowHeight);
        kroBitmapText(kLabelFont, x, y, kroSkinMethodLabel(kCompared[half]));
    }
}

// What the keys act on: the scene once the first frame has made it, the panel, the exit.
class DemoKeys : public kroKeyTarget {
public:
    kroDemoScene* scene() override { return d_pBoneSystem != nullptr ? d_pScene : nullptr; }
    void togglePanel() override {
        if (demoPanel() != nullptr)
            demoPanel()->toggle();
    }
    void quit() override { processExitKey(); }
    void frameTentacle() override {
        if (scene() != nullptr)
            demoInput().frameTentacle(*scene());
    }
};

void pressKey(const kroKey& key) {
    DemoKeys keys;
    kroPressKey(keys, key);
}
} // namespace

kroDemoInput& demoInput() {
    // Built on first use and kept for the program's life, like the globals.
    static kroDemoInput s_input;
    return s_input;
}

kroDemoScene* demoScene() {
    return d_pScene;
}

void restartDemoClock(int (*msSource)()) {
    // Only the clock's state is copied: the subclass adds nothing to it.
    d_timeBase = msSource != nullptr ? kroDemoClock(msSource) : kroTimeBase(1000);
}

void init() {
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_COLOR_MATERIAL);
    glutDisplayFunc(displayFunc);
    glutReshapeFunc(reshapeFunc);
    glutIdleFunc(idleFunc);
    glutKeyboardFunc(keyboardFunc);
    glutKeyboardUpFunc(keyboardUpFunc);
    glutSpecialFunc(specialFunc);
    glutSpecialUpFunc(specialUpFunc);
    glutMouseFunc(mouseFunc);
    glutMotionFunc(motionFunc);
    glutPassiveMotionFunc(passiveMotionFunc);
    glutMouseWheelFunc(mouseWheelFunc);
    createPanel();
}

void uninit() {
    glutReshapeFunc(nullptr);
    glutIdleFunc(nullptr);
    glutKeyboardFunc(nullptr);
    glutKeyboardUpFunc(nullptr);
    glutSpecialFunc(nullptr);
    glutSpecialUpFunc(nullptr);
    glutMouseFunc(nullptr);
    glutMotionFunc(nullptr);
    glutPassiveMotionFunc(nullptr);
    glutMouseWheelFunc(nullptr);
    destroyPanel();
}

void processExitKey() {
    uninit();
    glutDestroyWindow(d_mainWindowID);
    d_mainWindowID = 0;
    std::exit(0);
}

void reshapeFunc(int width, int height) {
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const double divisor = height > 0 ? height : 1;
    gluPerspective(kroViewLayout::kFieldOfView, width / divisor, kroViewLayout::kNearPlane,
                   kroViewLayout::kFarPlane);
    glMatrixMode(GL_MODELVIEW);
    reshapePanel(width, height);
}

void idleFunc() {
    d_demoRun.waitForNextFrame();
    if (d_demoRun.drivesFrames()) {
        // GLUT calls the display callback only while the window can be seen: a run counted in
        // frames would never end off-screen, iconified or covered.
        glutSetWindow(d_mainWindowID);
        showFrame();
        return;
    }
    glutPostRedisplay();
}

bool createScene() {
    const std::vector<std::string> candidates = kroTexturePaths(path);
    kroTargaLoader loader;
    if (!kroLoadTexture(candidates, loader)) {
        // The alert names only the file; a user in a terminal learns where it was looked for.
        std::fprintf(stderr, "Could not read the texture; %s", kroTriedPaths(candidates).c_str());
        std::fflush(stderr);
        return false;
    }
    d_pTexture = new kroTextureObject(loader, true, 0, 0, GL_REPEAT, GL_REPEAT);
    demoInput().setExportTexture(d_pTexture);
    d_pScene = new kroDemoScene(
        d_pTexture, kroDemoView{&d_pBoneSystem, &d_autoRotate, &d_viewAngle, &d_autoViewAngle});
    kroTentacle** const globals[] = {&d_pTentacle1, &d_pTentacle2, &d_pTentacle3, &d_pTentacle4,
                                     &d_pTentacle5};
    int index = 0;
    for (kroTentacle** pGlobal : globals) {
        *pGlobal = index < d_pScene->presetCount() ? &d_pScene->preset(index) : nullptr;
        ++index;
    }
    return true;
}

void drawFrame() {
    kroDemoScene& demo = scene();

    glClearColor(0.3f, 0.3f, 0.3f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    d_timeBase.updateFrameValues(true);
    demo.advance(d_timeBase);
    kroTentacle& tentacle = demo.shown();
    demoInput().followScene(demo);

    const kroViewLayout layout = demoInput().viewLayout();
    // Measured only for the panel to show: a hidden meter costs the frame nothing.
    const bool metered = demoPanel() != nullptr && demoPanel()->visible();
    kroMeterReadings meter;
    if (demo.compare()) {
        const kroSkinMethod shownMethod = tentacle.getSkinMethod();
        for (int half = 0; half < 2; ++half) {
            const kroSkinMethod method = kCompared[half];
            tentacle.setSkinMethod(method);
            drawTentacle(tentacle, layout.half(half));
            if (metered)
                meter.add(method, tentacle);
        }
        tentacle.setSkinMethod(shownMethod);
    } else {
        drawTentacle(tentacle, layout);
        if (metered)
            meter.add(tentacle.getSkinMethod(), tentacle);
    }
    demoInput().setMeter(meter);

    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, 10.0, 0.0, 10.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    // Depth test and culling stay as the tentacle left them: a bar above 1 turns its dark part
    // into a back face, culled, or outlined in wire-frame display.
    glPolygonMode(GL_FRONT, GL_FILL);
    drawBars(demo);
    if (tentacle.getWeightView() != kroBoneSystem::kWeightsOff)
        kroDrawWeightLegend(tentacle);
    if (demo.compare())
        drawCompareLabels(layout);

    glColor3f(1.0f, 1.0f, 1.0f);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void displayFunc() {
    // A run that draws its frames from the idle callback counts each frame once; the window
    // shows the next of them at once.
    if (d_demoRun.drivesFrames())
        return;
    showFrame();
    glutPostRedisplay();
}

void showFrame() {
    // The scene needs the window's context, so the first frame creates it.
    if (d_pBoneSystem == nullptr) {
        if (!createScene())
            reportMissingTexture();
        d_demoRun.startScene(*demoScene());
        d_demoRun.startClock(*demoScene());
    }
    const double frameStart = frameClock();
    d_demoRun.frameStarting();
    drawFrame();
    drawPanel(frameStart);
    // Everything the frame shows is drawn by now.
    d_demoRun.frameDrawn();
    glutSwapBuffers();
    if (d_demoRun.frameShown()) {
        if (!d_demoRun.succeeded()) {
            std::fprintf(stderr, "tarvik: %s\n", d_demoRun.error().c_str());
            std::exit(1);
        }
        processExitKey();
    }
}

void keyboardFunc(unsigned char key, int x, int y) {
    if (!demoInput().keyboard(key, x, y))
        pressKey(kroKey::character(key));
}

void specialFunc(int key, int x, int y) {
    if (!demoInput().special(key, x, y))
        pressKey(kroKey::special(key));
}

void keyboardUpFunc(unsigned char key, int x, int y) {
    demoInput().keyboardUp(key, x, y);
}

void specialUpFunc(int key, int x, int y) {
    demoInput().specialUp(key, x, y);
}

void mouseFunc(int button, int state, int x, int y) {
    demoInput().mouse(button, state, x, y);
}

void motionFunc(int x, int y) {
    demoInput().motion(x, y, demoScene());
}

void passiveMotionFunc(int x, int y) {
    demoInput().passiveMotion(x, y);
}

void mouseWheelFunc(int wheel, int direction, int x, int y) {
    demoInput().wheel(wheel, direction, x, y);
}

bool panelTakesKey(unsigned char key, int x, int y) {
    return demoInput().keyboard(key, x, y);
}

void createPanel() {
    demoInput().createPanel();
}

void destroyPanel() {
    demoInput().destroyPanel();
}

kroPanel* demoPanel() {
    return demoInput().panel();
}

void reshapePanel(int width, int height) {
    demoInput().reshape(width, height);
}

float cameraRadius() {
    return demoInput().cameraRadius();
}

double frameClock() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void drawPanel(double frameStart) {
    demoInput().drawPanel(frameStart, frameClock(), demoScene());
}
