// The panel in the test program's GL context: which events it takes, what its sliders do, and
// that a frame drawn after it looks as if it had never been there.

#include "app/kroPanel.h"

#include "app/kroFrameStats.h"
#include "bones/kroTentacle.h"
#include "demo/kroControl.h"
#include "demo/kroPreset.h"
#include "tests/app/kroExtraControls.h"
#include "tests/support/kroGLTestContext.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {
// What ImGui is told the window measures: the test context is smaller than the panel, and only
// the events, not the pixels, matter where this is used.
constexpr int kDisplayWidth = 640;
// At this size the panel stands beside the view. The narrowest width that still allows this at 480
// high is 508, as the test of narrow windows checks.
constexpr int kDisplayHeight = 480;

// Every control a value of its own within its slider (a switch on and off in turn), so that a
// widget that showed or set another's value would be seen.
kroPanelValues distinctValues(kroTableRows<kroControl> controls = kroControls()) {
    // Fields not set below keep the defaults of kroPanelValues. The slider test counts on d_preset
    // being 0 among them.
    kroPanelValues values;
    values.d_vertices = kroPresets[0].vertexCount();
    for (size_t i = 0; i < controls.size(); ++i) {
        const kroControl& control = controls[i];
        // The share is above 0 and below 1, so no slider starts at an end and a drag to either end
        // is a change. With 18 controls it runs from 1/20 to 18/20.
        const double share = static_cast<double>(i + 1) / static_cast<double>(controls.size() + 2);
        switch (control.d_kind) {
        case kroControlKind::Number:
            values.d_controls[i] =
                control.d_slider.d_low + share * (control.d_slider.d_high - control.d_slider.d_low);
            break;
        case kroControlKind::Switch:
            // Odd rows are on and even rows off, so a switch mistaken for its neighbour in the
            // table shows up when the two rows are both switches.
            values.d_controls[i] = static_cast<double>(i % 2);
            break;
        case kroControlKind::Choice:
            // The second of three entries, so there is one to either side. The count has to be
            // given as well, because the list's length is part of the values and not of the
            // table's row.
            values.d_controls[i] = 1.0;
            values.d_choices[i] = 3;
            break;
        }
    }
    return values;
}

// Gives each test a panel of its own, hidden at first, with values that stand in for the scene.
// Tests send it GLUT events, draw a frame, and then read back rectangles or d_values.
class kroPanelGL : public kroGLTest {
protected:
    void SetUp() override {
        kroGLTest::SetUp();
        // The panel needs a current GL context, which the base class's SetUp has to provide first.
        d_panel = std::make_unique<kroPanel>();
        d_panel->reshape(kDisplayWidth, kDisplayHeight);
    }
    void TearDown() override {
        // Destroyed before the base class cleans up, and in any case before the next test, because
        // a second live panel trips the assertion on g_panels.
        d_panel.reset();
        kroGLTest::TearDown();
    }

    // The values go both ways: the panel shows them and its widgets write into them. Nothing here
    // applies or resets them, so a change stays until a test assigns d_values again.
    void frame() { d_panel->draw(d_values, d_stats); }
    // Drawn at once, because the rectangles the tests ask for are those of widgets that have been
    // drawn.
    void showAndDraw() {
        d_panel->setVisible(true);
        frame();
    }
    // Cut to whole pixels, as GLUT reports the pointer in integers.
    static int middle(float a, float b) { return static_cast<int>((a + b) / 2.0f); }
    // Presses the middle of slider and drags the pointer 40 pixels past its right or left end, a
    // frame after each step. The button stays down, at (endX, y).
    void holdPastEnd(const kroPanel::Rect& slider, bool toRight, int& endX, int& y) {
        // Both outputs are set before the assertion below can return early. Callers wrap the call
        // in ASSERT_NO_FATAL_FAILURE, since a failed ASSERT leaves only this function.
        y = middle(slider.d_top, slider.d_bottom);
        const int x = middle(slider.d_left, slider.d_right);
        endX =
            toRight ? static_cast<int>(slider.d_right) + 40 : static_cast<int>(slider.d_left) - 40;
        // The pointer arrives a frame before the press, so that Dear ImGui already knows which
        // widget lies under it when the button goes down.
        d_panel->passiveMotion(x, y);
        frame();
        ASSERT_TRUE(d_panel->mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, x, y));
        frame();
        // Still the panel's although the pointer has left the slider, and for the right end
        // perhaps the window too: the press decided whose drag it is.
        EXPECT_TRUE(d_panel->motion(endX, y));
        frame();
    }

    std::unique_ptr<kroPanel> d_panel;
    kroPanelValues d_values = distinctValues();
    kroFrameStats d_stats;
};

TEST_F(kroPanelGL, HiddenAtStartAndShownAndHiddenByToggle) {
    EXPECT_FALSE(d_panel->visible());
    // The second round shows that hiding leaves the panel able to be shown and drawn again.
    for (int round = 0; round < 2; ++round) {
        d_panel->toggle();
        EXPECT_TRUE(d_panel->visible());
        frame();
        d_panel->toggle();
        EXPECT_FALSE(d_panel->visible());
    }
}

