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

constexpr int kMargin = 12;
constexpr int kIconSize = 32;
constexpr int kButtonHeight = 24;
constexpr int kButtonGap = 8;
constexpr int kUsualButtonWidth = 75;
constexpr int kLabelPadding = 24;
constexpr int kMinimumWidth = 200;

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

int lineCount(const std::string& text) {
    return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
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
        ButtonInfo button;
        button.d_label = pLabel;
        d_buttons.push_back(button);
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
    layOut();
    openWindow();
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

void kroAlert::layOut() {
    int widest = 0;
    for (const ButtonInfo& button : d_buttons)
        widest = std::max(widest, textWidth(kFont, button.d_label) + kLabelPadding);
    int buttonsWidth = kButtonGap * (countButtons() - 1);
    for (ButtonInfo& button : d_buttons) {
        const int fromLabel = textWidth(kFont, button.d_label) + kLabelPadding;
        switch (d_buttonWidth) {
        case kroWidthFromWidest:
            button.d_width = widest;
            break;
        case kroWidthFromLabel:
            button.d_width = fromLabel;
            break;
        default:
            button.d_width = std::max(kUsualButtonWidth, fromLabel);
            break;
        }
        buttonsWidth += button.d_width;
    }

    const int textLeft = iconFor(d_type) != nullptr ? kMargin + kIconSize + kMargin : kMargin;
    const int textHeight = lineCount(d_text) * glutBitmapHeight(kFont);
    const int contentHeight =
        iconFor(d_type) != nullptr ? std::max(textHeight, kIconSize) : textHeight;
    d_width = std::max({kMinimumWidth, textLeft + textWidth(kFont, d_text) + kMargin,
                        kMargin + buttonsWidth + kMargin});
    d_buttonTop = kMargin + contentHeight + kMargin;
    d_height = d_buttonTop + kButtonHeight + kMargin;

    // Right-aligned, as the default button is the last one.
    int x = d_width - kMargin - buttonsWidth;
    for (ButtonInfo& button : d_buttons) {
        button.d_x = x;
        x += button.d_width + kButtonGap;
    }
}

void kroAlert::openWindow() {
    // Window creation reads GLUT's global initial settings; the program's are put back after.
    const int displayMode = glutGet(GLUT_INIT_DISPLAY_MODE);
    const int initX = glutGet(GLUT_INIT_WINDOW_X);
    const int initY = glutGet(GLUT_INIT_WINDOW_Y);
    const int initWidth = glutGet(GLUT_INIT_WINDOW_WIDTH);
    const int initHeight = glutGet(GLUT_INIT_WINDOW_HEIGHT);

    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE);
    glutInitWindowSize(d_width, d_height);
    glutInitWindowPosition(std::max(0, (glutGet(GLUT_SCREEN_WIDTH) - d_width) / 2),
                           std::max(0, (glutGet(GLUT_SCREEN_HEIGHT) - d_height) / 3));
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
    const int textLeft = iconFor(d_type) != nullptr ? kMargin + kIconSize + kMargin : kMargin;
    glColor3f(0.0f, 0.0f, 0.0f);
    drawText(kFont, textLeft, kMargin + glutBitmapHeight(kFont) - 4, d_text);
    for (int i = 0; i < countButtons(); ++i)
        drawButton(i);
    glutSwapBuffers();
}

void kroAlert::drawIcon() const {
    const IconInfo* pIcon = iconFor(d_type);
    if (pIcon == nullptr)
        return;
    glColor3f(pIcon->d_red, pIcon->d_green, pIcon->d_blue);
    fillRect(kMargin, kMargin, kIconSize, kIconSize);
    glColor3f(1.0f, 1.0f, 1.0f);
    const int glyphWidth = textWidth(kIconFont, pIcon->d_glyph);
    drawText(kIconFont, kMargin + (kIconSize - glyphWidth) / 2, kMargin + kIconSize - 9,
             pIcon->d_glyph);
}

void kroAlert::drawButton(int index) const {
    const ButtonInfo& button = d_buttons[static_cast<size_t>(index)];
    const float shade = index == d_armed ? 0.70f : 0.95f;
    glColor3f(shade, shade, shade);
    fillRect(button.d_x, d_buttonTop, button.d_width, kButtonHeight);
    glColor3f(0.25f, 0.25f, 0.25f);
    outlineRect(button.d_x, d_buttonTop, button.d_width, kButtonHeight);
    if (index == defaultButton())
        outlineRect(button.d_x + 1, d_buttonTop + 1, button.d_width - 2, kButtonHeight - 2);
    glColor3f(0.0f, 0.0f, 0.0f);
    const int labelWidth = textWidth(kFont, button.d_label);
    drawText(kFont, button.d_x + (button.d_width - labelWidth) / 2,
             d_buttonTop + (kButtonHeight + 9) / 2, button.d_label);
}

int kroAlert::buttonAt(int x, int y) const {
    if (y < d_buttonTop || y >= d_buttonTop + kButtonHeight)
        return -1;
    for (int i = 0; i < countButtons(); ++i) {
        const ButtonInfo& button = d_buttons[static_cast<size_t>(i)];
        if (x >= button.d_x && x < button.d_x + button.d_width)
            return i;
    }
    return -1;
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
    const int under = alert.buttonAt(x, y);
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
