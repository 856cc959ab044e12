#ifndef KRO_PANEL_H
#define KRO_PANEL_H

#include "app/kroKeyTable.h"
#include "app/kroMeterReadings.h"
#include "demo/kroControl.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

class kroBoneSystem;
class kroFrameStats;
struct ImGuiContext;

// What the panel shows and lets the user change. The caller fills it from the scene before
// drawing and compares afterwards: a field that differs is what the user changed this frame.
struct kroPanelValues {
    // The most controls a panel shows: the values are kept here, so that a frame allocates none.
    static constexpr std::size_t kMaxControls = 32;

    int d_preset = 0; // index into kroPresets
    // The value of each control of the panel's table, in its order (see kroControl::d_get), and
    // how many words each choice offers now.
    std::array<double, kMaxControls> d_controls{};
    std::array<int, kMaxControls> d_choices{};
    // The scene's time, paused or running.
    bool d_paused = false;
    // Asked for, never shown: frames to step the time by (either way), and the camera to frame
    // the tentacle.
    int d_steps = 0;
    bool d_frame = false;
    // Shown only.
    int d_vertices = 0;
    int d_triangles = 0;
    double d_time = 0.0; // seconds of the scene's clock
    // The volume meter's readings of the frame drawn; none while the panel was hidden.
    kroMeterReadings d_meter;
    // What the last export wrote (its path) or why it wrote nothing; empty before the first.
    // Not owned: the caller's text, which outlives the frame (a copy would allocate each frame).
    const char* d_exportMessage = "";
    // Set by the panel when the user asks for the shown preset as a glTF file.
    bool d_exportRequested = false;
};

// The live panel over the demo's window, drawn with Dear ImGui: preset, the controls (kroControl)
// in their sections, counts and frame times, and the keys and mouse as the key table describes
// them. Hidden at start; the key table's panel key shows and hides it (toggle).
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
    // The widgets besides the controls' that tests find by their place.
    enum Control {
        kPause,
        kStepBack,
        kStepOn,
        kFrame,
        kTime,
        kExport,
        kSkinningHeader,
        kFrameTimesHeader,
        kKeysHeader,
        kHelp, // the help's descriptions, all of them together
        kControlCount
    };

    // A panel of the controls given (kept by the caller for the panel's life), at most
    // kroPanelValues::kMaxControls.
    explicit kroPanel(kroTableRows<kroControl> controls = kroControls());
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

    // Where the last frame drew the panel and the widget of control index of its table, in
    // window pixels from the top left; empty before the first frame and while its section is
    // closed.
    const Rect& area() const { return d_area; }
    const Rect& controlValueRect(std::size_t index) const;
    // A number's slider: where the last frame drew its value and its handle (empty while a
    // value is typed into it, or its section is closed).
    const Rect& valueTextRect(std::size_t index) const;
    const Rect& grabRect(std::size_t index) const;
    // Every widget the last frame drew, in order, with a name for it; a slider's frame and its
    // label count as two.
    struct Widget {
        const char* d_name;
        Rect d_rect;
    };
    const std::vector<Widget>& widgets() const { return d_widgets; }
    // The export's message as the last frame broke it into lines.
    const std::vector<std::string>& exportMessageLines() const { return d_exportLines; }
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
    void buildControls(kroPanelValues& values, kroPanelSection section);
    // Lines of the export's message, broken between words and a path's directories.
    void buildExportMessage(const char* message);
    // Adds the last widget drawn to widgets().
    void note(const char* name);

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
    kroTableRows<kroControl> d_controlRows;
    std::vector<Rect> d_controlValues;
    std::vector<Rect> d_valueTexts;
    std::vector<Rect> d_grabs;
    std::vector<Widget> d_widgets;
    std::string d_exportMessage;
    float d_exportRoom = 0.0f;
    std::vector<std::string> d_exportLines;
    std::array<Rect, kControlCount> d_controls{};
    bool d_scrolls = false;
    bool d_tookWindow = false;
    // Made once: the preset list and the help are drawn every frame.
    std::vector<std::string> d_presetLabels;
    // Each control's words; empty for a number or a switch.
    std::vector<std::vector<std::string>> d_words;
    std::vector<kroInputHelp> d_inputHelp;
    // The frame button's label and the words for a window too narrow, with the keys' names.
    std::string d_frameLabel;
    std::string d_narrowText;
};

#endif
