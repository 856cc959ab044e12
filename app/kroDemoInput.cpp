#include "app/kroDemoInput.h"

#include "app/kroPanel.h"
#include "app/kroPanelScene.h"
#include "demo/kroDemoScene.h"

#include <GL/freeglut.h>

namespace {
constexpr int kWheelUpButton = 3;
constexpr int kWheelDownButton = 4;
} // namespace

kroDemoInput::kroDemoInput() = default;
kroDemoInput::~kroDemoInput() = default;

void kroDemoInput::createPanel() {
    // Only one panel may exist at a time.
    d_pPanel.reset();
    d_pPanel = std::make_unique<kroPanel>();
}

void kroDemoInput::destroyPanel() {
    d_pPanel.reset();
}

bool kroDemoInput::keyboard(unsigned char key, int x, int y) {
    return d_pPanel && d_pPanel->keyboard(key, x, y);
}

void kroDemoInput::keyboardUp(unsigned char key, int x, int y) {
    if (d_pPanel)
        d_pPanel->keyboardUp(key, x, y);
}

bool kroDemoInput::special(int key, int x, int y) {
    return d_pPanel && d_pPanel->special(key, x, y);
}

void kroDemoInput::specialUp(int key, int x, int y) {
    if (d_pPanel)
        d_pPanel->specialUp(key, x, y);
}

void kroDemoInput::mouse(int button, int state, int x, int y) {
    if (d_pPanel && d_pPanel->mouse(button, state, x, y))
        return;
    if (button == GLUT_LEFT_BUTTON) {
        if (state == GLUT_DOWN)
            d_mouse.press(x);
        else
            d_mouse.release();
    } else if ((button == kWheelUpButton || button == kWheelDownButton) && state == GLUT_DOWN) {
        // Where the pointer has more than three buttons, GLUT reports the wheel as buttons.
        d_mouse.wheel(button == kWheelUpButton ? 1 : -1);
    }
}

void kroDemoInput::motion(int x, int y, kroDemoScene* pScene) {
    if (d_pPanel && d_pPanel->motion(x, y))
        return;
    const float degrees = d_mouse.dragTo(x);
    if (degrees != 0.0f && pScene != nullptr)
        pScene->turnByHand(degrees);
}

void kroDemoInput::passiveMotion(int x, int y) {
    if (d_pPanel)
        d_pPanel->passiveMotion(x, y);
}

void kroDemoInput::wheel(int wheelNumber, int direction, int x, int y) {
    if (d_pPanel && d_pPanel->wheel(wheelNumber, direction, x, y))
        return;
    d_mouse.wheel(direction);
}

void kroDemoInput::reshape(int width, int height) {
    if (d_pPanel)
        d_pPanel->reshape(width, height);
}

void kroDemoInput::drawPanel(double frameStart, double now, kroDemoScene* pScene) {
    // Drawing the shown tentacle skinned it; a frame before the scene skinned nothing.
    d_stats.addFrame(now, now - frameStart, pScene ? pScene->shown().lastSkinSeconds() : 0.0);
    if (!d_pPanel || !d_pPanel->visible() || pScene == nullptr)
        return;
    kroDemoScene& scene = *pScene;
    if (d_triangles.empty()) {
        d_triangles.reserve(static_cast<size_t>(scene.presetCount()));
        for (int i = 0; i < scene.presetCount(); ++i)
            d_triangles.push_back(kroPanel::triangleCount(scene.preset(i)));
    }
    const kroPanelValues shown =
        kroPanelValuesOf(scene, d_triangles[static_cast<size_t>(scene.shownIndex())]);
    kroPanelValues edited = shown;
    d_pPanel->draw(edited, d_stats);
    kroApplyPanelValues(scene, shown, edited);
}
