#ifndef KRO_CONTROL_H
#define KRO_CONTROL_H

#include "math/kroTableRows.h"

#include <string>
#include <vector>

class kroDemoScene;

// What a control's value is: a number, a switch (0 off, 1 on), or the index of one of its words.
enum class kroControlKind { Number, Switch, Choice };

// Where the panel shows a control, in the panel's order.
enum class kroPanelSection { Shape, View, Time, Skinning };

// The slider a number is shown with: its span (a value beyond it shows at its end), its printf
// format, and whether it is spaced logarithmically.
struct kroControlSlider {
    double d_low;
    double d_high;
    const char* d_format;
    bool d_logarithmic;
};

// The keys that step a control. A number goes d_step up with d_up and down with d_down, with no
// limit but its clamp, so that a key takes it beyond its slider; a switch is turned over and a
// choice goes on to its next word with d_up. The help says "name + step unit note" for a number,
// "name on / off" for a switch, and d_help for a choice (and for any row that gives one).
struct kroControlKeys {
    const char* d_up;   // characters as kroKeyBinding holds them; null for none
    const char* d_down; // null for none
    double d_step;
    const char* d_unit; // after the step in the help: " degrees"
    const char* d_note; // after that: " (stops the automatic turn)"
    const char* d_help;
};

// The command-line option that sets a control before the first frame: a number (any finite one,
// clamped as the control clamps it), a switch without a value, or one of the choice's words.
struct kroControlOption {
    const char* d_name;  // "--base-radius"; null for none
    const char* d_value; // its value in the help: "R"
    // The help's words; for a number, the help adds its clamp, " (0 to 100)".
    const char* d_help;
};

// One value or switch of the demo's scene, read and written through the scene (and so through the
// program's globals and the tentacle's getters and setters): everything the keys, the panel, the
// bars, the command line and the help know of it. A new control is one row of kroControls() and
// the effect it has.
struct kroControl {
    const char* d_name;  // the help's words for it: "base radius"
    const char* d_label; // the panel's
    kroControlKind d_kind;
    kroPanelSection d_section;
    // What d_set clamps a number to; with d_withinTurn an angle is kept within one turn either way
    // instead, and shown within half a turn.
    double d_low;
    double d_high;
    bool d_withinTurn;
    kroControlSlider d_slider;
    // The bar shows d_get / d_barScale of its height; 0 for no bar.
    double d_barScale;
    kroControlKeys d_keys;
    kroControlOption d_option;
    // A choice's words, and how many of them the scene offers now (all when null).
    std::vector<std::string> (*d_words)();
    int (*d_choices)(const kroDemoScene& scene);
    double (*d_get)(const kroDemoScene& scene);
    // Clamps a number as stated; a switch is on for anything but 0; a choice beyond what the
    // scene offers takes its last.
    void (*d_set)(kroDemoScene& scene, double value);

    // How many words the choice offers in scene; 0 for a number or a switch.
    int choices(const kroDemoScene& scene) const;
};

// Every control of the demo, in the order of the bars, the panel's sections and the keys' help.
kroTableRows<kroControl> kroControls();
// The row called name; null for none.
const kroControl* kroFindControl(kroTableRows<kroControl> controls, const std::string& name);
// A key of the control's: up (sign +1) or down (−1) a step, a switch turned over, a choice on to
// its next word (after the last, the first) or back.
void kroStepControl(kroDemoScene& scene, const kroControl& control, int sign);
// The key help of the control's key in direction sign, as kroControlKeys describes it.
std::string kroControlKeyHelp(const kroControl& control, int sign);
// A number's value as the help writes it: "0.1", "5", "100".
std::string kroControlNumber(double value);

#endif