// Sends keys the demo uses to a panel on which no widget is held. Each must be refused, so that
// the demo gets it.
TEST_F(kroPanelGL, LeavesTheDemosKeysToTheDemoShownOrHidden) {
    for (bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "shown" : "hidden");
        d_panel->setVisible(shown);
        frame();
        // The panel's own key is the key table's too: it shows and hides the panel from there.
        for (unsigned char key :
             {'1', '5', 'a', 'Z', 't', 'w', 'b', '[', ']', '\\', '\x1b', 'h', 'H'})
            EXPECT_FALSE(d_panel->keyboard(key, 10, 10)) << "key " << static_cast<int>(key);
        for (int key : {GLUT_KEY_F1, GLUT_KEY_F2, GLUT_KEY_LEFT, GLUT_KEY_PAGE_UP})
            EXPECT_FALSE(d_panel->special(key, 10, 10)) << "special key " << key;
        // Neither 'h' nor 'H' may have changed this. If the panel acted on its key itself, the key
        // table's own toggle would turn it back at once.
        EXPECT_EQ(d_panel->visible(), shown);
    }
}

// The events fall where the panel would stand if it were shown, 10 pixels from the right edge, and
// go through press, drag, release and wheel.
TEST_F(kroPanelGL, TakesNoMouseEventWhileHidden) {
    frame();
    const int x = kDisplayWidth - 10;
    EXPECT_FALSE(d_panel->mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, x, 100));
    EXPECT_FALSE(d_panel->motion(x - 50, 100));
    EXPECT_FALSE(d_panel->mouse(GLUT_LEFT_BUTTON, GLUT_UP, x - 50, 100));
    EXPECT_FALSE(d_panel->wheel(0, 1, x, 100));
    // GLUT can also report the wheel as buttons 3 (up) and 4 (down), so that form has to be
    // refused as well.
    EXPECT_FALSE(d_panel->mouse(3, GLUT_DOWN, x, 100));
}

TEST_F(kroPanelGL, StandsAtTheRightEdgeFullHeightAndFollowsAResize) {
    showAndDraw();
    const kroPanel::Rect area = d_panel->area();
    // The 8 pixels allowed here and below leave room for the margin between the panel and the
    // window's edge.
    EXPECT_NEAR(area.d_right, kDisplayWidth, 8.0f);
    EXPECT_NEAR(area.d_right - area.d_left, kroPanel::kWidth, 0.5f);
    EXPECT_NEAR(area.d_top, 0.0f, 8.0f);
    EXPECT_NEAR(area.d_bottom, kDisplayHeight, 8.0f);
    // A bar or the tentacle's middle is never under it.
    EXPECT_GT(area.d_left, kDisplayWidth / 2 + 10);

    // Wider but lower than before, so that both directions have to be followed. The new size shows
    // in area() once a frame is drawn.
    d_panel->reshape(1000, 300);
    frame();
    EXPECT_NEAR(d_panel->area().d_right, 1000.0f, 8.0f);
    EXPECT_NEAR(d_panel->area().d_bottom, 300.0f, 8.0f);
}

// Whoever gets the press gets the drag and the release too, wherever the pointer goes. Were they
// split, one side would see a press without its release and go on dragging.
TEST_F(kroPanelGL, AButtonPressedOverThePanelIsThePanelsUntilReleasedAndOneElsewhereTheDemos) {
    showAndDraw();
    const kroPanel::Rect area = d_panel->area();
    const int insideX = middle(area.d_left, area.d_right);
    const int insideY = static_cast<int>(area.d_bottom) - 20;
    // Well left of the panel, over the view the demo draws.
    const int outsideX = static_cast<int>(area.d_left) - 100;

    // Pressed over the panel, dragged out, released outside: all the panel's.
    EXPECT_TRUE(d_panel->mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, insideX, insideY));
    frame();
    EXPECT_TRUE(d_panel->motion(outsideX, insideY));
    frame();
    EXPECT_TRUE(d_panel->mouse(GLUT_LEFT_BUTTON, GLUT_UP, outsideX, insideY));
    // The pointer is reported outside and a frame drawn, so that the next press is judged from
    // there and not from the drag just ended.
    d_panel->passiveMotion(outsideX, insideY);
    frame();

    // Pressed outside, dragged over the panel, released there: all the demo's.
    EXPECT_FALSE(d_panel->mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, outsideX, insideY));
    frame();
    // Over the panel, yet refused, because the press went to the demo.
    EXPECT_FALSE(d_panel->motion(insideX, insideY));
    frame();
    EXPECT_FALSE(d_panel->mouse(GLUT_LEFT_BUTTON, GLUT_UP, insideX, insideY));

    // The wheel, in either of GLUT's ways of reporting it, goes where the pointer is.
    EXPECT_TRUE(d_panel->wheel(0, 1, insideX, insideY));
    // As a button, the wheel sends a press and a release. Both must be taken, or the demo would
    // get half of a turn.
    EXPECT_TRUE(d_panel->mouse(4, GLUT_DOWN, insideX, insideY));
    EXPECT_TRUE(d_panel->mouse(4, GLUT_UP, insideX, insideY));
    // Moves the pointer off the panel and draws, so that the panel no longer counts as under the
    // pointer when the wheel turns again.
    d_panel->passiveMotion(outsideX, insideY);
    frame();
    EXPECT_FALSE(d_panel->wheel(0, -1, outsideX, insideY));
    EXPECT_FALSE(d_panel->mouse(3, GLUT_DOWN, outsideX, insideY));
    EXPECT_FALSE(d_panel->mouse(3, GLUT_UP, outsideX, insideY));
}

