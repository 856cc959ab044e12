#ifndef KRO_PANEL_H
#define KRO_PANEL_H

#include "app/kroKeyTable.h"

#include <array>
#include <string>
#include <vector>

class kroBoneSystem;
class kroFrameStats;
struct ImGuiContext;

// What the panel shows and lets the user change. The caller fills it from the scene before
// drawing and compares afterwards: a field that differs is what the user changed this frame.
struct kroPanelValues {
    int d_preset = 0; // index into kroPresets
    float d_baseRadius = 0.0f;
    float d_length = 0.0f;
    float d_boneLengthRatio = 0.0f;
    float d_boneRadiusRatio = 0.0f;
    bool d_textured = false;
    bool d_wireframe = false;
    bool d_boneLines = false;
    float d_viewAngle = 0.0f; // degrees about the vertical
    bool d_autoRotate = false;
    // The scene's time: paused or running, at a speed (times real time); the wave's amplitude
    // (degrees) and frequency (waves a second).
    bool d_paused = false;
    float d_speed = 1.0f;
    float d_amplitude = 0.0f;
    float d_frequency = 0.0f;
    // The weight view (kroBoneSystem's kWeightsOff, kWeightsOfAllBones or a bone index), the
    // normal lines and the bone axes.
    int d_weightView = -2;
    bool d_normals = false;
    bool d_boneAxes = false;
    // Asked for, never shown: frames to step the time by (either way), and the camera to frame
    // the tentacle.
    int d_steps = 0;
    bool d_frame = false;
    // Shown only.
    int d_vertices = 0;
    int d_triangles = 0;
    int d_bones = 1;
    double d_time = 0.0; // seconds of the scene's clock
    // What the last export wrote (its path) or why it wrote nothing; empty before the first.
    // Not owned: the caller's text, which outlives the frame (a copy would allocate each frame).
    const char* d_exportMessage = "";
    // Set by the panel when the user asks for the shown preset as a glTF file.
    bool d_exportRequested = false;
};

// The live panel over the demo's window, drawn with Dear ImGui: preset, shape, display flags,
// view, counts and frame times, and the keys and mouse as the key table describes them. Hidden
// at start; the key table's panel key shows and hides it (toggle).
//
// The input functions take GLUT's callback arguments and answer whether the panel took the event;
// an event it did not take is the demo's. While the panel is hidden it takes none.
// A button pressed over the panel belongs to the panel until it is released, one pressed
// elsewhere to the demo, so a drag never changes hands halfway.
//
// One panel at a time: Dear ImGui's GLUT and OpenGL backends keep their state in globals. It
// needs the GLUT window whose frames it is drawn over to be current, from construction to
// destruction; the font texture is made on the first frame drawn, so a panel never shown makes no
// GL call at all.
class kroPanel {
public:
    struct Rect {
        float d_left = 0.0f;
        float d_top = 0.0f;
        float d_right = 0.0f;
        float d_bottom = 0.0f;
        bool contains(float x, float y) const {
            return x >= d_left && x < d_right && y >= d_top && y < d_bottom;
        }
    };
    // The panel's width in pixels; it stands at the right edge of the window, full height,
    // kMargin in from the edges. A window too narrow for the view beside it (kroViewLayout) is
    // the panel's, which says so.
    static constexpr float kWidth = 300.0f;
    static constexpr float kMargin = 4.0f;
    // What the panel takes of the window's width.
    static constexpr int kSpace = static_cast<int>(kWidth + 2.0f * kMargin);
    static constexpr int kShapeSliderCount = 4;
    // The controls tests find by their place.
    enum Control {
        kPause,
        kStepBack,
        kStepOn,
        kSpeed,
        kAmplitude,
        kFrequency,
        kFrame,
        kExport,
        kKeysHeader,
        kHelp, // the help's descriptions, all of them together
        kControlCount
    };

    kroPanel();
    ~kroPanel();
    kroPanel(const kroPanel&) = delete;
    kroPanel& operator=(const kroPanel&) = delete;

    bool visible() const { return d_visible; }
    // Hiding lets go of every key and button the panel held.
    void setVisible(bool visible);
    void toggle() { setVisible(!d_visible); }

    bool keyboard(unsigned char key, int x, int y);
    void keyboardUp(unsigned char key, int x, int y);
    bool special(int key, int x, int y);
    void specialUp(int key, int x, int y);
    // Buttons 3 and 4 are the wheel, as GLUT reports it where the pointer has more buttons.
    bool mouse(int button, int state, int x, int y);
    // Motion with a button down, as GLUT's motion callback; true while the panel holds a button.
    bool motion(int x, int y);
    void passiveMotion(int x, int y);
    // GLUT's wheel callback: direction +1 away from the user.
    bool wheel(int wheelNumber, int direction, int x, int y);
    void reshape(int width, int height);

    // One frame of the panel over what the back buffer holds, when it is shown; the user's
    // changes go into values. Leaves every piece of GL state as it found it.
    void draw(kroPanelValues& values, const kroFrameStats& stats);

    // Where the last frame drew the panel and its shape sliders (base radius, length, the two
    // ratios), in window pixels from the top left; empty before the first frame.
    const Rect& area() const { return d_area; }
    const Rect& shapeSliderRect(int index) const;
    // Where the last frame drew a control; empty while its section is closed.
    const Rect& controlRect(Control control) const;
    // Whether the panel's content is taller than the panel, which then scrolls: as Dear ImGui
    // knew it when drawing the last frame, from the frame before.
    bool scrolls() const { return d_scrolls; }
    // Whether the last frame's panel took the whole window.
    bool tookWindow() const { return d_tookWindow; }

    // What a bone system draws: the triangles GL draws of its elements (kroTriangleCount).
    static int triangleCount(const kroBoneSystem& system);

private:
    bool over(int x, int y) const;
    void build(kroPanelValues& values, const kroFrameStats& stats);

    ImGuiContext* d_pContext = nullptr;
    bool d_visible = false;
    // Buttons whose press the panel took, one bit each, until their release.
    unsigned d_heldButtons = 0;
    // This Dear ImGui looks at the buttons once a frame, so a click whose press and release
    // both come before the next frame would be lost: such a release waits for the frame after.
    unsigned d_unseenPresses = 0;
    unsigned d_delayedReleases = 0;
    int d_releaseX = 0;
    int d_releaseY = 0;
    Rect d_area;
    std::array<Rect, kShapeSliderCount> d_shapeSliders{};
    std::array<Rect, kControlCount> d_controls{};
    bool d_scrolls = false;
    bool d_tookWindow = false;
    // Made once: the preset list and the help are drawn every frame.
    std::vector<std::string> d_presetLabels;
    // "off", "every bone", then "bone 1" on to the most bones of any preset.
    std::vector<std::string> d_weightLabels;
    std::vector<kroInputHelp> d_inputHelp;
    // The frame button's label and the words for a window too narrow, with the keys' names.
    std::string d_frameLabel;
    std::string d_narrowText;
};

#endif
