/*
 * Ties the adjustable values of the demo scene to constant table rows, and gives the helpers that
 * find a row, step its value and word its key help. Whatever its kind, a value travels as a
 * double: a row's d_get reads it from the scene, kroStepControl works out the next one, and d_set
 * hands it back to the scene, which applies its own limits. No value is stored here, so a row
 * reads what the scene holds at that moment, however it was last changed. Rows that go through the
 * shown preset follow it, and so the number of weight choices can change when another preset is
 * chosen.
 */
#include "demo/kroControl.h"

#include "bones/kroBoneSystem.h"
#include "demo/kroDemoScene.h"
#include "demo/kroPreset.h"
#include "math/kroAssert.h"
#include "scene/kroSceneClock.h"

#include <cstdio>
#include <iterator>

namespace {
// A choice's index from a value of any size (NaN and below 0 count as 0); the scene takes one
// beyond its words as its last.
int choiceIndex(double value) {
    // Converting a double that int can't hold is undefined, so the value is capped first. The cap
    // only has to fit an int and lie far beyond any list of words: 1e300 and infinity both become
    // 1048576, which the scene then takes as its last choice.
    constexpr double kFar = 1 << 20;
    // The comparison is false for NaN, which therefore lands on 0 along with the negatives. The
    // cast drops the fraction, so 2.7 gives 2.
    return value >= 0.0 ? static_cast<int>(value < kFar ? value : kFar) : 0;
}

// Words for the preset with the most bones, so that the list does not depend on the preset shown.
// The row's d_choices says how many of them count at the moment: with 4 bones shown, the first 6.
std::vector<std::string> weightWords() {
    int mostBones = 1;
    for (const kroPreset& row : kroPresets)
        mostBones = row.d_numBones > mostBones ? row.d_numBones : mostBones;
    std::vector<std::string> words = {"off", "every bone"};
    // Bones are numbered from 0 in the scene and from 1 in the words: bone 0 is "bone 1", at index
    // 2 after the two words above.
    for (int bone = 0; bone < mostBones; ++bone)
        words.push_back("bone " + std::to_string(bone + 1));
    return words;
}

// In kroSkinMethod's order, as --method spells them.
std::vector<std::string> methodWords() {
    // The method row has no d_choices, so a word added here is offered at once. Its d_set turns
    // every index from 1 up into kDualQuaternion, so the two must change together.
    return {"linear", "dual-quaternion"};
}

// The keys' steps of the shape values and the view.
constexpr double kParameterStep = 0.1;
constexpr double kLengthStep = 1.0;
constexpr double kViewAngleStep = 5.0;
// Coarse enough that a few presses reach the candy wrapper.
constexpr double kTwistStep = 10.0;
// The bars show what the sliders span: a tenth of the largest base radius and length.
constexpr double kBaseRadiusBar = 10.0;
// A number of its own, not computed from kMaxLength as the slider's end is, so a new limit has to
// be carried over here by hand.
constexpr double kLengthBar = 100.0;

// The weight view's choices count up from kWeightsOff.
constexpr int kFirstWeightView = kroBoneSystem::kWeightsOff;
// The weights row converts between view and index by one subtraction, which works only while the
// views have no gap: off is -2 and becomes index 0, every bone is -1 and becomes 1, bone 0 becomes
// 2.
static_assert(kroBoneSystem::kWeightsOff + 1 == kroBoneSystem::kWeightsOfAllBones &&
                  kroBoneSystem::kWeightsOfAllBones + 1 == 0,
              "the weight views count up from off to bone 0");

// The unit and note are empty strings and not null because kroControlKeyHelp appends them to a
// std::string, which must not be given a null pointer.
constexpr kroControlKeys kNoKeys = {nullptr, nullptr, 0.0, "", "", nullptr};
constexpr kroControlOption kNoOption = {nullptr, nullptr, nullptr};
constexpr kroControlSlider kNoSlider = {0.0, 0.0, nullptr, false};

// Rows are filled by position, so their entries must keep the order of kroControl's fields. The
// lambdas capture nothing, which is what lets them convert to plain function pointers. Choice rows
// leave the low and high limits at 0, since their range comes from choices().
const kroControl kControls[] = {
    {"base radius",
     "base radius",
     kroControlKind::Number,
     kroPanelSection::Shape,
     0.0,
     kroDemoScene::kMaxBaseRadius,
     false,
     {0.0, kroDemoScene::kMaxBaseRadius / 10.0, "%.2f", false},
     kBaseRadiusBar,
     {"aA", "zZ", kParameterStep, "", "", nullptr},
     {"--base-radius", "R", "start with base radius R"},
     nullptr,
     nullptr,
     [](const kroDemoScene& s) { return s.shapeValue(kroBaseRadius); },
     [](kroDemoScene& s, double v) { s.setShapeValue(kroBaseRadius, v); }},
    {"length",
     "length",
     kroControlKind::Number,
     kroPanelSection::Shape,
     0.0,
     kroDemoScene::kMaxLength,
     false,
     {0.0, kroDemoScene::kMaxLength / 10.0, "%.1f", false},
     kLengthBar,
     {"sS", "xX", kLengthStep, "", "", nullptr},
     {"--length", "L", "start with length L"},
     nullptr,
     nullptr,
     [](const kroDemoScene& s) { return s.shapeValue(kroLength); },
     [](kroDemoScene& s, double v) { s.setShapeValue(kroLength, v); }},
    {"bone length ratio",
     "bone length ratio",
     kroControlKind::Number,
     kroPanelSection::Shape,
     0.0,
     1.0,
     false,
     {0.0, 1.0, "%.2f", false},
     1.0,
     {"dD", "cC", kParameterStep, "", "", nullptr},
     {"--bone-length-ratio", "K", "start with each bone K times as long as the one before"},
     nullptr,
     nullptr,
     [](const kroDemoScene& s) { return s.shapeValue(kroBoneLengthRatio); },
     [](kroDemoScene& s, double v) { s.setShapeValue(kroBoneLengthRatio, v); }},
    {"bone radius ratio",
     "bone radius ratio",
     kroControlKind::Number,
     kroPanelSection::Shape,
     0.0,
     1.0,
     false,
     {0.0, 1.0, "%.2f", false},
     1.0,
     {"fF", "vV", kParameterStep, "", "", nullptr},
     {"--bone-radius-ratio", "Q", "start with each bone Q times as wide as the one before"},
     nullptr,
     nullptr,
     [](const kroDemoScene& s) { return s.shapeValue(kroBoneRadiusRatio); },
     [](kroDemoScene& s, double v) { s.setShapeValue(kroBoneRadiusRatio, v); }},
    // The display switches belong to the user, not to a preset: choosing one carries them over.
    {"texture",
     "texture",
     kroControlKind::Switch,
     kroPanelSection::Shape,
     0.0,
     1.0,
     false,
     kNoSlider,
     0.0,
     {"tT", nullptr, 0.0, "", "", nullptr},
     kNoOption,
     nullptr,
     nullptr,
     [](const kroDemoScene& s) { return s.shown().getTextured() ? 1.0 : 0.0; },
     [](kroDemoScene& s, double v) { s.shown().setTextured(v != 0.0); }},
    {"wire frame",
     "wire frame",
     kroControlKind::Switch,
     kroPanelSection::Shape,
     0.0,
     1.0,
     false,
     kNoSlider,
     0.0,
     {"wW", nullptr, 0.0, "", "", nullptr},
     kNoOption,
     nullptr,
     nullptr,
     [](const kroDemoScene& s) { return s.shown().getShowWireframe() ? 1.0 : 0.0; },
     [](kroDemoScene& s, double v) { s.shown().setShowWireframe(v != 0.0); }},
    {"bone lines",
     "bone lines",
     kroControlKind::Switch,
     kroPanelSection::Shape,
     0.0,
     1.0,
     false,
     kNoSlider,
     0.0,
     {"bB", nullptr, 0.0, "", "", nullptr},
     kNoOption,
     nullptr,
     nullptr,
     [](const kroDemoScene& s) { return s.shown().getShowBonesAsLines() ? 1.0 : 0.0; },
     [](kroDemoScene& s, double v) { s.shown().setShowBonesAsLines(v != 0.0); }},
    // Turning by hand stops the automatic turn.
    {"view angle",
     "view angle",
     kroControlKind::Number,
     kroPanelSection::View,
     -360.0,
     360.0,
     true,
     {-180.0, 180.0, "%.1f deg", false},
     0.0,
     {"[{", "]}", kViewAngleStep, " degrees", " (stops the automatic turn)", nullptr},
     kNoOption,
     nullptr,
     nullptr,
     [](const kroDemoScene& s) { return static_cast<double>(s.viewAngle()); },
     [](kroDemoScene& s, double v) { s.setViewAngle(v); }},
    // Turned on, it goes on from the angle reached, without a jump.
    {"automatic turn", "automatic turning", kroControlKind::Switch, kroPanelSection::View, 0.0, 1.0,
     false, kNoSlider, 0.0, kNoKeys, kNoOption, nullptr, nullptr,
     [](const kroDemoScene& s) { return s.autoRotate() ? 1.0 : 0.0; },
     [](kroDemoScene& s, double v) {
         // Setting the state it already has leaves the flag and both angles untouched. Any value
         // but 0 means on, so 2 while the scene is turning also ends here.
         if ((v != 0.0) == s.autoRotate())
             return;
         // Turning on copies the shown angle into the automatic one. Turning off relies on
         // setViewAngle clearing the automatic flag; given the current angle, it changes nothing
         // else.
         if (v != 0.0)
             s.resumeAutoRotate();
         else
             s.setViewAngle(s.viewAngle());
     }},
    {"speed",
     "speed",
     kroControlKind::Number,
     kroPanelSection::Time,
     kroSceneClock::kMinSpeed,
     kroSceneClock::kMaxSpeed,
     false,
     {kroSceneClock::kMinSpeed, kroSceneClock::kMaxSpeed, "%.2fx", true},
     0.0,
     kNoKeys,
     kNoOption,
     nullptr,
     nullptr,
     [](const kroDemoScene& s) { return s.sceneClock().speed(); },
     [](kroDemoScene& s, double v) { s.sceneClock().setSpeed(v); }},
    {"wave amplitude",
     "wave amplitude",
     kroControlKind::Number,
     kroPanelSection::Time,
     0.0,
     kroDemoScene::kMaxWaveAmplitude,
     false,
     {0.0, kroDemoScene::kMaxWaveAmplitude, "%.0f deg", false},
     0.0,
     kNoKeys,
     kNoOption,
     nullptr,
     nullptr,
     [](const kroDemoScene& s) { return s.wave().d_amplitude; },
     [](kroDemoScene& s, double v) { s.setWaveAmplitude(v); }},
    // Set without a jump: the bend at the scene's time stays.
    {"wave frequency",
     "wave frequency",
     kroControlKind::Number,
     kroPanelSection::Time,
     0.0,
     kroDemoScene::kMaxWaveFrequency,
     false,
     {0.0, kroDemoScene::kMaxWaveFrequency, "%.3f /s", false},
     0.0,
     kNoKeys,
     kNoOption,
     nullptr,
     nullptr,
     [](const kroDemoScene& s) { return s.wave().d_frequency; },
     [](kroDemoScene& s, double v) { s.setWaveFrequency(v); }},
    // Off and every bone come before the bones, as the key steps through them.
    {"weights",
     "weights",
     kroControlKind::Choice,
     kroPanelSection::Skinning,
     0.0,
     0.0,
     false,
     kNoSlider,
     0.0,
     {"gG", nullptr, 0.0, "", "", "weights as colours: off, every bone, bone 1 to the last"},
     kNoOption,
     weightWords,
     [](const kroDemoScene& s) { return s.shown().countBones() - kFirstWeightView; },
     [](const kroDemoScene& s) {
         // The inverse of d_set below: bone 3 is read as index 5, and 5 is written back as bone 3.
         // An index past the last bone is cut to it by setWeightView.
         return static_cast<double>(s.shown().getWeightView() - kFirstWeightView);
     },
     [](kroDemoScene& s, double v) { s.setWeightView(choiceIndex(v) + kFirstWeightView); }},
    {"normals", "normals", kroControlKind::Switch, kroPanelSection::Skinning, 0.0, 1.0, false,
     kNoSlider, 0.0, kNoKeys, kNoOption, nullptr, nullptr,
     [](const kroDemoScene& s) { return s.shown().getShowNormals() ? 1.0 : 0.0; },
     [](kroDemoScene& s, double v) { s.shown().setShowNormals(v != 0.0); }},
    {"bone axes", "bone axes", kroControlKind::Switch, kroPanelSection::Skinning, 0.0, 1.0, false,
     kNoSlider, 0.0, kNoKeys, kNoOption, nullptr, nullptr,
     [](const kroDemoScene& s) { return s.shown().getShowBoneAxes() ? 1.0 : 0.0; },
     [](kroDemoScene& s, double v) { s.shown().setShowBoneAxes(v != 0.0); }},
    // A wave value like the amplitude, shown with the methods: the roll that shows where linear
    // blend pinches the tube. Carried over to every preset.
    {"twist",
     "twist",
     kroControlKind::Number,
     kroPanelSection::Skinning,
     0.0,
     kroDemoScene::kMaxWaveTwist,
     false,
     {0.0, kroDemoScene::kMaxWaveTwist, "%.0f deg", false},
     0.0,
     {"uU", "jJ", kTwistStep, " degrees", "", nullptr},
     {"--twist", "DEG", "start with each joint rolling with the wave by up to DEG degrees"},
     nullptr,
     nullptr,
     [](const kroDemoScene& s) { return s.wave().d_twist; },
     [](kroDemoScene& s, double v) { s.setWaveTwist(v); }},
    // Set on the shown preset and carried over to the next, like the display switches.
    {"method",
     "method",
     kroControlKind::Choice,
     kroPanelSection::Skinning,
     0.0,
     0.0,
     false,
     kNoSlider,
     0.0,
     {"mM", nullptr, 0.0, "", "", "skinning method: linear blend / dual quaternion"},
     {"--method", nullptr, "start with the skinning method named"},
     methodWords,
     nullptr,
     [](const kroDemoScene& s) { return static_cast<double>(s.skinMethod()); },
     [](kroDemoScene& s, double v) {
         // Testing for 1 or more, not for exactly 1, makes an index beyond the words take the last
         // one, as d_set promises. Negative values and NaN arrive as 0 and choose linear blend.
         s.setSkinMethod(choiceIndex(v) >= 1 ? kroSkinMethod::kDualQuaternion
                                             : kroSkinMethod::kLinearBlend);
     }},
    // Both methods at once, whatever the method set.
    {"compare",
     "compare side by side",
     kroControlKind::Switch,
     kroPanelSection::Skinning,
     0.0,
     1.0,
     false,
     kNoSlider,
     0.0,
     {"kK", nullptr, 0.0, "", "", "compare view: linear blend and dual quaternion side by side"},
     {"--compare", nullptr, "start with linear blend and dual quaternion side by side"},
     nullptr,
     nullptr,
     [](const kroDemoScene& s) { return s.compare() ? 1.0 : 0.0; },
     [](kroDemoScene& s, double v) { s.setCompare(v != 0.0); }},
};
} // namespace

