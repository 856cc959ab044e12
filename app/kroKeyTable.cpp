/*
 * Builds one table of key bindings and answers from it both what a key does and how the help
 * describes it. makeBindings joins the preset keys, the rows made from the controls and the fixed
 * rows; bindingRows keeps the result until the program ends, so pointers to its rows stay valid. A
 * pressed key is looked up by kroFindKeyBinding for kroPressKey, which steps a control or calls
 * the row's function. The help reads the same rows through kroKeyLabel, which names the keys with
 * kroKeyName.
 */
#include "app/kroKeyTable.h"

#include "app/kroKeyTarget.h"
#include "demo/kroDemoScene.h"
#include "demo/kroPreset.h"
#include "math/kroAssert.h"

#include <GL/freeglut.h>

#include <cctype>
#include <cstring>
#include <iterator>

namespace {
constexpr unsigned char kEscapeKey = 27;

// The number keys '1' to '9' choose the presets in the table's order.
static_assert(kroPresetCount >= 1 && kroPresetCount <= 9, "one number key per preset");
struct PresetKeys {
    char d_keys[kroPresetCount + 1];
};
// Builds the string at compile time from the preset count: 5 presets would give "12345", with the
// closing zero that strchr and std::string need.
constexpr PresetKeys presetKeys() {
    PresetKeys keys{};
    for (int i = 0; i < kroPresetCount; ++i)
        keys.d_keys[i] = static_cast<char>('1' + i);
    keys.d_keys[kroPresetCount] = '\0';
    return keys;
}
// The preset row keeps a pointer into this array, so it must live as long as the table; a local of
// makeBindings would not.
constexpr PresetKeys kPresetKeys = presetKeys();

// For rows that need the scene: kroPressKey turns a key away while there is none, so a null here
// means a row that uses the scene without setting d_needsScene.
kroDemoScene& sceneOf(kroKeyTarget& target) {
    kroDemoScene* const pScene = target.scene();
    KRO_ASSERT(pScene != nullptr);
    return *pScene;
}

std::vector<kroKeyBinding> makeBindings() {
    std::vector<kroKeyBinding> bindings = {
        {kPresetKeys.d_keys, 0, "show that preset", true,
         [](kroKeyTarget& target, const kroKey& key) {
             // The digit gives an index from 0: '3' selects index 2.
             sceneOf(target).selectPreset(key.d_code - '1');
         }},
    };
    for (const kroControl& control : kroControls()) {
        const kroControlKeys& keys = control.d_keys;
        // A control may have keys for one direction only, or none. A null string gets no row,
        // since holds and kroKeyLabel read d_characters without testing it.
        if (keys.d_up != nullptr)
            bindings.push_back(
                {keys.d_up, 0, kroControlKeyHelp(control, 1), true, nullptr, &control, 1});
        if (keys.d_down != nullptr)
            bindings.push_back(
                {keys.d_down, 0, kroControlKeyHelp(control, -1), true, nullptr, &control, -1});
    }
    // A row reached by a special key alone has an empty string, not null. The last two rows need
    // no scene, so they work before the first frame.
    const kroKeyBinding rest[] = {
        {"\\|", 0, "turn automatically again, from the angle reached", true,
         [](kroKeyTarget& target, const kroKey&) { sceneOf(target).resumeAutoRotate(); }},
        {" ", 0, "pause / go on: the wave and the automatic turn", true,
         [](kroKeyTarget& target, const kroKey&) { sceneOf(target).sceneClock().togglePause(); }},
        {".", 0, "one frame (1/60 s) on, paused", true,
         [](kroKeyTarget& target, const kroKey&) { sceneOf(target).sceneClock().step(1); }},
        {",", 0, "one frame (1/60 s) back, paused", true,
         [](kroKeyTarget& target, const kroKey&) { sceneOf(target).sceneClock().step(-1); }},
        {"", GLUT_KEY_HOME, "frame the tentacle, then each new preset or shape", true,
         [](kroKeyTarget& target, const kroKey&) { target.frameTentacle(); }},
        {"hH", GLUT_KEY_F1, "show / hide the panel", false,
         [](kroKeyTarget& target, const kroKey&) { target.togglePanel(); }},
        {"\x1b", 0, "quit", false, [](kroKeyTarget& target, const kroKey&) { target.quit(); }},
    };
    bindings.insert(bindings.end(), std::begin(rest), std::end(rest));
    return bindings;
}

// Made once, on first use: the controls' rows are another unit's constants.
const std::vector<kroKeyBinding>& bindingRows() {
    static const std::vector<kroKeyBinding> s_bindings = makeBindings();
    return s_bindings;
}

const kroMouseBinding kMouseBindings[] = {
    {"left drag", "turn the view (stops the automatic turn)"},
    {"wheel", "camera nearer / farther"},
};

struct SpecialName {
    int d_code;
    const char* d_name;
};
const SpecialName kSpecialNames[] = {
    {GLUT_KEY_F1, "F1"},         {GLUT_KEY_F2, "F2"},           {GLUT_KEY_F3, "F3"},
    {GLUT_KEY_F4, "F4"},         {GLUT_KEY_F5, "F5"},           {GLUT_KEY_F6, "F6"},
    {GLUT_KEY_F7, "F7"},         {GLUT_KEY_F8, "F8"},           {GLUT_KEY_F9, "F9"},
    {GLUT_KEY_F10, "F10"},       {GLUT_KEY_F11, "F11"},         {GLUT_KEY_F12, "F12"},
    {GLUT_KEY_LEFT, "Left"},     {GLUT_KEY_UP, "Up"},           {GLUT_KEY_RIGHT, "Right"},
    {GLUT_KEY_DOWN, "Down"},     {GLUT_KEY_PAGE_UP, "Page Up"}, {GLUT_KEY_PAGE_DOWN, "Page Down"},
    {GLUT_KEY_HOME, "Home"},     {GLUT_KEY_END, "End"},         {GLUT_KEY_INSERT, "Insert"},
    {GLUT_KEY_DELETE, "Delete"},
};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isLetter(char c) {
    // The cast is needed: std::isalpha is undefined for a negative char other than EOF.
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}
} // namespace

