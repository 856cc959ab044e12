#include "app/kroAlert.h"

#include "math/kroAssert.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {
void* const kFont = GLUT_BITMAP_HELVETICA_12;
void* const kIconFont = GLUT_BITMAP_HELVETICA_18;

// GLUT does not tell where a bitmap font's glyphs lie around the baseline; these are the
// Helvetica bitmaps' own (descender of 12 pt, capitals of 12 and 18 pt).
constexpr int kHelvetica12Descent = 4;
constexpr int kHelvetica12CapHeight = 9;
constexpr int kHelvetica18CapHeight = 14;

// glutMainLoopEvent does not wait for events; without a pause the modal loop would spin a core.
constexpr std::chrono::milliseconds kEventPause(10);

struct IconInfo {
    float d_red, d_green, d_blue;
    const char* d_glyph;
};

const IconInfo* iconFor(kroAlertType type) {
    static const IconInfo icons[] = {
        {0.20f, 0.40f, 0.85f, "i"}, // kroInfoAlert
        {0.90f, 0.75f, 0.15f, "?"}, // kroIdeaAlert
        {0.95f, 0.55f, 0.10f, "!"}, // kroWarningAlert
        {0.80f, 0.15f, 0.15f, "X"}, // kroStopAlert
    };
    if (type < kroInfoAlert || type > kroStopAlert)
        return nullptr;
    return &icons[type - kroInfoAlert];
}

int textWidth(void* font, const std::string& text) {
    return glutBitmapLength(font, reinterpret_cast<const unsigned char*>(text.c_str()));
}

void drawText(void* font, int x, int baseline, const std::string& text) {
    glRasterPos2i(x, baseline);
    glutBitmapString(font, reinterpret_cast<const unsigned char*>(text.c_str()));
}

void fillRect(int x, int y, int width, int height) {
    glRecti(x, y, x + width, y + height);
}

// Through the pixel centres, so that a one-pixel line lands on the rectangle's own pixels.
void outlineRect(int x, int y, int width, int height) {
    glBegin(GL_LINE_LOOP);
    glVertex2f(x + 0.5f, y + 0.5f);
    glVertex2f(x + width - 0.5f, y + 0.5f);
    glVertex2f(x + width - 0.5f, y + height - 0.5f);
    glVertex2f(x + 0.5f, y + height - 0.5f);
    glEnd();
}

kroAlertFont metricsOf(void* font, int descent, int capHeight) {
    return {[font](const std::string& text) { return textWidth(font, text); },
            glutBitmapHeight(font), descent, capHeight};
}

void ensureGlutInitialised() {
    if (glutGet(GLUT_INIT_STATE))
        return;
    int argc = 1;
    char name[] = "kroAlert";
    char* argv[] = {name, nullptr};
    glutInit(&argc, argv);
}
} // namespace

kroAlert::kroAlert(const char* title, const char* text, const char* button0Label,
                   const char* button1Label, const char* button2Label, kroButtonWidth width,
                   kroAlertType type)
    : d_title(title != nullptr ? title : ""), d_buttonWidth(width), d_type(type) {
    KRO_ASSERT(text != 0);
    KRO_ASSERT(button0Label != 0);
    KRO_ASSERT(button1Label != 0 || button2Label == 0);
    d_text = text;
    for (const char* pLabel : {button0Label, button1Label, button2Label}) {
        if (pLabel == nullptr)
            break;
        d_labels.push_back(pLabel);
    }
}

kroAlert::~kroAlert() {
    closeWindow();
}

int kroAlert::Go() {
    std::fprintf(stderr, "%s\n", d_text.c_str());
    std::fflush(stderr);
    ensureGlutInitialised();
    const int previousWindow = glutGetWindow();
    const IconInfo* pIcon = iconFor(d_type);
    d_layout = kroAlertLayout::of(d_text, d_labels, d_buttonWidth,
                                  pIcon != nullptr ? pIcon->d_glyph : nullptr,
                                  metricsOf(kFont, kHelvetica12Descent, kHelvetica12CapHeight),
                                  metricsOf(kIconFont, 0, kHelvetica18CapHeight));
    // Over the window the user was looking at, where one was current.
    kroAlertRect owner;
    if (previousWindow != 0)
        owner = {glutGet(GLUT_WINDOW_X), glutGet(GLUT_WINDOW_Y), glutGet(GLUT_WINDOW_WIDTH),
                 glutGet(GLUT_WINDOW_HEIGHT)};
    openWindow(d_layout, previousWindow != 0 ? &owner : nullptr);
    d_armed = -1;
    d_chosen = -1;
    while (d_chosen < 0) {
        glutMainLoopEvent();
        if (d_chosen < 0)
            std::this_thread::sleep_for(kEventPause);
    }
    closeWindow();
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, d_previousCloseAction);
    if (previousWindow != 0)
        glutSetWindow(previousWindow);
    return d_chosen;
}

