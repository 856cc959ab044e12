#include "app/kroPanel.h"

#include "app/kroFrameStats.h"
#include "app/kroKeyTable.h"
#include "app/kroOffscreenFrame.h"
#include "app/kroViewLayout.h"
#include "bones/kroBoneSystem.h"
#include "bones/kroMeshFaces.h"
#include "demo/kroDemoScene.h"
#include "demo/kroPreset.h"
#include "math/kroAssert.h"
#include "scene/kroSceneClock.h"

#include <GL/freeglut.h>
#include <backends/imgui_impl_glut.h>
#include <backends/imgui_impl_opengl2.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>

namespace {
int g_panels = 0;

// The backend's scissor box for a clip rectangle, in whole pixels from the bottom as it gives
// glScissor, is mirrored about the middle row for a frame drawn top-down: each rectangle is
// moved so that the backend's own arithmetic then gives the mirrored box.
void mirrorClipRects(ImDrawData& data) {
    const float offset = data.DisplayPos.y;
    const float scale = data.FramebufferScale.y;
    const int height = static_cast<int>(data.DisplaySize.y * scale);
    for (int list = 0; list < data.CmdListsCount; ++list)
        for (ImDrawCmd& command : data.CmdLists[list]->CmdBuffer) {
            const float top = (command.ClipRect.y - offset) * scale;
            const float bottom = (command.ClipRect.w - offset) * scale;
            if (bottom <= top)
                continue;
            const int rows = static_cast<int>(bottom - top);
            const int windowFirstRow = static_cast<int>(static_cast<float>(height) - bottom);
            command.ClipRect.y = static_cast<float>(windowFirstRow) / scale + offset;
            command.ClipRect.w = static_cast<float>(windowFirstRow + rows) / scale + offset;
        }
}

// Room right of the sliders for their labels.
constexpr float kLabelWidth = 128.0f;
constexpr float kPlotHeight = 36.0f;
// Where the help's descriptions start, right of the keys.
constexpr float kKeyColumn = 90.0f;
constexpr int kWheelUp = 3;
constexpr int kWheelDown = 4;

// Combo lists from a vector of labels.
bool presetLabel(void* pData, int index, const char** pText) {
    const auto& labels = *static_cast<const std::vector<std::string>*>(pData);
    *pText = labels[static_cast<size_t>(index)].c_str();
    return true;
}

kroPanel::Rect lastItemRect() {
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    return {min.x, min.y, max.x, max.y};
}

// Where Dear ImGui draws a float slider's handle in frame, at t (0 to 1) of its travel: a box of
// the style's least grab size, kept kGrabPadding within the frame.
kroPanel::Rect handleIn(const kroPanel::Rect& frame, float t) {
    constexpr float kGrabPadding = 2.0f;
    const float travel = frame.d_right - frame.d_left - 2.0f * kGrabPadding;
    const float size = std::min(ImGui::GetStyle().GrabMinSize, travel);
    const float centre =
        frame.d_left + kGrabPadding + 0.5f * size + std::clamp(t, 0.0f, 1.0f) * (travel - size);
    return {centre - 0.5f * size, frame.d_top + kGrabPadding, centre + 0.5f * size,
            frame.d_bottom - kGrabPadding};
}

// Where value stands on slider's travel, as Dear ImGui places its handle: evenly, or by the
// logarithm on a logarithmic slider (whose ends are both above 0 here).
float sliderFraction(const kroControlSlider& slider, float value) {
    const float low = static_cast<float>(slider.d_low);
    const float high = static_cast<float>(slider.d_high);
    if (slider.d_logarithmic)
        return value > low ? std::log(value / low) / std::log(high / low) : 0.0f;
    return (value - low) / (high - low);
}

// The pieces a message breaks into between lines: each ends after a space or a '/', so that a
// path breaks between its directories and never inside a name.
template <typename Piece>
void forEachPiece(const std::string& text, Piece piece) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of(" /", start);
        end = end == std::string::npos ? text.size() : end + 1;
        piece(text.substr(start, end - start));
        start = end;
    }
}

} // namespace

