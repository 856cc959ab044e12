// The key table: every binding pressed on a scene of the test's own, the keys no two bindings
// share, and the names the help gives them.

#include "app/kroKeyTable.h"

#include "app/kroKeyTarget.h"
#include "demo/kroDemoScene.h"
#include "demo/kroPreset.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {
// A scene without a texture and counts of what the keys asked beyond it.
class TestTarget : public kroKeyTarget {
public:
    explicit TestTarget(bool withScene) : d_withScene(withScene) {}
    // d_scene exists either way; without the flag the keys are told that there is none, as before
    // the demo has made its scene.
    kroDemoScene* scene() override { return d_withScene ? &d_scene : nullptr; }
    void togglePanel() override { ++d_panelToggles; }
    void quit() override { ++d_quits; }
    void frameTentacle() override { ++d_framings; }

    kroDemoScene d_scene{nullptr};
    bool d_withScene;
    int d_panelToggles = 0;
    int d_quits = 0;
    int d_framings = 0;
};

// Everything a key can change, to compare before and after.
struct Observed {
    // The members up to d_quits are filled by position in observe, so their order must match the
    // list there. The later ones have defaults and are set by name.
    int d_shown;
    double d_shape[kroShapeValueCount];
    bool d_textured, d_wireframe, d_boneLines, d_autoRotate;
    float d_viewAngle, d_autoViewAngle;
    int d_panelToggles, d_quits;
    // The time a frame would show next (a step shows from the next frame on), the clock, the
    // weight view and what was asked beyond the scene.
    double d_nextTime = 0.0;
    bool d_paused = false;
    int d_weightView = 0;
    int d_framings = 0;
    // The twist, the method and the compare view.
    double d_twist = 0.0;
    kroSkinMethod d_method = kroSkinMethod::kLinearBlend;
    bool d_compare = false;

    // A member missing here is not compared, so a key that changes only that member would seem to
    // do nothing. The shape values are listed one by one because make_tuple would turn the array
    // into a pointer, and two snapshots would then compare addresses.
    auto tied() const {
        return std::make_tuple(d_shown, d_shape[0], d_shape[1], d_shape[2], d_shape[3], d_textured,
                               d_wireframe, d_boneLines, d_autoRotate, d_viewAngle, d_autoViewAngle,
                               d_panelToggles, d_quits, d_nextTime, d_paused, d_weightView,
                               d_framings, d_twist, d_method, d_compare);
    }
    bool operator==(const Observed& other) const { return tied() == other.tied(); }
};

// Reads d_scene directly and not through scene(), so it does not depend on d_withScene.
Observed observe(TestTarget& target) {
    const kroDemoScene& scene = target.d_scene;
    const kroTentacle& shown = scene.shown();
    Observed observed{scene.shownIndex(),          {},
                      shown.getTextured(),         shown.getShowWireframe(),
                      shown.getShowBonesAsLines(), scene.autoRotate(),
                      scene.viewAngle(),           scene.autoViewAngle(),
                      target.d_panelToggles,       target.d_quits};
    for (int i = 0; i < kroShapeValueCount; ++i)
        observed.d_shape[i] = scene.shapeValue(static_cast<kroShapeValue>(i));
    // The update runs on a copy, so that observing leaves the scene's own clock as it was.
    kroSceneClock next = scene.sceneClock();
    next.update(0.0, 0.0f);
    observed.d_nextTime = next.time();
    observed.d_paused = scene.sceneClock().paused();
    observed.d_weightView = shown.getWeightView();
    observed.d_framings = target.d_framings;
    observed.d_twist = scene.wave().d_twist;
    observed.d_method = shown.getSkinMethod();
    observed.d_compare = scene.compare();
    return observed;
}

// Every key of a binding, characters first.
std::vector<kroKey> keysOf(const kroKeyBinding& binding) {
    std::vector<kroKey> keys;
    // For "hH" with F1 the result is h, H, F1. The cast keeps codes above 127 positive where char
    // is signed.
    for (const char* p = binding.d_characters; *p != '\0'; ++p)
        keys.push_back(kroKey::character(static_cast<unsigned char>(*p)));
    // Zero means that the binding has no special key.
    if (binding.d_special != 0)
        keys.push_back(kroKey::special(binding.d_special));
    return keys;
}