void kroAlert::openWindow(const kroAlertLayout& layout, const kroAlertRect* pOwner) {
    // Window creation reads GLUT's global initial settings; the program's are put back after.
    const int displayMode = glutGet(GLUT_INIT_DISPLAY_MODE);
    const int initX = glutGet(GLUT_INIT_WINDOW_X);
    const int initY = glutGet(GLUT_INIT_WINDOW_Y);
    const int initWidth = glutGet(GLUT_INIT_WINDOW_WIDTH);
    const int initHeight = glutGet(GLUT_INIT_WINDOW_HEIGHT);

    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE);
    const kroAlertRect placed =
        layout.placedOver(pOwner, glutGet(GLUT_SCREEN_WIDTH), glutGet(GLUT_SCREEN_HEIGHT));
    glutInitWindowSize(placed.d_width, placed.d_height);
    glutInitWindowPosition(placed.d_x, placed.d_y);
    d_windowID = glutCreateWindow(d_title.empty() ? d_text.c_str() : d_title.c_str());

    glutInitDisplayMode(static_cast<unsigned int>(displayMode));
    glutInitWindowPosition(initX, initY);
    glutInitWindowSize(initWidth, initHeight);

    // Closing the alert through the window manager must answer it, not end the program.
    d_previousCloseAction = glutGet(GLUT_ACTION_ON_WINDOW_CLOSE);
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_CONTINUE_EXECUTION);
    glutDisplayFuncUcall(displayCallback, this);
    glutKeyboardFuncUcall(keyboardCallback, this);
    glutMouseFuncUcall(mouseCallback, this);
    glutCloseFuncUcall(closeCallback, this);
}

void kroAlert::closeWindow() {
    if (d_windowID == 0)
        return;
    glutSetWindow(d_windowID);
    // GLUT destroys windows in its next event round; no callback may reach this object then.
    glutCloseFuncUcall(nullptr, nullptr);
    glutDestroyWindow(d_windowID);
    d_windowID = 0;
    // The first round destroys the window; the second begins by sending that to the server, so
    // the window is really gone, also for other clients, when Go returns.
    glutMainLoopEvent();
    glutMainLoopEvent();
}

void kroAlert::draw() const {
    const int width = glutGet(GLUT_WINDOW_WIDTH);
    const int height = glutGet(GLUT_WINDOW_HEIGHT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, width, height, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0.86f, 0.86f, 0.86f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);

    drawIcon();
    glColor3f(0.0f, 0.0f, 0.0f);
    drawText(kFont, d_layout.d_textX, d_layout.d_textBaseline, d_text);
    for (int i = 0; i < countButtons(); ++i)
        drawButton(i);
    glutSwapBuffers();
}

void kroAlert::drawIcon() const {
    const IconInfo* pIcon = iconFor(d_type);
    if (pIcon == nullptr)
        return;
    const kroAlertRect& icon = d_layout.d_icon;
    glColor3f(pIcon->d_red, pIcon->d_green, pIcon->d_blue);
    fillRect(icon.d_x, icon.d_y, icon.d_width, icon.d_height);
    glColor3f(1.0f, 1.0f, 1.0f);
    drawText(kIconFont, d_layout.d_glyphX, d_layout.d_glyphBaseline, pIcon->d_glyph);
}

void kroAlert::drawButton(int index) const {
    const kroAlertLayout::Button& button = d_layout.d_buttons[static_cast<size_t>(index)];
    const kroAlertRect& frame = button.d_frame;
    const float shade = index == d_armed ? 0.70f : 0.95f;
    glColor3f(shade, shade, shade);
    fillRect(frame.d_x, frame.d_y, frame.d_width, frame.d_height);
    glColor3f(0.25f, 0.25f, 0.25f);
    outlineRect(frame.d_x, frame.d_y, frame.d_width, frame.d_height);
    if (index == defaultButton())
        outlineRect(frame.d_x + 1, frame.d_y + 1, frame.d_width - 2, frame.d_height - 2);
    glColor3f(0.0f, 0.0f, 0.0f);
    drawText(kFont, button.d_labelX, button.d_labelBaseline, d_labels[static_cast<size_t>(index)]);
}

void kroAlert::displayCallback(void* pAlert) {
    static_cast<const kroAlert*>(pAlert)->draw();
}

void kroAlert::keyboardCallback(unsigned char key, int, int, void* pAlert) {
    kroAlert& alert = *static_cast<kroAlert*>(pAlert);
    switch (key) {
    case '\r':
    case '\n':
    case ' ':
        alert.d_chosen = alert.defaultButton();
        break;
    case 27:
        alert.d_chosen = 0;
        break;
    default:
        break;
    }
}

void kroAlert::mouseCallback(int button, int state, int x, int y, void* pAlert) {
    kroAlert& alert = *static_cast<kroAlert*>(pAlert);
    if (button != GLUT_LEFT_BUTTON)
        return;
    const int under = alert.d_layout.buttonAt(x, y);
    if (state == GLUT_DOWN) {
        alert.d_armed = under;
    } else {
        // Released elsewhere than where it went down: nothing is chosen, as with any push button.
        if (under >= 0 && under == alert.d_armed)
            alert.d_chosen = under;
        alert.d_armed = -1;
    }
    glutPostRedisplay();
}

void kroAlert::closeCallback(void* pAlert) {
    kroAlert& alert = *static_cast<kroAlert*>(pAlert);
    // GLUT destroys the window itself after this call.
    alert.d_windowID = 0;
    if (alert.d_chosen < 0)
        alert.d_chosen = 0;
}