kroPanel::kroPanel(kroTableRows<kroControl> controls)
    : d_controlRows(controls), d_controlValues(controls.size()), d_valueTexts(controls.size()),
      d_grabs(controls.size()) {
    KRO_ASSERT(g_panels == 0);
    KRO_ASSERT(controls.size() <= kroPanelValues::kMaxControls);
    ++g_panels;
    IMGUI_CHECKVERSION();
    d_pContext = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // Nothing of the panel is written into the user's working directory.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    ImGui_ImplGLUT_Init();
    ImGui_ImplOpenGL2_Init();
    ImGui_ImplGLUT_ReshapeFunc(glutGet(GLUT_WINDOW_WIDTH), glutGet(GLUT_WINDOW_HEIGHT));

    for (const kroControl& control : controls)
        d_words.push_back(control.d_kind == kroControlKind::Choice ? control.d_words()
                                                                   : std::vector<std::string>());

    d_presetLabels.reserve(kroPresetCount);
    for (int i = 0; i < kroPresetCount; ++i) {
        const kroPreset& preset = kroPresets[i];
        d_presetLabels.push_back(std::to_string(i + 1) + ": " + std::to_string(preset.d_numBones) +
                                 " bones, " + std::to_string(preset.d_sides) + " sides");
    }
    d_inputHelp = kroInputHelpRows();
    // The keys named on the panel are the key table's, so that they stay what the keys do.
    const kroKeyBinding* const pFrame = kroFindKeyBinding(kroKey::special(GLUT_KEY_HOME));
    const kroKeyBinding* const pPanel = kroFindKeyBinding(kroKey::special(GLUT_KEY_F1));
    KRO_ASSERT(pFrame != nullptr && pPanel != nullptr);
    // The part after ### is the button's identity, whatever the label says.
    d_frameLabel = "frame it (" + kroKeyLabel(*pFrame) + ")###frame";
    d_narrowText = "The window is too narrow for the tentacle beside the panel: widen it, or hide "
                   "the panel (" +
                   kroKeyLabel(*pPanel) + ") to see the tentacle.";
}

kroPanel::~kroPanel() {
    ImGui_ImplOpenGL2_Shutdown();
    ImGui_ImplGLUT_Shutdown();
    ImGui::DestroyContext(d_pContext);
    --g_panels;
}

void kroPanel::setVisible(bool visible) {
    if (!visible) {
        // Whatever is released while hidden never reaches the panel; it must not come back with
        // a key or a button still held.
        ImGuiIO& io = ImGui::GetIO();
        for (bool& down : io.MouseDown)
            down = false;
        for (bool& down : io.KeysDown)
            down = false;
        io.KeyCtrl = io.KeyShift = io.KeyAlt = io.KeySuper = false;
        io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
        d_heldButtons = 0;
        d_unseenPresses = 0;
        d_delayedReleases = 0;
    }
    d_visible = visible;
}

bool kroPanel::over(int x, int y) const {
    return ImGui::GetIO().WantCaptureMouse ||
           d_area.contains(static_cast<float>(x), static_cast<float>(y));
}

bool kroPanel::keyboard(unsigned char key, int x, int y) {
    if (d_visible) {
        ImGui_ImplGLUT_KeyboardFunc(key, x, y);
        return ImGui::GetIO().WantCaptureKeyboard;
    }
    return false;
}

void kroPanel::keyboardUp(unsigned char key, int x, int y) {
    if (d_visible)
        ImGui_ImplGLUT_KeyboardUpFunc(key, x, y);
}

bool kroPanel::special(int key, int x, int y) {
    if (d_visible) {
        ImGui_ImplGLUT_SpecialFunc(key, x, y);
        return ImGui::GetIO().WantCaptureKeyboard;
    }
    return false;
}

void kroPanel::specialUp(int key, int x, int y) {
    if (d_visible)
        ImGui_ImplGLUT_SpecialUpFunc(key, x, y);
}