int kroControl::choices(const kroDemoScene& scene) const {
    if (d_kind != kroControlKind::Choice)
        return 0;
    // A choice row without d_choices must have d_words, which is called here without a check and
    // builds the whole list just to count it.
    return d_choices != nullptr ? d_choices(scene) : static_cast<int>(d_words().size());
}

kroTableRows<kroControl> kroControls() {
    // The table lives as long as the program, so pointers to its rows may be kept.
    return {std::begin(kControls), std::end(kControls)};
}

// Compares the whole text, case included, with d_name and not with the label: "automatic turn"
// finds its row, "automatic turning" does not. The result points into the caller's rows, and the
// first match wins.
const kroControl* kroFindControl(kroTableRows<kroControl> controls, const std::string& name) {
    for (const kroControl& control : controls)
        if (name == control.d_name)
            return &control;
    return nullptr;
}

// Does no clamping of its own; the limits are left to the row's d_set. With twist at 0, a step
// down passes -10, which the scene clamps to 0. With the view angle at 358, a step up passes 363,
// which it wraps to 3.
void kroStepControl(kroDemoScene& scene, const kroControl& control, int sign) {
    KRO_ASSERT(sign == 1 || sign == -1);
    const double value = control.d_get(scene);
    switch (control.d_kind) {
    case kroControlKind::Number:
        // In double from the value as stored, so that a float's step is no coarser than 0.1.
        control.d_set(scene, value + sign * control.d_keys.d_step);
        return;
    case kroControlKind::Switch:
        // The sign plays no part, since a switch has only one other state.
        control.d_set(scene, value != 0.0 ? 0.0 : 1.0);
        return;
    case kroControlKind::Choice: {
        // Asked anew at each step, because the weight choices depend on the bones of the preset
        // shown. It must be at least 1 for the remainder below.
        const int count = control.choices(scene);
        // Adding count keeps the left side from going negative, as % would keep the minus sign.
        // With 6 choices, a step back from 0 gives (0 - 1 + 6) % 6 = 5, and a step on from 5 gives
        // 12 % 6 = 0.
        const int next = (choiceIndex(value) + sign + count) % count;
        control.d_set(scene, next);
        return;
    }
    }
}

std::string kroControlNumber(double value) {
    char text[32];
    // %g keeps six significant digits and drops trailing zeros, so 5.0 is written "5". Its output
    // stays well within the 32 characters, even with a sign and an exponent.
    std::snprintf(text, sizeof(text), "%g", value);
    return text;
}

std::string kroControlKeyHelp(const kroControl& control, int sign) {
    const kroControlKeys& keys = control.d_keys;
    // Comes before the test of the kind, so a switch can replace the usual "on / off" wording, as
    // the compare row does.
    if (keys.d_help != nullptr)
        return keys.d_help;
    // A choice without d_help would be worded as a switch here, so choice rows with keys have to
    // give one.
    if (control.d_kind != kroControlKind::Number)
        return std::string(control.d_name) + " on / off";
    // The view angle's up key reads "view angle + 5 degrees (stops the automatic turn)". Unit and
    // note bring their own leading space, so an empty one leaves no gap.
    return std::string(control.d_name) + (sign > 0 ? " + " : " - ") +
           kroControlNumber(keys.d_step) + keys.d_unit + keys.d_note;
}