TEST_F(kroPanelGL, HidingLetsGoOfAHeldButton) {
    showAndDraw();
    const kroPanel::Rect area = d_panel->area();
    const int x = middle(area.d_left, area.d_right);
    EXPECT_TRUE(d_panel->mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, x, 100));
    // No frame is drawn between hiding and showing, so the button has to be let go in setVisible
    // itself. Left to the next draw, the hidden moment would go unnoticed.
    d_panel->setVisible(false);
    d_panel->setVisible(true);
    frame();
    // The release after showing it again is not the panel's, and the next press elsewhere is
    // the demo's.
    EXPECT_FALSE(d_panel->mouse(GLUT_LEFT_BUTTON, GLUT_UP, 10, 100));
    EXPECT_FALSE(d_panel->mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 10, 100));
}

// Clicks in the middle of a control: pointer there, press, a frame, release, a frame.
void clickOn(kroPanel& panel, const kroPanel::Rect& rect, kroPanelValues& values,
             const kroFrameStats& stats) {
    // Needs a rectangle that has been drawn: a widget in a closed section has an empty one, and
    // the click would land at its corner.
    const int x = static_cast<int>((rect.d_left + rect.d_right) / 2.0f);
    const int y = static_cast<int>((rect.d_top + rect.d_bottom) / 2.0f);
    panel.passiveMotion(x, y);
    panel.draw(values, stats);
    // On failure this returns from clickOn alone and the calling test goes on, with the failure
    // recorded.
    ASSERT_TRUE(panel.mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, x, y));
    // Press and release fall into separate frames. Dear ImGui's buttons and checkboxes act on the
    // release, so their change reaches values in the last draw.
    panel.draw(values, stats);
    EXPECT_TRUE(panel.mouse(GLUT_LEFT_BUTTON, GLUT_UP, x, y));
    panel.draw(values, stats);
}

TEST_F(kroPanelGL, EverySliderDraggedPastItsEndsSetsItsSpanAndOnlyItsOwnValue) {
    showAndDraw();
    const kroTableRows<kroControl> controls = kroControls();
    int sliders = 0;
    for (size_t i = 0; i < controls.size(); ++i) {
        const kroControl& control = controls[i];
        // The skinning section is closed at first.
        if (control.d_kind != kroControlKind::Number ||
            control.d_section == kroPanelSection::Skinning)
            continue;
        for (bool toRight : {true, false}) {
            SCOPED_TRACE(std::string(control.d_name) + (toRight ? " right" : " left"));
            // Both directions start from the same values inside the range, so the second drag
            // cannot pass on what the first one left behind.
            d_values = distinctValues();
            const kroPanelValues before = d_values;
            frame();
            // The rectangle of the slider itself; an empty one means it was not drawn in the last
            // frame.
            const kroPanel::Rect slider = d_panel->controlValueRect(i);
            ASSERT_GT(slider.d_right, slider.d_left) << "its section is open at first";
            int end = 0;
            int y = 0;
            ASSERT_NO_FATAL_FAILURE(holdPastEnd(slider, toRight, end, y));
            const double span = toRight ? control.d_slider.d_high : control.d_slider.d_low;
            // The slider works in float, so the table's double is rounded the same way before the
            // exact comparison. A limit such as 0.1 would differ otherwise.
            EXPECT_EQ(d_values.d_controls[i], static_cast<float>(span));
            // While the slider is held, a key is the panel's.
            EXPECT_TRUE(d_panel->keyboard('a', end, y));
            // Each key sent down is sent up again, so that Dear ImGui does not take it as held in
            // the frames that follow.
            d_panel->keyboardUp('a', end, y);
            EXPECT_TRUE(d_panel->mouse(GLUT_LEFT_BUTTON, GLUT_UP, end, y));
            // The frame that sees the release lets go of the slider; the next one of the keys.
            frame();
            frame();
            EXPECT_FALSE(d_panel->keyboard('a', end, y));
            d_panel->keyboardUp('a', end, y);

            // Since every control started with a value of its own, a slider wired to the wrong
            // index shows here as a change in another row.
            for (size_t other = 0; other < controls.size(); ++other) {
                if (other != i) {
                    EXPECT_EQ(d_values.d_controls[other], before.d_controls[other])
                        << controls[other].d_name << " moved too";
                }
            }
            EXPECT_EQ(d_values.d_preset, 0);
        }
        // Counted so that the test cannot pass by skipping every row, as it would if the kinds or
        // sections in the table changed.
        ++sliders;
    }
    // The shape values, the view angle and the time's three.
    EXPECT_GE(sliders, 8);
}