// Two starts between them leave every key something to change: a key that shows the preset
// already shown, or resumes a turn already automatic, does nothing from one of them.
std::unique_ptr<TestTarget> start(int which) {
    auto target = std::make_unique<TestTarget>(true);
    if (which == 0) {
        target->d_scene.setViewAngle(10.0);
    } else {
        // Index 1 is the second preset, so the key 1 has something to change from here, and the
        // key 2 from the other start.
        target->d_scene.selectPreset(1);
        // Some twist to take away.
        target->d_scene.setWaveTwist(30.0);
    }
    return target;
}

TEST(kroKeyTable, EveryKeyOfEveryBindingDoesSomethingAndNoKeyIsInTwo) {
    ASSERT_GT(kroKeyBindings().size(), 0u);
    for (const kroKeyBinding& binding : kroKeyBindings()) {
        const std::vector<kroKey> keys = keysOf(binding);
        ASSERT_FALSE(keys.empty()) << binding.d_help;
        EXPECT_FALSE(binding.d_help.empty());
        for (const kroKey& key : keys) {
            SCOPED_TRACE(kroKeyName(key) + ": " + binding.d_help);
            // Compared by address: the lookup must give this very row, so a key listed in two rows
            // fails at the one the lookup does not give.
            EXPECT_EQ(kroFindKeyBinding(key), &binding) << "the key is in another binding first";
            bool changed = false;
            // The press must be accepted from both starts, but a change from one of them is
            // enough.
            for (int which : {0, 1}) {
                const auto target = start(which);
                const Observed before = observe(*target);
                EXPECT_TRUE(kroPressKey(*target, key));
                changed = changed || !(observe(*target) == before);
            }
            EXPECT_TRUE(changed) << "the key changed nothing";
        }
    }
}

TEST(kroKeyTable, TheKeysOfOneBindingActAlikeButTheNumberKeysEachShowTheirPreset) {
    for (const kroKeyBinding& binding : kroKeyBindings()) {
        SCOPED_TRACE(binding.d_help);
        const std::vector<kroKey> keys = keysOf(binding);
        const auto first = start(0);
        kroPressKey(*first, keys.front());
        const Observed expected = observe(*first);
        for (const kroKey& key : keys) {
            // Each key gets a fresh target with the same start; on a shared one, the second key of
            // a toggle would undo the first.
            const auto target = start(0);
            kroPressKey(*target, key);
            // The number keys share a binding but not an effect: '3' must show index 2. d_special
            // is asked first, because a special key's code could equal a digit's.
            if (!key.d_special && key.d_code >= '1' && key.d_code <= '9')
                EXPECT_EQ(target->d_scene.shownIndex(), key.d_code - '1');
            else
                EXPECT_TRUE(observe(*target) == expected) << kroKeyName(key);
        }
    }
    // Exactly the presets have number keys.
    for (int i = 0; i < 10; ++i) {
        const kroKey key = kroKey::character(static_cast<unsigned char>('0' + i));
        // If there are five presets, 1 to 5 must be bound, and 0 and 6 to 9 must not.
        EXPECT_EQ(kroFindKeyBinding(key) != nullptr, i >= 1 && i <= kroPresetCount) << i;
    }
}

TEST(kroKeyTable, KeysOutsideTheTableDoNothing) {
    // Code 0 is tried both ways: as a character it must not match the null that ends d_characters,
    // and as a special key it must not match the rows whose d_special is 0 for none.
    const kroKey outside[] = {kroKey::character('q'), kroKey::character('Q'),
                              kroKey::character('\t'), kroKey::character('\r'),
                              kroKey::character(0), kroKey::character(255),
                              kroKey::special(GLUT_KEY_F2), kroKey::special(0),
                              // A character's code as a special key is another key.
                              kroKey::special('a')};
    for (const kroKey& key : outside) {
        SCOPED_TRACE(kroKeyName(key));
        EXPECT_EQ(kroFindKeyBinding(key), nullptr);
        const auto target = start(0);
        const Observed before = observe(*target);
        EXPECT_FALSE(kroPressKey(*target, key));
        EXPECT_TRUE(observe(*target) == before);
    }
}