bool kroPanel::mouse(int button, int state, int x, int y) {
    if (!d_visible)
        return false;
    if (button == kWheelUp || button == kWheelDown) {
        // Only the press is a notch; its release is dropped with it.
        if (!over(x, y))
            return false;
        if (state == GLUT_DOWN)
            ImGui_ImplGLUT_MouseWheelFunc(0, button == kWheelUp ? 1 : -1, x, y);
        return true;
    }
    if (button < 0 || button >= 3)
        return false;
    const unsigned bit = 1u << button;
    if (state == GLUT_DOWN) {
        if (d_heldButtons == 0 && !over(x, y))
            return false;
        d_heldButtons |= bit;
        d_unseenPresses |= bit;
    } else {
        if ((d_heldButtons & bit) == 0)
            return false;
        d_heldButtons &= ~bit;
        if ((d_unseenPresses & bit) != 0) {
            d_delayedReleases |= bit;
            d_releaseX = x;
            d_releaseY = y;
            return true;
        }
    }
    // GLUT's backend tells ImGui of Ctrl, Shift and Alt only with a key; a click with Ctrl held
    // (which turns a slider into a field to type its value into) needs them with the click.
    const int modifiers = glutGetModifiers();
    ImGuiIO& io = ImGui::GetIO();
    io.KeyCtrl = (modifiers & GLUT_ACTIVE_CTRL) != 0;
    io.KeyShift = (modifiers & GLUT_ACTIVE_SHIFT) != 0;
    io.KeyAlt = (modifiers & GLUT_ACTIVE_ALT) != 0;
    ImGui_ImplGLUT_MouseFunc(button, state, x, y);
    return true;
}

bool kroPanel::motion(int x, int y) {
    if (!d_visible)
        return false;
    ImGui_ImplGLUT_MotionFunc(x, y);
    return d_heldButtons != 0;
}

void kroPanel::passiveMotion(int x, int y) {
    if (d_visible)
        ImGui_ImplGLUT_MotionFunc(x, y);
}

bool kroPanel::wheel(int wheelNumber, int direction, int x, int y) {
    if (!d_visible || !over(x, y))
        return false;
    ImGui_ImplGLUT_MouseWheelFunc(wheelNumber, direction, x, y);
    return true;
}

void kroPanel::reshape(int width, int height) {
    ImGui_ImplGLUT_ReshapeFunc(width, height);
}

const kroPanel::Rect& kroPanel::controlRect(Control control) const {
    KRO_ASSERT(control >= 0 && control < kControlCount);
    return d_controls[static_cast<size_t>(control)];
}

void kroPanel::note(const char* name) {
    d_widgets.push_back({name, lastItemRect()});
}

void kroPanel::buildExportMessage(const char* message) {
    if (message[0] == '\0')
        return;
    // Broken into lines again only when the message or the room for it changes.
    const float room = ImGui::GetContentRegionAvail().x;
    if (d_exportMessage != message || d_exportRoom != room) {
        d_exportMessage = message;
        d_exportRoom = room;
        d_exportLines.clear();
        std::string line;
        forEachPiece(d_exportMessage, [&](const std::string& piece) {
            if (!line.empty() && ImGui::CalcTextSize((line + piece).c_str()).x > room) {
                d_exportLines.push_back(line);
                line.clear();
            }
            line += piece;
        });
        d_exportLines.push_back(line);
    }
    for (const std::string& line : d_exportLines) {
        ImGui::TextUnformatted(line.c_str());
        note("export message");
    }
}

const kroPanel::Rect& kroPanel::valueTextRect(std::size_t index) const {
    KRO_ASSERT(index < d_valueTexts.size());
    return d_valueTexts[index];
}

const kroPanel::Rect& kroPanel::grabRect(std::size_t index) const {
    KRO_ASSERT(index < d_grabs.size());
    return d_grabs[index];
}

const kroPanel::Rect& kroPanel::controlValueRect(std::size_t index) const {
    KRO_ASSERT(index < d_controlValues.size());
    return d_controlValues[index];
}

