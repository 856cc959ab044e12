#ifndef KRO_ALERT_H
#define KRO_ALERT_H

#include "app/kroAlertLayout.h"

#include <string>
#include <vector>

// The icon shown beside an alert's text.
enum kroAlertType {
    kroEmptyAlert = 0,
    kroInfoAlert = 1,
    kroIdeaAlert = 2,
    kroWarningAlert = 3,
    kroStopAlert = 4
};

// A modal message box on freeglut: a small window of its own with a text and one to three
// buttons in a row, the last being the default. It opens centred over the window that is current
// when Go is called, or over the screen when none is. Go shows it, writes the text to standard
// error (for a user in a terminal, or on a display nobody looks at), runs GLUT's event loop until a
// button is chosen and returns the button's index. Enter and Space choose the last button,
// Escape and closing the window the first; a click chooses the button it is released on.
//
// Go initialises GLUT itself when nobody has. While it runs, the events of the program's other
// windows are served as well: their callbacks must cope with being called from inside Go.
class kroAlert {
public:
    // The labels are taken in order; a label after a missing one is a programming error. An
    // empty title names the window after the text. Nothing is shown before Go.
    kroAlert(const char* title, const char* text, const char* button0Label,
             const char* button1Label = nullptr, const char* button2Label = nullptr,
             kroButtonWidth width = kroWidthAsUsual, kroAlertType type = kroInfoAlert);
    ~kroAlert();
    kroAlert(const kroAlert&) = delete;
    kroAlert& operator=(const kroAlert&) = delete;

    // The index of the chosen button, 0 to countButtons() − 1. The window is gone when Go
    // returns, and the window that was current before is current again.
    int Go();

    int countButtons() const { return static_cast<int>(d_labels.size()); }

private:
    void openWindow(const kroAlertLayout& layout, const kroAlertRect* pOwner);
    void closeWindow();
    void draw() const;
    void drawIcon() const;
    void drawButton(int index) const;
    int defaultButton() const { return countButtons() - 1; }

    static void displayCallback(void* pAlert);
    static void keyboardCallback(unsigned char key, int x, int y, void* pAlert);
    static void mouseCallback(int button, int state, int x, int y, void* pAlert);
    static void closeCallback(void* pAlert);

    std::string d_title;
    std::string d_text;
    kroButtonWidth d_buttonWidth;
    kroAlertType d_type;
    std::vector<std::string> d_labels;

    kroAlertLayout d_layout; // from Go on
    int d_windowID = 0;
    int d_previousCloseAction = 0;
    int d_armed = -1; // the button the mouse went down on
    int d_chosen = -1;
};

#endif
