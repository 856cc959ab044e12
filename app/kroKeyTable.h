#ifndef KRO_KEY_TABLE_H
#define KRO_KEY_TABLE_H

#include "demo/kroControl.h"
#include "math/kroTableRows.h"

#include <cstddef>
#include <string>
#include <vector>

class kroKeyTarget;

// A key as GLUT reports it: a character from the keyboard callback, or one of GLUT's special
// keys (GLUT_KEY_F1, GLUT_KEY_HOME, ...) from the special callback.
struct kroKey {
    bool d_special;
    int d_code;

    static constexpr kroKey character(unsigned char c) { return {false, c}; }
    static constexpr kroKey special(int code) { return {true, code}; }
    bool operator==(const kroKey& other) const {
        return d_special == other.d_special && d_code == other.d_code;
    }
};

// One binding of the key table: the keys that do one thing, the help's words for it, and the
// doing. A new key is one more row of kroKeyBindings (kroKeyTable.cpp), or of a control's keys
// (kroControls); the key handler, the help of --help and the panel all read it from there, so
// what they say is what the keys do.
struct kroKeyBinding {
    // Every character that does it, as GLUT reports them: both cases of a letter, a bracket and
    // its shifted twin. May be empty.
    const char* d_characters;
    // A GLUT special key that does it too, or 0 for none (GLUT's special keys start at 1).
    int d_special;
    // What it does, as the help says it: short, lower case, no full stop.
    std::string d_help;
    // A key before the first frame finds no scene; a binding that needs one then does nothing.
    bool d_needsScene;
    // Does it; key is the one pressed, one of this binding's. The scene is there when
    // d_needsScene asks for it.
    void (*d_run)(kroKeyTarget& target, const kroKey& key);
    // A control's key instead of d_run: steps the control up (+1) or down (−1) on the scene.
    const kroControl* d_pControl = nullptr;
    int d_sign = 0;

    bool holds(const kroKey& key) const;
};

// What the mouse does, for the help: the view mouse (kroViewMouse) does it, not the key table.
struct kroMouseBinding {
    const char* d_input;
    const char* d_help;
};

// Every key binding of the demo, in the order the help lists them: the preset keys, the controls'
// keys in the controls' order, then the rest; no key is in two.
kroTableRows<kroKeyBinding> kroKeyBindings();
kroTableRows<kroMouseBinding> kroMouseBindings();

// The binding that holds key; null for a key that does nothing.
const kroKeyBinding* kroFindKeyBinding(const kroKey& key);
// Runs key's binding on target. False, with nothing done, for a key that has none, and for one
// whose binding needs the scene before there is one.
bool kroPressKey(kroKeyTarget& target, const kroKey& key);

// A key's name as the help writes it: a letter in upper case, "Esc", "Space", "F1", "Home"...
std::string kroKeyName(const kroKey& key);
// A binding's keys as the help writes them: their names joined by ", ", a letter once for both
// cases, three or more digits in a row as a range ("1 to 5").
std::string kroKeyLabel(const kroKeyBinding& binding);

// One line of the help: what to press or do, and what it does.
struct kroInputHelp {
    std::string d_input;
    std::string d_help;
};
// Every key binding and then every mouse binding, in table order.
std::vector<kroInputHelp> kroInputHelpRows();

#endif