// d_special decides which field is compared, since the same number can be a character and a
// special key. A special code of 0 is refused because 0 marks a row without one. The upper bound
// keeps the cast from wrapping: 360 could otherwise become 104, 'h', and toggle the panel.
bool kroKeyBinding::holds(const kroKey& key) const {
    if (key.d_special)
        return d_special != 0 && key.d_code == d_special;
    // A character of 0 would match the string's end.
    return key.d_code > 0 && key.d_code < 256 &&
           std::strchr(d_characters, static_cast<char>(key.d_code)) != nullptr;
}

kroTableRows<kroKeyBinding> kroKeyBindings() {
    const std::vector<kroKeyBinding>& rows = bindingRows();
    return {rows.data(), rows.data() + rows.size()};
}

kroTableRows<kroMouseBinding> kroMouseBindings() {
    return {std::begin(kMouseBindings), std::end(kMouseBindings)};
}

const kroKeyBinding* kroFindKeyBinding(const kroKey& key) {
    for (const kroKeyBinding& binding : bindingRows())
        if (binding.holds(key))
            return &binding;
    return nullptr;
}

bool kroPressKey(kroKeyTarget& target, const kroKey& key) {
    const kroKeyBinding* const pBinding = kroFindKeyBinding(key);
    if (pBinding == nullptr || (pBinding->d_needsScene && target.scene() == nullptr))
        return false;
    // A control's row has a null d_run, so d_pControl must be tested first.
    if (pBinding->d_pControl != nullptr)
        kroStepControl(sceneOf(target), *pBinding->d_pControl, pBinding->d_sign);
    else
        pBinding->d_run(target, key);
    return true;
}

std::string kroKeyName(const kroKey& key) {
    if (key.d_special) {
        for (const SpecialName& special : kSpecialNames)
            if (special.d_code == key.d_code)
                return special.d_name;
        return "special key " + std::to_string(key.d_code);
    }
    switch (key.d_code) {
    case kEscapeKey:
        return "Esc";
    case ' ':
        return "Space";
    case '\t':
        return "Tab";
    case '\r':
        return "Enter";
    case '\b':
        return "Backspace";
    case 127:
        return "Delete";
    default:
        break;
    }
    // What is left is named by itself, a letter in upper case. 'h' and 'H' so get the same name,
    // which kroKeyLabel relies on to list a letter once.
    const char c = static_cast<char>(key.d_code);
    if (isLetter(c))
        return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    return std::string(1, c);
}

std::string kroKeyLabel(const kroKeyBinding& binding) {
    std::vector<std::string> names;
    const std::string characters = binding.d_characters;
    for (size_t i = 0; i < characters.size(); ++i) {
        const char c = characters[i];
        size_t run = i;
        // run moves to the last of the digits that rise by one. For "12345" it goes from 0 to 4
        // and gives "1 to 5"; for "12" the difference is only 1, so both digits are named singly.
        while (run + 1 < characters.size() && isDigit(c) &&
               characters[run + 1] == characters[run] + 1)
            ++run;
        if (run - i >= 2) {
            names.push_back(std::string(1, c) + " to " + characters[run]);
            // The loop's own increment then steps past the range's last digit.
            i = run;
            continue;
        }
        const std::string name = kroKeyName(kroKey::character(static_cast<unsigned char>(c)));
        // For "hH" the second H is dropped here, and the special key added after the loop makes
        // the label "H, F1".
        bool named = false;
        for (const std::string& earlier : names)
            named = named || earlier == name;
        if (!named)
            names.push_back(name);
    }
    if (binding.d_special != 0)
        names.push_back(kroKeyName(kroKey::special(binding.d_special)));
    std::string label;
    for (const std::string& name : names)
        label += (label.empty() ? "" : ", ") + name;
    return label;
}

std::vector<kroInputHelp> kroInputHelpRows() {
    std::vector<kroInputHelp> rows;
    for (const kroKeyBinding& binding : bindingRows())
        rows.push_back({kroKeyLabel(binding), binding.d_help});
    for (const kroMouseBinding& binding : kMouseBindings)
        rows.push_back({binding.d_input, binding.d_help});
    return rows;
}