TEST(kroKeyTable, BeforeTheSceneOnlyTheBindingsThatNeedNoneAct) {
    int acting = 0;
    for (const kroKeyBinding& binding : kroKeyBindings()) {
        for (const kroKey& key : keysOf(binding)) {
            SCOPED_TRACE(kroKeyName(key));
            // A fresh target for each key, so that the counts below come from this press alone.
            TestTarget target(false);
            EXPECT_EQ(kroPressKey(target, key), !binding.d_needsScene);
            // A key that needs no scene must toggle the panel or quit, exactly once; one that
            // needs a scene must do neither.
            EXPECT_EQ(target.d_panelToggles + target.d_quits, binding.d_needsScene ? 0 : 1);
            // Counts keys, not bindings: a binding with three keys adds three.
            acting += !binding.d_needsScene;
        }
    }
    // The panel key and Escape at least.
    EXPECT_GE(acting, 2);
    TestTarget target(false);
    // 27 is Escape, which GLUT reports as a character, while F1 arrives as a special key. Both
    // ways must work without a scene.
    EXPECT_TRUE(kroPressKey(target, kroKey::character(27)));
    EXPECT_EQ(target.d_quits, 1);
    EXPECT_TRUE(kroPressKey(target, kroKey::special(GLUT_KEY_F1)));
    EXPECT_EQ(target.d_panelToggles, 1);
}

TEST(kroKeyTable, LabelsNameEveryKeyOnceAsTheHelpWritesThem) {
    struct Case {
        const char* d_characters;
        int d_special;
        const char* d_label;
    };
    // The two cases of a letter give one capital, in either order. Three or more digits in a row
    // become a range, while two, or digits with gaps, are listed. The special key comes last.
    const Case cases[] = {
        {"aA", 0, "A"},
        {"Aa", 0, "A"},
        {"12345", 0, "1 to 5"},
        {"123", 0, "1 to 3"},
        {"12", 0, "1, 2"},
        {"135", 0, "1, 3, 5"},
        {"[{", 0, "[, {"},
        {"\\|", 0, "\\, |"},
        {"hH", GLUT_KEY_F1, "H, F1"},
        {"", GLUT_KEY_HOME, "Home"},
        {"\x1b ", 0, "Esc, Space"},
        {".,", 0, "., ,"},
        {"gG", GLUT_KEY_PAGE_DOWN, "G, Page Down"},
    };
    for (const Case& c : cases) {
        // The binding has no action, since it is only named here and never pressed.
        const kroKeyBinding binding{c.d_characters, c.d_special, "", false, nullptr};
        EXPECT_EQ(kroKeyLabel(binding), c.d_label) << c.d_label;
    }
}

TEST(kroKeyTable, HelpRowsAreTheKeyBindingsThenTheMouse) {
    const std::vector<kroInputHelp> rows = kroInputHelpRows();
    // Asserted before the loops, because they index rows without a check of their own.
    ASSERT_EQ(rows.size(), kroKeyBindings().size() + kroMouseBindings().size());
    // Runs on through both loops, so the mouse rows must start right where the key rows end.
    size_t i = 0;
    for (const kroKeyBinding& binding : kroKeyBindings()) {
        EXPECT_EQ(rows[i].d_input, kroKeyLabel(binding));
        EXPECT_EQ(rows[i].d_help, binding.d_help);
        ++i;
    }
    for (const kroMouseBinding& binding : kroMouseBindings()) {
        EXPECT_EQ(rows[i].d_input, binding.d_input);
        EXPECT_EQ(rows[i].d_help, binding.d_help);
        ++i;
    }
    // The number keys must come first in the table. The wording with "to" fits three presets or
    // more; two would give "1, 2".
    EXPECT_EQ(rows.front().d_input, "1 to " + std::to_string(kroPresetCount));
}
} // namespace
