#include "app/kroDemoInput.h"

#include "app/kroCommandLine.h"
#include "app/kroGltfCommand.h"
#include "app/kroPanel.h"
#include "app/kroPanelScene.h"
#include "demo/kroDemoScene.h"
#include "demo/kroFraming.h"

#include <GL/freeglut.h>

#include <cmath>

namespace {
constexpr int kWheelUpButton = 3;
constexpr int kWheelDownButton = 4;

// Sine and cosine have opposite signs here, so for a positive radius the camera stands on the +x,
// -z side of its target.
constexpr float kCameraAngle = 2.3561945f; // radians on the camera's circle: 135 degrees
constexpr float kCameraHeight = 0.0f;
constexpr float kTargetHeight = 8.0f;
// Beyond the perspective's near plane, so that a framed tentacle is never cut by it.
constexpr double kNearest = 1.5;
// Within the far plane.
constexpr double kFarthest = 900.0;
static_assert(kNearest > kroViewLayout::kNearPlane && kFarthest < kroViewLayout::kFarPlane,
              "the framed tentacle stays between the perspective's planes");
} // namespace

// The usual window size serves until the first reshape, and the target is the one unframe
// restores.
kroDemoInput::kroDemoInput()
    : d_width(kroCommandLine::kWindowWidth), d_height(kroCommandLine::kWindowHeight),
      d_cameraTarget(0.0f, kTargetHeight, 0.0f, 1.0f) {}
kroDemoInput::~kroDemoInput() = default;

void kroDemoInput::createPanel() {
    // Only one panel may exist at a time.
    d_pPanel.reset();
    // Assigning alone would build the new panel before the old one was destroyed, so two would
    // exist for a moment; hence the reset first.
    d_pPanel = std::make_unique<kroPanel>();
}

void kroDemoInput::destroyPanel() {
    d_pPanel.reset();
}

// False without a panel, which leaves the key to the caller.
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
        d_framing = false;
    }
}

void kroDemoInput::motion(int x, int y, kroDemoScene* pScene) {
    if (d_pPanel && d_pPanel->motion(x, y))
        return;
    const float degrees = d_mouse.dragTo(x);
    if (degrees != 0.0f && pScene != nullptr) {
        pScene->turnByHand(degrees);
        d_framing = false;
    }
}

void kroDemoInput::passiveMotion(int x, int y) {
    if (d_pPanel)
        d_pPanel->passiveMotion(x, y);
}

void kroDemoInput::wheel(int wheelNumber, int direction, int x, int y) {
    if (d_pPanel && d_pPanel->wheel(wheelNumber, direction, x, y))
        return;
    d_mouse.wheel(direction);
    d_framing = false;
}

void kroDemoInput::reshape(int width, int height) {
    // Kept even without a panel, since viewLayout needs the size either way.
    d_width = width;
    d_height = height;
    if (d_pPanel)
        d_pPanel->reshape(width, height);
}

kroViewLayout kroDemoInput::viewLayout() const {
    // Worked out afresh at each call, so showing or hiding the panel takes effect at the next one.
    return kroViewLayout::of(d_width, d_height, d_pPanel && d_pPanel->visible(), kroPanel::kSpace);
}

kroDemoInput::CameraInfo kroDemoInput::camera() const {
    const float radius = cameraRadius();
    // Unframed (target 8 up the axis, scale 1) these are the demo's own float operations: adding
    // the target and scaling by 1 change no bit.
    const float offset[3] = {std::sin(kCameraAngle) * radius, kCameraHeight - kTargetHeight,
                             std::cos(kCameraAngle) * radius};
    CameraInfo camera;
    camera.d_target = d_cameraTarget;
    // Unframed, the height is 8 + 1 * (0 - 8) = 0: the camera stands at height 0 and looks up at
    // the target.
    camera.d_position.set(d_cameraTarget.x() + d_cameraScale * offset[0],
                          d_cameraTarget.y() + d_cameraScale * offset[1],
                          d_cameraTarget.z() + d_cameraScale * offset[2], 1.0f);
    return camera;
}

void kroDemoInput::unframe() {
    d_cameraTarget.set(0.0f, kTargetHeight, 0.0f, 1.0f);
    d_cameraScale = 1.0f;
    d_framing = false;
}

void kroDemoInput::followScene(const kroDemoScene& scene) {
    if (!d_framing)
        return;
    bool same = scene.shownIndex() == d_framedPreset;
    for (int i = 0; i < kroShapeValueCount; ++i)
        same = same && scene.shapeValue(static_cast<kroShapeValue>(i)) == d_framedShape[i];
    if (!same)
        frameTentacle(scene);
}

void kroDemoInput::frameTentacle(const kroDemoScene& scene) {
    const kroBounds bounds = kroBoundsOf(scene.shown());
    // In the compare view each half is a view of its own, narrower than the whole.
    const kroViewLayout layout = scene.compare() ? viewLayout().half(0) : viewLayout();
    double distance = kroFramingDistance(bounds.d_radius, layout.d_fovy,
                                         layout.d_aspect > 0.0 ? layout.d_aspect : 1.0, kNearest);
    distance = distance < kFarthest ? distance : kFarthest;
    const float radius = cameraRadius();
    const double sideways =
        std::hypot(std::sin(kCameraAngle) * radius, std::cos(kCameraAngle) * radius);
    const double offset = std::hypot(sideways, static_cast<double>(kCameraHeight - kTargetHeight));
    d_cameraTarget = bounds.d_centre;
    d_cameraScale = static_cast<float>(distance / offset);
    d_framing = true;
    d_framedPreset = scene.shownIndex();
    for (int i = 0; i < kroShapeValueCount; ++i)
        d_framedShape[i] = scene.shapeValue(static_cast<kroShapeValue>(i));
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
    edited.d_exportMessage = d_exportMessage.c_str();
    edited.d_meter = d_meter;
    d_pPanel->draw(edited, d_stats);
    kroApplyPanelValues(scene, shown, edited);
    if (edited.d_frame)
        frameTentacle(scene);
    // After the other changes of the frame, so that the file holds what the panel shows next.
    if (edited.d_exportRequested) {
        const kroExportResult result = kroExportShown(scene, d_pExportTexture, "");
        d_exportMessage = result.d_written ? "wrote " + result.d_message : result.d_message;
        // glTF knows linear blend only: the file holds the rig, which a viewer skins that way.
        if (result.d_written &&
            (scene.compare() || scene.skinMethod() != kroSkinMethod::kLinearBlend))
            d_exportMessage += "; a viewer skins it by linear blend";
    }
}
