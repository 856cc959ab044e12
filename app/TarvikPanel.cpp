// The demo's live panel and mouse: the GLUT callbacks that hand events to the panel first and
// otherwise to the view, and the panel's part of a frame.

#include "app/Tarvik.h"

#include "app/kroFrameStats.h"
#include "app/kroPanel.h"
#include "app/kroPanelScene.h"
#include "app/kroViewMouse.h"
#include "math/kroAssert.h"

#include <GL/freeglut.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {
constexpr int kWheelUpButton = 3;
constexpr int kWheelDownButton = 4;

// Everything of the panel and the mouse, in one place, owned for the program's life.
struct PanelState {
    std::unique_ptr<kroPanel> d_pPanel;
    kroViewMouse d_mouse;
    kroFrameStats d_stats;
    // Per preset, counted on the panel's first frame: a preset's topology never changes.
    std::vector<int> d_triangles;
};

PanelState& panelState() {
    static PanelState s_state;
    return s_state;
}
} // namespace

void createPanel() {
    // A window made again (as tests do) gets a panel of its own; the old one goes first.
    panelState().d_pPanel.reset();
    panelState().d_pPanel = std::make_unique<kroPanel>();
}

void destroyPanel() {
    panelState().d_pPanel.reset();
}

kroPanel* demoPanel() {
    return panelState().d_pPanel.get();
}

bool panelTakesKey(unsigned char key, int x, int y) {
    return panelState().d_pPanel && panelState().d_pPanel->keyboard(key, x, y);
}

void keyboardUpFunc(unsigned char key, int x, int y) {
    if (panelState().d_pPanel)
        panelState().d_pPanel->keyboardUp(key, x, y);
}

void specialFunc(int key, int x, int y) {
    if (panelState().d_pPanel)
        panelState().d_pPanel->special(key, x, y);
}

void specialUpFunc(int key, int x, int y) {
    if (panelState().d_pPanel)
        panelState().d_pPanel->specialUp(key, x, y);
}

void mouseFunc(int button, int state, int x, int y) {
    PanelState& s = panelState();
    if (s.d_pPanel && s.d_pPanel->mouse(button, state, x, y))
        return;
    if (button == GLUT_LEFT_BUTTON) {
        if (state == GLUT_DOWN)
            s.d_mouse.press(x);
        else
            s.d_mouse.release();
    } else if ((button == kWheelUpButton || button == kWheelDownButton) && state == GLUT_DOWN) {
        // Where the pointer has more than three buttons, GLUT reports the wheel as buttons.
        s.d_mouse.wheel(button == kWheelUpButton ? 1 : -1);
    }
}

void motionFunc(int x, int y) {
    PanelState& s = panelState();
    if (s.d_pPanel && s.d_pPanel->motion(x, y))
        return;
    const float degrees = s.d_mouse.dragTo(x);
    // A drag before the first frame finds no view to turn.
    if (degrees != 0.0f && demoScene() != nullptr)
        demoScene()->turnByHand(degrees);
}

void passiveMotionFunc(int x, int y) {
    if (panelState().d_pPanel)
        panelState().d_pPanel->passiveMotion(x, y);
}

void mouseWheelFunc(int wheel, int direction, int x, int y) {
    PanelState& s = panelState();
    if (s.d_pPanel && s.d_pPanel->wheel(wheel, direction, x, y))
        return;
    s.d_mouse.wheel(direction);
}

void reshapePanel(int width, int height) {
    if (panelState().d_pPanel)
        panelState().d_pPanel->reshape(width, height);
}

float cameraRadius() {
    return panelState().d_mouse.cameraRadius();
}

double frameClock() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void drawPanel(double frameStart) {
    PanelState& s = panelState();
    const double now = frameClock();
    kroDemoScene* const pScene = demoScene();
    // Drawing the shown tentacle skinned it; a frame before the scene skinned nothing.
    s.d_stats.addFrame(now, now - frameStart, pScene ? pScene->shown().lastSkinSeconds() : 0.0);
    if (!s.d_pPanel || !s.d_pPanel->visible() || pScene == nullptr)
        return;
    kroDemoScene& scene = *pScene;
    if (s.d_triangles.empty()) {
        s.d_triangles.reserve(static_cast<size_t>(scene.presetCount()));
        for (int i = 0; i < scene.presetCount(); ++i)
            s.d_triangles.push_back(kroPanel::triangleCount(scene.preset(i)));
    }
    const kroPanelValues shown =
        kroPanelValuesOf(scene, s.d_triangles[static_cast<size_t>(scene.shownIndex())]);
    kroPanelValues edited = shown;
    s.d_pPanel->draw(edited, s.d_stats);
    kroApplyPanelValues(scene, shown, edited);
}