TEST_F(kroPanelGL, EverySwitchClickedTurnsOverItsOwnValueOnly) {
    showAndDraw();
    // One more frame, so that the layout has settled before rectangles are read.
    frame();
    // The skinning section opened, so that its switches are drawn.
    const kroTableRows<kroControl> controls = kroControls();
    for (size_t i = 0; i < controls.size(); ++i) {
        const kroControl& control = controls[i];
        if (control.d_kind != kroControlKind::Switch)
            continue;
        SCOPED_TRACE(control.d_name);
        d_values = distinctValues();
        const kroPanelValues before = d_values;
        frame();
        kroPanel::Rect box = d_panel->controlValueRect(i);
        // An empty rectangle means that the switch's section is closed. Clicking the header opens
        // it, and it stays open for the switches after it, so the header is not clicked again for
        // those.
        if (box.d_right <= box.d_left) {
            clickOn(*d_panel, d_panel->controlRect(kroPanel::kSkinningHeader), d_values, d_stats);
            frame();
            box = d_panel->controlValueRect(i);
        }
        // Far down the open section, a switch may lie below the panel's end until it scrolls.
        const kroPanel::Rect area = d_panel->area();
        // Each turn of the wheel needs a frame to take effect, and the rectangle is read again
        // after it. The limit of 40 ends the loop if the panel does not scroll, and the click
        // below then fails instead of the test hanging.
        for (int turn = 0; turn < 40 && box.d_bottom > area.d_bottom; ++turn) {
            d_panel->wheel(0, -1, middle(area.d_left, area.d_right),
                           middle(area.d_top, area.d_bottom));
            frame();
            box = d_panel->controlValueRect(i);
        }
        ASSERT_GT(box.d_right, box.d_left);
        // The box at the widget's left, not its label.
        box.d_right = box.d_left + (box.d_bottom - box.d_top);
        // The clicked switch must go from 0 to 1 or from 1 to 0, which is 1 - before, and the
        // other controls must keep their values exactly.
        clickOn(*d_panel, box, d_values, d_stats);
        for (size_t other = 0; other < controls.size(); ++other)
            EXPECT_EQ(d_values.d_controls[other],
                      other == i ? 1.0 - before.d_controls[other] : before.d_controls[other])
                << controls[other].d_name;
    }
}

TEST_F(kroPanelGL, ControlsAddedToACopyOfTheTableAreShownInTheirSectionsAndSetByTheirWidgets) {
    const kroExtraControls extra;
    // Must come before make_unique. That call builds the new panel before the assignment drops the
    // old one, and two panels at once trip the assertion.
    d_panel.reset();
    d_panel = std::make_unique<kroPanel>(extra.rows());
    d_panel->reshape(kDisplayWidth, kDisplayHeight);
    // Made from the extended table, so that the added controls have values and the choice among
    // them has a list.
    d_values = distinctValues(extra.rows());
    showAndDraw();
    frame();
    // d_swirl, d_shading and d_mirror are indices into the extended table, the one this panel was
    // built with.
    const kroPanel::Rect twist = d_panel->controlValueRect(extra.d_swirl);
    const kroPanel::Rect speed = d_panel->controlValueRect(
        static_cast<size_t>(kroFindControl(extra.rows(), "speed") - extra.rows().begin()));
    ASSERT_GT(twist.d_right, twist.d_left);
    // In the time section, after the time's own sliders.
    EXPECT_GT(twist.d_top, speed.d_top);
    int end = 0;
    int y = 0;
    ASSERT_NO_FATAL_FAILURE(holdPastEnd(twist, true, end, y));
    // The upper end of the added slider. Float holds 360 exactly, so no cast is needed as in the
    // slider test above.
    EXPECT_EQ(d_values.d_controls[extra.d_swirl], 360.0);
    EXPECT_TRUE(d_panel->mouse(GLUT_LEFT_BUTTON, GLUT_UP, end, y));
    // Two frames after the release, as for the table's own sliders: one to let go of the slider,
    // one to let go of the keys.
    frame();
    frame();

    const kroPanel::Rect method = d_panel->controlValueRect(extra.d_shading);
    EXPECT_GT(method.d_right, method.d_left) << "the choice is drawn in the view section";
    kroPanel::Rect compare = d_panel->controlValueRect(extra.d_mirror);
    ASSERT_GT(compare.d_right, compare.d_left);
    const double before = d_values.d_controls[extra.d_mirror];
    // Narrowed to a square as high as the widget, which is the box without its label.
    compare.d_right = compare.d_left + (compare.d_bottom - compare.d_top);
    clickOn(*d_panel, compare, d_values, d_stats);
    EXPECT_EQ(d_values.d_controls[extra.d_mirror], 1.0 - before);
}

// The comparisons are strict, so rectangles that only touch do not overlap: one ending at x = 100
// and one starting at 100 are apart.
bool overlap(const kroPanel::Rect& a, const kroPanel::Rect& b) {
    return a.d_left < b.d_right && b.d_left < a.d_right && a.d_top < b.d_bottom &&
           b.d_top < a.d_bottom;
}

std::string shownRect(const kroPanel::Rect& r) {
    std::ostringstream text;
    text << "(" << r.d_left << ", " << r.d_top << ") to (" << r.d_right << ", " << r.d_bottom
         << ")";
    return text.str();
}

// The window widths a user meets: the panel taking a narrow window, beside the view in the usual
// one, and in a wide one.
constexpr int kWidths[] = {400, 640, 1280};