void kroPanel::buildControls(kroPanelValues& values, kroPanelSection section) {
    // A value typed in (Ctrl+click) is clamped to the slider's range as well.
    const ImGuiSliderFlags clamp = ImGuiSliderFlags_AlwaysClamp;
    // Switches side by side stand in one row.
    bool afterSwitch = false;
    for (std::size_t i = 0; i < d_controlRows.size(); ++i) {
        const kroControl& control = d_controlRows[i];
        if (control.d_section != section)
            continue;
        double& value = values.d_controls[i];
        switch (control.d_kind) {
        case kroControlKind::Number: {
            // Keys can take a value beyond the slider's span; the slider then shows it at its
            // end. An angle that keeps growing while the view turns is shown within a turn.
            const kroControlSlider& slider = control.d_slider;
            float shown = static_cast<float>(value);
            if (control.d_withinTurn)
                shown = std::remainder(shown, 360.0f);
            // Dear ImGui writes the value across the middle of the slider, where the handle
            // passes over its digits: the slider's own text is hidden and the value drawn at the
            // end away from the handle. While a value is typed in (Ctrl+click), the field is
            // Dear ImGui's own. The label follows as Dear ImGui would draw it.
            ImGui::PushID(control.d_label);
            const bool typing = ImGui::TempInputIsActive(ImGui::GetID("##value"));
            if (!typing)
                ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(0, 0, 0, 0));
            if (ImGui::SliderFloat("##value", &shown, static_cast<float>(slider.d_low),
                                   static_cast<float>(slider.d_high), slider.d_format,
                                   clamp | (slider.d_logarithmic ? ImGuiSliderFlags_Logarithmic
                                                                 : ImGuiSliderFlags_None)))
                value = shown;
            if (!typing)
                ImGui::PopStyleColor();
            ImGui::PopID();
            const Rect frame = lastItemRect();
            d_controlValues[i] = frame;
            note(control.d_label);
            const Rect grab = handleIn(frame, sliderFraction(slider, shown));
            d_grabs[i] = grab;
            if (!typing) {
                char text[64];
                std::snprintf(text, sizeof(text), slider.d_format, static_cast<double>(shown));
                const ImVec2 size = ImGui::CalcTextSize(text);
                const ImGuiStyle& style = ImGui::GetStyle();
                const bool handleRight = grab.d_left + grab.d_right > frame.d_left + frame.d_right;
                const float x = handleRight ? frame.d_left + style.FramePadding.x
                                            : frame.d_right - style.FramePadding.x - size.x;
                const float y = frame.d_top + style.FramePadding.y;
                ImGui::GetWindowDrawList()->AddText(ImVec2(x, y), ImGui::GetColorU32(ImGuiCol_Text),
                                                    text);
                d_valueTexts[i] = {x, y, x + size.x, y + size.y};
            }
            ImGui::SameLine(0.0f, ImGui::GetStyle().ItemInnerSpacing.x);
            ImGui::TextUnformatted(control.d_label);
            note(control.d_label);
            afterSwitch = false;
            break;
        }
        case kroControlKind::Switch: {
            if (afterSwitch)
                ImGui::SameLine();
            bool on = value != 0.0;
            if (ImGui::Checkbox(control.d_label, &on))
                value = on ? 1.0 : 0.0;
            d_controlValues[i] = lastItemRect();
            note(control.d_label);
            afterSwitch = true;
            break;
        }
        case kroControlKind::Choice: {
            int choice = static_cast<int>(value);
            if (ImGui::Combo(control.d_label, &choice, presetLabel, &d_words[i],
                             values.d_choices[i]))
                value = choice;
            d_controlValues[i] = lastItemRect();
            note(control.d_label);
            afterSwitch = false;
            break;
        }
        }
    }
}

void kroPanel::draw(kroPanelValues& values, const kroFrameStats& stats) {
    if (!d_visible)
        return;
    // The OpenGL 2 backend restores much but not all it changes: it leaves the client arrays
    // off and pointing into its own buffers, the current colour undefined and the unpack row
    // length set. Both stacks hold at least 16 entries, and the backend pushes one more of each.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    ImGui_ImplOpenGL2_NewFrame();
    ImGui_ImplGLUT_NewFrame();
    build(values, stats);
    ImGui::Render();
    if (kroOffscreenFrame::drawsTopDown())
        mirrorClipRects(*ImGui::GetDrawData());
    ImGui_ImplOpenGL2_RenderDrawData(ImGui::GetDrawData());
    glPopClientAttrib();
    glPopAttrib();

    d_unseenPresses = 0;
    for (int button = 0; button < 3; ++button)
        if ((d_delayedReleases & (1u << button)) != 0)
            ImGui_ImplGLUT_MouseFunc(button, GLUT_UP, d_releaseX, d_releaseY);
    d_delayedReleases = 0;
}

