#ifndef KRO_DEMO_INPUT_H
#define KRO_DEMO_INPUT_H

#include "app/kroFrameStats.h"
#include "app/kroMeterReadings.h"
#include "app/kroViewLayout.h"
#include "app/kroViewMouse.h"
#include "demo/kroDemoScene.h"
#include "math/kroPoint3D.h"

#include <memory>
#include <string>
#include <vector>

class kroPanel;
class kroTextureObject;

// The live panel and the mouse, as the demo's frame owns them: GLUT's input events go to the
// panel first, and what it does not take is the view's (a left-button drag turns the scene's
// view as the view keys do, the wheel moves the camera nearer or farther: see kroViewMouse).
// The frame hands in the scene wherever an event or the panel changes it; a null scene (before
// the first frame) is left alone. Keys the panel does not take are the key table's.
//
// The panel needs the GLUT window it is drawn over to be current from createPanel to
// destroyPanel (see kroPanel).
class kroDemoInput {
public:
    kroDemoInput();
    ~kroDemoInput();
    kroDemoInput(const kroDemoInput&) = delete;
    kroDemoInput& operator=(const kroDemoInput&) = delete;

    // A panel for the current window, hidden; one made before goes first.
    void createPanel();
    void destroyPanel();
    // Null outside createPanel and destroyPanel.
    kroPanel* panel() { return d_pPanel.get(); }

    // GLUT's keyboard events; true when the panel took the key (it has the keyboard).
    bool keyboard(unsigned char key, int x, int y);
    void keyboardUp(unsigned char key, int x, int y);
    bool special(int key, int x, int y);
    void specialUp(int key, int x, int y);
    // GLUT's mouse events, with the scene whose view a drag turns.
    void mouse(int button, int state, int x, int y);
    void motion(int x, int y, kroDemoScene* pScene);
    void passiveMotion(int x, int y);
    void wheel(int wheelNumber, int direction, int x, int y);
    // The window's new size, in pixels.
    void reshape(int width, int height);

    // Where the 3D view is drawn in the window as it is now, with the panel shown or not.
    kroViewLayout viewLayout() const;

    // The camera's distance from the vertical axis: kroViewMouse's.
    float cameraRadius() const { return d_mouse.cameraRadius(); }
    // Where the camera stands and what it looks at. At first and until the tentacle is framed,
    // the demo's: on a circle of cameraRadius() about the vertical, 135 degrees round, at height
    // 0, looking at the point 8 up the axis. Framing moves the point looked at and the distance
    // along the same line of sight; the wheel then still moves the camera nearer or farther.
    struct CameraInfo {
        kroPoint3D d_position;
        kroPoint3D d_target;
    };
    CameraInfo camera() const;
    // Moves the camera so that the scene's shown tentacle, in its present pose, fills the view
    // as viewLayout() draws it, or a half of it in the compare view (see kroFraming), and keeps
    // framing on: until the wheel or a drag moves the camera, followScene frames another preset or
    // shape once when it is shown.
    void frameTentacle(const kroDemoScene& scene);
    // The demo's camera again, as at the start (the wheel's distance stays); framing off.
    void unframe();
    // Before a frame's camera: while framing is on, a preset or shape other than the one framed
    // last is framed; the wave and the turn leave the camera where it is.
    void followScene(const kroDemoScene& scene);
    bool framing() const { return d_framing; }

    // The end of a frame that started at frameStart and is drawn by now (seconds of one clock):
    // its figures, and the panel over it when shown, applying what the user changed on it to the
    // scene.
    void drawPanel(double frameStart, double now, kroDemoScene* pScene);
    // What the frame's drawing measured for the panel's volume meter; none while it is hidden.
    void setMeter(const kroMeterReadings& meter) { d_meter = meter; }
    const kroMeterReadings& meter() const { return d_meter; }

    // The texture the panel's export embeds (not owned, may be null: then it writes nothing);
    // it must outlive the panel's use of it. The file goes to the working directory.
    void setExportTexture(const kroTextureObject* pTexture) { d_pExportTexture = pTexture; }
    // What the last export said: the path written or the error; empty before the first.
    const std::string& exportMessage() const { return d_exportMessage; }

private:
    std::unique_ptr<kroPanel> d_pPanel;
    kroViewMouse d_mouse;
    kroFrameStats d_stats;
    kroMeterReadings d_meter;
    // Per preset, counted on the panel's first frame: a preset's topology never changes.
    std::vector<int> d_triangles;
    int d_width;
    int d_height;
    // The camera: target + d_cameraScale × the demo's offset from its target.
    kroPoint3D d_cameraTarget;
    float d_cameraScale = 1.0f;
    // What was framed last, while framing is on.
    bool d_framing = false;
    int d_framedPreset = -1;
    double d_framedShape[kroShapeValueCount] = {};
    const kroTextureObject* d_pExportTexture = nullptr;
    std::string d_exportMessage;
};

#endif