TEST_F(kroPanelGL, NoSlidersValueLiesUnderItsHandleWhereverTheHandleStands) {
    const kroTableRows<kroControl> controls = kroControls();
    for (const int width : kWidths) {
        // Set before drawing, so that the sliders are laid out for this width in every frame of
        // the inner loops.
        d_panel->reshape(width, kDisplayHeight);
        showAndDraw();
        for (size_t i = 0; i < controls.size(); ++i) {
            const kroControl& control = controls[i];
            if (control.d_kind != kroControlKind::Number ||
                control.d_section == kroPanelSection::Skinning)
                continue;
            const kroControlSlider& slider = control.d_slider;
            // From one end to the other, the middle included, and beyond the end a key can go.
            for (int step = 0; step <= 12; ++step) {
                d_values = distinctValues();
                // Steps 0 to 10 cover the slider and 11 and 12 go past it. A slider from 0 to 20
                // gets 0, 2 and so on to 20, then 22 and 24.
                const double value = slider.d_low + (slider.d_high - slider.d_low) * step / 10.0;
                // Written straight into the values and not dragged, because a drag could not take
                // the slider beyond its end.
                d_values.d_controls[i] = value;
                frame();
                const kroPanel::Rect frameRect = d_panel->controlValueRect(i);
                const kroPanel::Rect text = d_panel->valueTextRect(i);
                const kroPanel::Rect handle = d_panel->grabRect(i);
                SCOPED_TRACE(testing::Message()
                             << control.d_name << " at " << value << ", width " << width
                             << ": value " << shownRect(text) << ", handle " << shownRect(handle));
                // Checked first, because a value text that was not drawn would meet the conditions
                // below without showing anything.
                ASSERT_GT(text.d_right, text.d_left);
                EXPECT_FALSE(overlap(text, handle));
                EXPECT_GE(text.d_left, frameRect.d_left);
                EXPECT_LE(text.d_right, frameRect.d_right);
                // This matters most for the last two steps, where the value is out of range and
                // the handle still has to stay inside the slider.
                EXPECT_GE(handle.d_left, frameRect.d_left);
                EXPECT_LE(handle.d_right, frameRect.d_right);
            }
        }
    }
}

TEST_F(kroPanelGL, TheHandleIsWhereDearImGuiTakesItSoThatPressingOnItKeepsTheValue) {
    showAndDraw();
    const kroTableRows<kroControl> controls = kroControls();
    for (size_t i = 0; i < controls.size(); ++i) {
        const kroControl& control = controls[i];
        if (control.d_kind != kroControlKind::Number ||
            control.d_section == kroPanelSection::Skinning)
            continue;
        SCOPED_TRACE(control.d_name);
        d_values = distinctValues();
        // Kept for comparison, as pressing a slider sets it to the value at the pointer. If the
        // panel drew the handle anywhere but where Dear ImGui reckons it, the click would move the
        // value.
        const double before = d_values.d_controls[i];
        frame();
        const kroPanel::Rect handle = d_panel->grabRect(i);
        const kroPanel::Rect slider = d_panel->controlValueRect(i);
        clickOn(*d_panel, handle, d_values, d_stats);
        // A pixel of the slider's travel either way (its handle's width and padding are no
        // travel), and the rounding to the digits its format shows.
        const kroControlSlider& range = control.d_slider;
        // The pixels the handle's middle can cover, so one pixel is worth the range divided by
        // this. With a travel of 200, a slider from 0 to 50 changes by 0.25 a pixel.
        const double travel = slider.d_right - slider.d_left - 14.0;
        const std::string format = range.d_format;
        // Takes the single digit after "%.": "%.2f" gives 2 digits and a rounding of 0.005.
        // Without a precision, printf's default of 6 digits applies.
        const int digits = format[1] == '.' ? format[2] - '0' : 6;
        const double rounding = 0.5 * std::pow(10.0, -digits);
        // On a logarithmic slider a pixel is a constant factor, not a constant amount, so the
        // difference is measured between logarithms. The rounding weighs most at the low end and
        // is divided by d_low, which therefore has to be above 0.
        if (range.d_logarithmic)
            EXPECT_NEAR(std::log(d_values.d_controls[i] / before), 0.0,
                        std::log(range.d_high / range.d_low) / travel + rounding / range.d_low);
        else
            EXPECT_NEAR(d_values.d_controls[i], before,
                        (range.d_high - range.d_low) / travel + rounding);
    }
}

TEST_F(kroPanelGL, NoTwoWidgetsOverlapWithEverySectionOpenAtTheUsualWidths) {
    for (const int width : kWidths) {
        SCOPED_TRACE(testing::Message() << "width " << width);
        // The old panel goes first, as only one may exist. A new one for each width starts with
        // its sections closed, so the clicks below open them; on a panel used before they would
        // close them.
        d_panel.reset();
        d_panel = std::make_unique<kroPanel>();
        // Tall enough for every header to be clicked without scrolling.
        d_panel->reshape(width, 1000);
        d_values = distinctValues();
        // The longest time there is, and a message as long as an export's.
        d_values.d_time = 1.0e6;
        // The values take a plain character pointer. A string literal lives as long as the
        // program, so it is still there in every later frame.
        d_values.d_exportMessage =
            "wrote /home/someone/projects/a-rather-long-directory/build/app/tarvik-preset-1.glb";
        showAndDraw();
        frame();
        for (const kroPanel::Control header :
             {kroPanel::kSkinningHeader, kroPanel::kFrameTimesHeader, kroPanel::kKeysHeader}) {
            // The header's rectangle is asked for anew each time, after a frame, because opening
            // one section moves those below it.
            clickOn(*d_panel, d_panel->controlRect(header), d_values, d_stats);
            frame();
        }
        const std::vector<kroPanel::Widget>& widgets = d_panel->widgets();
        // If the keys section had not opened, its widgets would be missing and the comparison
        // below would check less than it claims.
        ASSERT_GT(d_panel->controlRect(kroPanel::kHelp).d_bottom,
                  d_panel->controlRect(kroPanel::kHelp).d_top)
            << "every section open";
        const kroPanel::Rect area = d_panel->area();
        // Compares each pair once, b starting after a, and checks that no widget reaches past the
        // panel's left or right edge.
        for (size_t a = 0; a < widgets.size(); ++a) {
            const kroPanel::Rect& rect = widgets[a].d_rect;
            EXPECT_GE(rect.d_left, area.d_left) << widgets[a].d_name;
            EXPECT_LE(rect.d_right, area.d_right) << widgets[a].d_name << " " << shownRect(rect);
            for (size_t b = a + 1; b < widgets.size(); ++b)
                EXPECT_FALSE(overlap(rect, widgets[b].d_rect))
                    << widgets[a].d_name << " " << shownRect(rect) << " and " << widgets[b].d_name
                    << " " << shownRect(widgets[b].d_rect);
        }
    }
}