void kroPanel::build(kroPanelValues& values, const kroFrameStats& stats) {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    d_tookWindow = kroViewLayout::panelTakesWindow(static_cast<int>(display.x), kSpace);
    // Pinned to the right edge, so it follows a resize and stays where the user looks for it.
    const float width = d_tookWindow ? display.x - 2.0f * kMargin : kWidth;
    ImGui::SetNextWindowPos(ImVec2(display.x - kMargin, kMargin), ImGuiCond_Always,
                            ImVec2(1.0f, 0.0f));
    ImGui::SetNextWindowSize(ImVec2(width, display.y - 2.0f * kMargin), ImGuiCond_Always);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize |
                                   ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings;
    d_controls.fill(Rect());
    std::fill(d_controlValues.begin(), d_controlValues.end(), Rect());
    std::fill(d_valueTexts.begin(), d_valueTexts.end(), Rect());
    std::fill(d_grabs.begin(), d_grabs.end(), Rect());
    d_widgets.clear();
    if (ImGui::Begin("Tarvik", nullptr, flags)) {
        const ImVec2 position = ImGui::GetWindowPos();
        const ImVec2 size = ImGui::GetWindowSize();
        d_area = {position.x, position.y, position.x + size.x, position.y + size.y};
        ImGui::PushItemWidth(-kLabelWidth);

        if (d_tookWindow) {
            ImGui::PushTextWrapPos(0.0f);
            ImGui::TextUnformatted(d_narrowText.c_str());
            ImGui::PopTextWrapPos();
            note("narrow window");
            ImGui::Separator();
        }

        ImGui::TextUnformatted("preset");
        note("preset label");
        ImGui::SameLine();
        ImGui::SetNextItemWidth(-FLT_MIN);
        ImGui::Combo("##preset", &values.d_preset, presetLabel, &d_presetLabels, kroPresetCount);
        note("preset");
        ImGui::Text("%d vertices, %d triangles", values.d_vertices, values.d_triangles);
        note("counts");

        // The sections the user needs most are open at first; all of them with the keys closed
        // fit a window of the demo's usual height, and what does not fit scrolls.
        const bool shapeOpen = ImGui::CollapsingHeader("Shape", ImGuiTreeNodeFlags_DefaultOpen);
        note("Shape");
        if (shapeOpen)
            buildControls(values, kroPanelSection::Shape);

        const bool viewOpen = ImGui::CollapsingHeader("View", ImGuiTreeNodeFlags_DefaultOpen);
        note("View");
        if (viewOpen) {
            buildControls(values, kroPanelSection::View);
            ImGui::SameLine();
            if (ImGui::Button(d_frameLabel.c_str()))
                values.d_frame = true;
            d_controls[kFrame] = lastItemRect();
            note("frame it");
        }

        const bool timeOpen = ImGui::CollapsingHeader("Time", ImGuiTreeNodeFlags_DefaultOpen);
        note("Time");
        if (timeOpen) {
            if (ImGui::Button(values.d_paused ? "go on" : "pause"))
                values.d_paused = !values.d_paused;
            d_controls[kPause] = lastItemRect();
            note("pause");
            ImGui::SameLine();
            if (ImGui::ArrowButton("##back", ImGuiDir_Left))
                --values.d_steps;
            d_controls[kStepBack] = lastItemRect();
            note("step back");
            ImGui::SameLine();
            if (ImGui::ArrowButton("##on", ImGuiDir_Right))
                ++values.d_steps;
            d_controls[kStepOn] = lastItemRect();
            note("step on");
            ImGui::SameLine();
            ImGui::Text("%.3f s", values.d_time);
            d_controls[kTime] = lastItemRect();
            note("time");
            // The export writes one period of the wave set below; at the row's right end, where
            // the time's digits leave room, so that the sections open at first still fit. A
            // time too long for both has the button on a line of its own.
            const char* const exportLabel = "Export glTF";
            const ImGuiStyle& style = ImGui::GetStyle();
            const float exportWidth =
                ImGui::CalcTextSize(exportLabel).x + 2.0f * style.FramePadding.x;
            const float exportX = ImGui::GetWindowContentRegionMax().x - exportWidth;
            const float timeEnd = ImGui::GetItemRectMax().x - ImGui::GetWindowPos().x;
            if (timeEnd + style.ItemSpacing.x <= exportX)
                ImGui::SameLine(exportX);
            else
                ImGui::SetCursorPosX(exportX);
            if (ImGui::Button(exportLabel))
                values.d_exportRequested = true;
            if (ImGui::IsItemHovered())
                ImGui::SetTooltip(
                    "The rig as shaped and waving; a viewer skins it by linear blend.");
            d_controls[kExport] = lastItemRect();
            note("export");
            buildControls(values, kroPanelSection::Time);
            buildExportMessage(values.d_exportMessage);
        }

        const bool skinningOpen = ImGui::CollapsingHeader("Skinning");
        d_controls[kSkinningHeader] = lastItemRect();
        note("Skinning");
        if (skinningOpen) {
            buildControls(values, kroPanelSection::Skinning);
            // The volume meter: what each method on screen keeps of the rest shape.
            for (int i = 0; i < values.d_meter.count(); ++i) {
                const kroMeterReadings::Reading& r = values.d_meter.reading(i);
                ImGui::Text("%s: volume %.2f, pinch %.2f", kroSkinMethodLabel(r.d_method),
                            r.d_keeps, r.d_pinch);
            }
        }

        // The header carries the main figure, so that it shows also while closed.
        char frameTimes[64];
        std::snprintf(frameTimes, sizeof(frameTimes), "Frame times: %.0f a second###frames",
                      stats.framesPerSecond());
        const bool timesOpen = ImGui::CollapsingHeader(frameTimes);
        d_controls[kFrameTimesHeader] = lastItemRect();
        note("Frame times");
        if (timesOpen) {
            ImGui::Text("CPU: frame %.3f ms, skinning %.3f ms", stats.lastFrameMs(),
                        stats.lastSkinningMs());
            note("CPU times");
            ImGui::PlotLines("frame ms", stats.frameHistoryMs(), kroFrameStats::kSlotCount,
                             stats.historyOffset(), nullptr, 0.0f, FLT_MAX,
                             ImVec2(0.0f, kPlotHeight));
            note("frame ms");
            ImGui::PlotLines("skinning ms", stats.skinningHistoryMs(), kroFrameStats::kSlotCount,
                             stats.historyOffset(), nullptr, 0.0f, FLT_MAX,
                             ImVec2(0.0f, kPlotHeight));
            note("skinning ms");
        }

        const bool keysOpen = ImGui::CollapsingHeader("Keys and mouse");
        d_controls[kKeysHeader] = lastItemRect();
        note("Keys and mouse");
        if (keysOpen) {
            Rect& help = d_controls[kHelp];
            help = {FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX};
            for (const kroInputHelp& row : d_inputHelp) {
                ImGui::TextUnformatted(row.d_input.c_str());
                note("key");
                ImGui::SameLine(kKeyColumn);
                // A long description wraps under its own start rather than running past the
                // panel's edge, where it would be cut.
                ImGui::PushTextWrapPos(0.0f);
                ImGui::TextUnformatted(row.d_help.c_str());
                ImGui::PopTextWrapPos();
                note("key help");
                const Rect text = lastItemRect();
                help = {std::min(help.d_left, text.d_left), std::min(help.d_top, text.d_top),
                        std::max(help.d_right, text.d_right),
                        std::max(help.d_bottom, text.d_bottom)};
            }
        }
        ImGui::PopItemWidth();
        d_scrolls = ImGui::GetScrollMaxY() > 0.0f;
    }
    ImGui::End();
}

int kroPanel::triangleCount(const kroBoneSystem& system) {
    return kroTriangleCount(system);
}