TEST_F(kroPanelGL, TheExportsMessageBreaksBetweenWordsAndDirectoriesNeverInsideAName) {
    const std::string message =
        "wrote /home/someone/projects/a-rather-long-directory/build/app/tarvik-preset-1.glb";
    for (const int width : kWidths) {
        SCOPED_TRACE(testing::Message() << "width " << width);
        d_panel->reshape(width, kDisplayHeight);
        // Only the pointer is handed over. The string is declared outside the loop, so it outlives
        // every frame that reads it.
        d_values.d_exportMessage = message.c_str();
        showAndDraw();
        frame();
        const std::vector<std::string>& lines = d_panel->exportMessageLines();
        // Guards the rest of the test: a single line would have no break to check.
        ASSERT_GE(lines.size(), 2u) << "a message longer than the panel is wide";
        std::string joined;
        for (size_t i = 0; i < lines.size(); ++i) {
            joined += lines[i];
            // The last line is left out because it ends with the message, not at a break. The
            // others must end in the space or slash they were broken after, as in "wrote " or a
            // path up to "build/".
            if (i + 1 < lines.size()) {
                const char last = lines[i].back();
                EXPECT_TRUE(last == '/' || last == ' ') << lines[i];
            }
        }
        // Nothing may be lost or added at a break, so the space or slash stays at the end of its
        // line.
        EXPECT_EQ(joined, message);
        // At every width tested the file's name stands whole on a line of its own.
        EXPECT_EQ(lines.back(), "tarvik-preset-1.glb");
        const kroPanel::Rect area = d_panel->area();
        for (const kroPanel::Widget& widget : d_panel->widgets())
            if (std::string(widget.d_name) == "export message") {
                EXPECT_LE(widget.d_rect.d_right, area.d_right - kroPanel::kMargin)
                    << shownRect(widget.d_rect);
            }
    }
}

// Clicks the time section's buttons and reads what each leaves in the values. Nobody consumes the
// requests here, so they add up from click to click.
TEST_F(kroPanelGL, TimeButtonsPauseStepAndFrameAndTheDefaultSectionsFitTheWindow) {
    showAndDraw();
    frame();
    EXPECT_FALSE(d_panel->scrolls()) << "the sections open at first fit 640 by 480";
    EXPECT_FALSE(d_panel->tookWindow());

    // The same button pauses and goes on, so the second click has to undo the first.
    clickOn(*d_panel, d_panel->controlRect(kroPanel::kPause), d_values, d_stats);
    EXPECT_TRUE(d_values.d_paused);
    clickOn(*d_panel, d_panel->controlRect(kroPanel::kPause), d_values, d_stats);
    EXPECT_FALSE(d_values.d_paused);
    clickOn(*d_panel, d_panel->controlRect(kroPanel::kStepOn), d_values, d_stats);
    EXPECT_EQ(d_values.d_steps, 1);
    clickOn(*d_panel, d_panel->controlRect(kroPanel::kStepBack), d_values, d_stats);
    clickOn(*d_panel, d_panel->controlRect(kroPanel::kStepBack), d_values, d_stats);
    // One step on and two back from 0 make 1 - 1 - 1 = -1. The count has a sign, and opposite
    // clicks cancel.
    EXPECT_EQ(d_values.d_steps, -1);
    EXPECT_FALSE(d_values.d_frame);
    clickOn(*d_panel, d_panel->controlRect(kroPanel::kFrame), d_values, d_stats);
    EXPECT_TRUE(d_values.d_frame);
}

TEST_F(kroPanelGL, TheKeysHelpWrapsEveryDescriptionInsideThePanelAndScrolls) {
    showAndDraw();
    frame();
    EXPECT_FALSE(d_panel->scrolls());
    const kroPanel::Rect closed = d_panel->controlRect(kroPanel::kHelp);
    // A widget that is not drawn has an empty rectangle, which is how the test tells a closed
    // section.
    EXPECT_EQ(closed.d_right, closed.d_left) << "closed at first";

    clickOn(*d_panel, d_panel->controlRect(kroPanel::kKeysHeader), d_values, d_stats);
    // A further frame, since Dear ImGui learns the height of the contents while drawing them and
    // can offer to scroll only in the next one.
    frame();
    const kroPanel::Rect help = d_panel->controlRect(kroPanel::kHelp);
    const kroPanel::Rect area = d_panel->area();
    ASSERT_GT(help.d_bottom, help.d_top) << "the section opened";
    // Space's description is longer than the room right of the keys: cut at the panel's edge,
    // it hid how the wave and the turn stop together.
    EXPECT_LE(help.d_right, area.d_right);
    EXPECT_GT(help.d_left, area.d_left);
    EXPECT_TRUE(d_panel->scrolls());
}

TEST_F(kroPanelGL, InAWindowTooNarrowForTheViewBesideItThePanelTakesTheWindow) {
    struct Case {
        int d_width;
        int d_height;
        bool d_takes;
        bool d_scrolls; // what does not fit scrolls inside the panel
    };
    // The widths 507 and 508 are the two sides of the limit: one pixel less and the panel takes
    // the window. The first case is a window that is small both ways.
    const Case cases[] = {{300, 200, true, true}, {507, 480, true, true}, {508, 480, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.d_width) + " by " + std::to_string(c.d_height));
        d_panel->reshape(c.d_width, c.d_height);
        showAndDraw();
        // Dear ImGui knows how far the panel scrolls from the frame before.
        frame();
        EXPECT_EQ(d_panel->tookWindow(), c.d_takes);
        const kroPanel::Rect area = d_panel->area();
        // The right edge is the same in both layouts and only the left one moves: to the window's
        // margin, or to kSpace - kMargin from the right. Beside the view the panel is thus kSpace
        // - 2 * kMargin wide.
        EXPECT_NEAR(area.d_right, c.d_width - kroPanel::kMargin, 0.5f);
        EXPECT_NEAR(
            area.d_left,
            c.d_takes ? kroPanel::kMargin : c.d_width - kroPanel::kSpace + kroPanel::kMargin, 0.5f);
        EXPECT_NEAR(area.d_bottom, c.d_height - kroPanel::kMargin, 0.5f);
        EXPECT_EQ(d_panel->scrolls(), c.d_scrolls);
    }
}

// Not built on the kroPanelGL fixture, whose own panel would already make the first one here trip
// the assertion. The name ends in DeathTest, which makes gtest run it before the other tests.
TEST(kroPanelDeathTest, ASecondPanelAControlOutsideTheTableAndTooManyControlsAssert) {
    // In this style gtest starts the test program anew for each death and does not just fork,
    // which matters where a graphics library may have started threads. The statement therefore
    // makes its own GL context.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            kroGLTestContext::ensure();
            const kroPanel first;
            const kroPanel second;
        },
        "g_panels == 0");
    // The table's size is the first index past its end, so this is the smallest one that has to be
    // refused.
    EXPECT_DEATH(
        {
            kroGLTestContext::ensure();
            const kroPanel panel;
            panel.controlValueRect(kroControls().size());
        },
        "index < d_controlValues.size\\(\\)");
    // One control more than the values have room for. Copies of one row will do, since only their
    // number is checked.
    const std::vector<kroControl> many(kroPanelValues::kMaxControls + 1, kroControls()[0]);
    EXPECT_DEATH(
        {
            kroGLTestContext::ensure();
            const kroPanel panel({many.data(), many.data() + many.size()});
        },
        "controls.size\\(\\) <= kroPanelValues::kMaxControls");
}

// Needs no panel, as triangleCount is called on the class and given the tentacle to count.
TEST(kroPanel, CountsTheTrianglesOfEveryPreset) {
    for (int i = 0; i < kroPresetCount; ++i) {
        const kroPreset& preset = kroPresets[i];
        SCOPED_TRACE(i + 1);
        // Every pair of neighbouring rings is a strip of two triangles a side; the cap's fan
        // closes the last ring with one a side.
        const int rings = preset.d_numBones * preset.d_ringsPerBone + preset.d_tipRings;
        // With 2 bones of 3 rings each, 2 tip rings and 8 sides there are 8 rings, so 7 strips of
        // 16 triangles and a cap of 8: 120 in all.
        const int expected = (rings - 1) * 2 * preset.d_sides + preset.d_sides;
        EXPECT_EQ(kroPanel::triangleCount(*preset.build(nullptr)), expected);
    }
}

// GL state a frame of the demo sets or relies on, named for the message.
using StateList = std::vector<std::pair<std::string, std::vector<double>>>;

// Reads the state into a list of names and numbers in a fixed order, so that two lists can be
// compared entry by entry. Everything becomes double, which holds GL's integers and floats
// exactly.
StateList glState() {
    StateList state;
    const auto integers = [&state](const char* name, GLenum which, int count) {
        // Sixteen, because GL writes as many numbers as the state has, whatever count says, and a
        // matrix is the largest asked for here. count only picks how many are kept.
        GLint values[16] = {};
        glGetIntegerv(which, values);
        state.emplace_back(name, std::vector<double>(values, values + count));
    };
    const auto floats = [&state](const char* name, GLenum which, int count) {
        GLfloat values[16] = {};
        glGetFloatv(which, values);
        state.emplace_back(name, std::vector<double>(values, values + count));
    };
    const auto enabled = [&state](const char* name, GLenum which) {
        state.emplace_back(name, std::vector<double>{static_cast<double>(glIsEnabled(which))});
    };
    const auto pointer = [&state](const char* name, GLenum which) {
        GLvoid* value = nullptr;
        glGetPointerv(which, &value);
        state.emplace_back(name, std::vector<double>{
                                     static_cast<double>(reinterpret_cast<std::uintptr_t>(value))});
    };
    integers("matrix mode", GL_MATRIX_MODE, 1);
    floats("model-view", GL_MODELVIEW_MATRIX, 16);
    floats("projection", GL_PROJECTION_MATRIX, 16);
    floats("texture matrix", GL_TEXTURE_MATRIX, 16);
    // The stack depths show a push without its pop, which the matrices and flags alone might not.
    integers("model-view depth", GL_MODELVIEW_STACK_DEPTH, 1);
    integers("projection depth", GL_PROJECTION_STACK_DEPTH, 1);
    integers("attribute depth", GL_ATTRIB_STACK_DEPTH, 1);
    integers("client attribute depth", GL_CLIENT_ATTRIB_STACK_DEPTH, 1);
    integers("viewport", GL_VIEWPORT, 4);
    integers("scissor box", GL_SCISSOR_BOX, 4);
    integers("polygon mode", GL_POLYGON_MODE, 2);
    integers("texture binding", GL_TEXTURE_BINDING_2D, 1);
    integers("shade model", GL_SHADE_MODEL, 1);
    integers("blend source", GL_BLEND_SRC, 1);
    integers("blend destination", GL_BLEND_DST, 1);
    integers("cull face", GL_CULL_FACE_MODE, 1);
    integers("front face", GL_FRONT_FACE, 1);
    integers("depth function", GL_DEPTH_FUNC, 1);
    integers("depth mask", GL_DEPTH_WRITEMASK, 1);
    integers("colour mask", GL_COLOR_WRITEMASK, 4);
    integers("unpack row length", GL_UNPACK_ROW_LENGTH, 1);
    integers("unpack alignment", GL_UNPACK_ALIGNMENT, 1);
    floats("current colour", GL_CURRENT_COLOR, 4);
    floats("clear colour", GL_COLOR_CLEAR_VALUE, 4);
    for (const auto& capability :
         {std::make_pair("blend", GL_BLEND), std::make_pair("cull", GL_CULL_FACE),
          std::make_pair("depth test", GL_DEPTH_TEST), std::make_pair("lighting", GL_LIGHTING),
          std::make_pair("light 0", GL_LIGHT0),
          std::make_pair("colour material", GL_COLOR_MATERIAL),
          std::make_pair("scissor", GL_SCISSOR_TEST), std::make_pair("texture 2D", GL_TEXTURE_2D),
          std::make_pair("stencil", GL_STENCIL_TEST), std::make_pair("alpha test", GL_ALPHA_TEST),
          std::make_pair("vertex array", GL_VERTEX_ARRAY),
          std::make_pair("normal array", GL_NORMAL_ARRAY),
          std::make_pair("colour array", GL_COLOR_ARRAY),
          std::make_pair("texture coordinate array", GL_TEXTURE_COORD_ARRAY)})
        enabled(capability.first, capability.second);
    pointer("vertex pointer", GL_VERTEX_ARRAY_POINTER);
    pointer("colour pointer", GL_COLOR_ARRAY_POINTER);
    pointer("texture coordinate pointer", GL_TEXTURE_COORD_ARRAY_POINTER);
    // The texture environment is not among the values glGet returns and has a query of its own.
    GLint envMode = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &envMode);
    state.emplace_back("texture environment", std::vector<double>{static_cast<double>(envMode)});
    return state;
}

void expectSameState(const StateList& before, const StateList& after) {
    // Has to stop here on a difference, because the loop indexes both lists by the same i.
    ASSERT_EQ(before.size(), after.size());
    for (size_t i = 0; i < before.size(); ++i) {
        std::ostringstream values;
        for (double value : after[i].second)
            values << value << " ";
        // Compared exactly, without a tolerance: state that is saved and put back goes through no
        // arithmetic.
        EXPECT_EQ(before[i].second, after[i].second)
            << before[i].first << " is now " << values.str();
    }
}

TEST_F(kroPanelGL, LeavesEveryPieceOfGLStateAsItFoundIt) {
    // The real size of the test context, not the larger one the fixture claims, as here the
    // drawing itself matters.
    d_panel->reshape(kroGLTestContext::kWidth, kroGLTestContext::kHeight);
    // Unlike the defaults in every way the backend touches, and the way a demo frame ends.
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Only its address counts, as a vertex pointer to be found again afterwards. The test itself
    // draws nothing from it.
    const GLfloat vertices[6] = {};
    glVertexPointer(2, GL_FLOAT, 0, vertices);
    glEnableClientState(GL_VERTEX_ARRAY);
    // Front and back differ, so putting one mode back for both sides would be noticed.
    glPolygonMode(GL_FRONT, GL_LINE);
    glPolygonMode(GL_BACK, GL_POINT);
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_SCISSOR_TEST);
    glScissor(3, 4, 50, 60);
    glViewport(1, 2, 200, 100);
    glShadeModel(GL_FLAT);
    glBlendFunc(GL_ONE, GL_ONE);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    // A row length left over from the demo applies to any texture upload, so it must neither
    // disturb the making of the font texture nor be lost through it.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 7);
    glColor4f(0.25f, 0.5f, 0.75f, 1.0f);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, 10.0, 0.0, 10.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glTranslatef(1.0f, 2.0f, 3.0f);
    // Taken after the last change and before the panel's first visible frame, so it holds exactly
    // what the panel finds.
    const StateList before = glState();

    // The first frame also makes the font texture.
    d_panel->setVisible(true);
    // Three frames: the first has set-up work the others lack, and state that leaks a little each
    // time, such as a stack's depth, would grow.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        frame();
        expectSameState(before, glState());
    }

    // From here on the test undoes what it set, as later tests may draw in the same context.
    glDisableClientState(GL_VERTEX_ARRAY);
    // Deleting the bound texture also binds texture 0 again, so no separate call is needed for
    // that.
    glDeleteTextures(1, &texture);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, kroGLTestContext::kWidth, kroGLTestContext::kHeight);
    glShadeModel(GL_SMOOTH);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    // Both matrices go back to identity, ending in model-view mode.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
}
} // namespace
