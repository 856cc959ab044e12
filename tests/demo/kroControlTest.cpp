// The controls' table on a scene of the test's own: each row reads what it sets and nothing else,
// clamps as its row says, and its keys step it as the help says they do.

#include "demo/kroControl.h"

#include "bones/kroBoneSystem.h"
#include "demo/kroDemoScene.h"
#include "demo/kroPreset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace {
const kroControl& control(const char* name) {
    const kroControl* const pControl = kroFindControl(kroControls(), name);
    EXPECT_NE(pControl, nullptr) << name;
    return pControl != nullptr ? *pControl : *kroControls().begin();
}

std::vector<double> valuesOf(const kroDemoScene& scene) {
    std::vector<double> values;
    for (const kroControl& row : kroControls())
        values.push_back(row.d_get(scene));
    return values;
}

TEST(kroControl, EveryRowReadsWhatItSetsAndSetsNothingElse) {
    // A value of each row's own, none of them a default: a row that read or wrote another's
    // value would be seen.
    const struct {
        const char* d_name;
        double d_value;
        const char* d_alsoChanges; // what setting it changes besides, or null
    } cases[] = {
        {"base radius", 31.25, nullptr},
        {"length", 312.5, nullptr},
        {"bone length ratio", 0.3125, nullptr},
        {"bone radius ratio", 0.4375, nullptr},
        {"texture", 0.0, nullptr},
        {"wire frame", 1.0, nullptr},
        {"bone lines", 1.0, nullptr},
        // Turning by hand stops the automatic turn.
        {"view angle", 40.5, "automatic turn"},
        {"automatic turn", 0.0, nullptr},
        {"speed", 2.5, nullptr},
        {"wave amplitude", 56.25, nullptr},
        {"wave frequency", 0.625, nullptr},
        {"twist", 137.5, nullptr},
        {"weights", 3.0, nullptr},
        {"normals", 1.0, nullptr},
        {"bone axes", 1.0, nullptr},
        {"method", 1.0, nullptr},
        {"compare", 1.0, nullptr},
    };
    ASSERT_EQ(std::size(cases), kroControls().size()) << "a control without a case";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.d_name);
        kroDemoScene scene(nullptr);
        scene.selectPreset(2);
        const std::vector<double> before = valuesOf(scene);
        const kroControl& row = control(c.d_name);
        const size_t index = static_cast<size_t>(&row - kroControls().begin());
        ASSERT_NE(before[index], c.d_value) << "the case changes nothing";
        row.d_set(scene, c.d_value);
        const std::vector<double> after = valuesOf(scene);
        for (size_t i = 0; i < after.size(); ++i) {
            const std::string name = kroControls()[i].d_name;
            if (i == index)
                EXPECT_EQ(after[i], c.d_value);
            else if (c.d_alsoChanges != nullptr && name == c.d_alsoChanges)
                EXPECT_NE(after[i], before[i]) << name;
            else
                EXPECT_EQ(after[i], before[i]) << name << " changed too";
        }
    }
}

TEST(kroControl, EveryNumberIsClampedToItsRowsRangeAndAnAngleKeptWithinATurn) {
    for (const kroControl& row : kroControls()) {
        if (row.d_kind != kroControlKind::Number)
            continue;
        SCOPED_TRACE(row.d_name);
        kroDemoScene scene(nullptr);
        if (row.d_withinTurn) {
            row.d_set(scene, 725.0);
            EXPECT_EQ(row.d_get(scene), 5.0);
            row.d_set(scene, -725.0);
            EXPECT_EQ(row.d_get(scene), -5.0);
            continue;
        }
        ASSERT_LT(row.d_low, row.d_high);
        row.d_set(scene, row.d_high * 2.0 + 1.0);
        EXPECT_EQ(row.d_get(scene), row.d_high);
        row.d_set(scene, row.d_low - 1.0);
        EXPECT_EQ(row.d_get(scene), row.d_low);
        // The slider spans no more than the clamp lets through.
        EXPECT_GE(row.d_slider.d_low, row.d_low);
        EXPECT_LE(row.d_slider.d_high, row.d_high);
    }
}

TEST(kroControl, KeysStepAsTheirRowSaysWithNoLimitButTheClamp) {
    const int lastWeights = kroPresets[0].d_numBones + 1;
    const struct {
        const char* d_name;
        double d_start;
        int d_sign;
        double d_expected;
    } cases[] = {
        // In double from the float stored, and stored as a float again.
        {"base radius", 1.0, 1, static_cast<float>(1.0 + 0.1)},
        {"base radius", 0.05, -1, 0.0},
        // Past the slider's end: the keys know no end but the clamp.
        {"base radius", 10.0, 1, static_cast<float>(10.1)},
        {"length", 100.0, 1, 101.0},
        {"length", 0.5, -1, 0.0},
        {"bone length ratio", 1.0, 1, 1.0},
        {"bone radius ratio", 0.5, -1, static_cast<float>(0.4)},
        {"view angle", 2.5, 1, 7.5},
        {"view angle", 2.5, -1, -2.5},
        {"texture", 1.0, 1, 0.0},
        {"bone lines", 0.0, 1, 1.0},
        // After the last bone, off again; back from off, the last bone.
        {"weights", lastWeights, 1, 0.0},
        {"weights", 0.0, -1, lastWeights},
        {"weights", 1.0, 1, 2.0},
        {"twist", 355.0, 1, 360.0},
        {"twist", 170.0, -1, 160.0},
        {"twist", 5.0, -1, 0.0},
        // Two methods: M goes from either to the other.
        {"method", 0.0, 1, 1.0},
        {"method", 1.0, 1, 0.0},
        {"compare", 0.0, 1, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.d_name) + " from " + std::to_string(c.d_start) +
                     (c.d_sign > 0 ? " up" : " down"));
        kroDemoScene scene(nullptr);
        const kroControl& row = control(c.d_name);
        row.d_set(scene, c.d_start);
        kroStepControl(scene, row, c.d_sign);
        EXPECT_EQ(row.d_get(scene), c.d_expected);
    }
}

TEST(kroControl, KeyHelpNamesTheControlAndItsStep) {
    const struct {
        const char* d_name;
        int d_sign;
        const char* d_help;
    } cases[] = {
        {"base radius", 1, "base radius + 0.1"},
        {"length", -1, "length - 1"},
        {"bone radius ratio", -1, "bone radius ratio - 0.1"},
        {"view angle", 1, "view angle + 5 degrees (stops the automatic turn)"},
        {"wire frame", 1, "wire frame on / off"},
        {"weights", 1, "weights as colours: off, every bone, bone 1 to the last"},
        {"twist", 1, "twist + 10 degrees"},
        {"twist", -1, "twist - 10 degrees"},
        {"method", 1, "skinning method: linear blend / dual quaternion"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kroControlKeyHelp(control(c.d_name), c.d_sign), c.d_help);
}

TEST(kroControl, TheWeightsOfferOffEveryBoneAndTheShownPresetsBones) {
    const kroControl& weights = control("weights");
    const std::vector<std::string> words = weights.d_words();
    ASSERT_GE(words.size(), 3u);
    EXPECT_EQ(words[0], "off");
    EXPECT_EQ(words[1], "every bone");
    EXPECT_EQ(words[2], "bone 1");
    int mostBones = 0;
    for (const kroPreset& row : kroPresets)
        mostBones = std::max(mostBones, row.d_numBones);
    EXPECT_EQ(words.back(), "bone " + std::to_string(mostBones));
    kroDemoScene scene(nullptr);
    for (int i = 0; i < scene.presetCount(); ++i) {
        scene.selectPreset(i);
        EXPECT_EQ(weights.choices(scene), kroPresets[i].d_numBones + 2) << "preset " << i + 1;
    }
    // A bone beyond the shown preset's shows its last.
    weights.d_set(scene, 1000.0);
    EXPECT_EQ(scene.shown().getWeightView(), scene.shown().countBones() - 1);
    EXPECT_EQ(control("texture").choices(scene), 0);
}

// The method belongs to the user: a preset chosen takes the method of the one shown before, and
// the words are those of kroSkinMethod's order.
TEST(kroControl, TheMethodIsOneOfTwoWordsAndCarriesOverToTheNextPreset) {
    const kroControl& method = control("method");
    EXPECT_EQ(method.d_words(), (std::vector<std::string>{"linear", "dual-quaternion"}));
    kroDemoScene scene(nullptr);
    EXPECT_EQ(scene.skinMethod(), kroSkinMethod::kLinearBlend);
    method.d_set(scene, 1.0);
    EXPECT_EQ(scene.shown().getSkinMethod(), kroSkinMethod::kDualQuaternion);
    scene.selectPreset(3);
    EXPECT_EQ(scene.shown().getSkinMethod(), kroSkinMethod::kDualQuaternion);
    EXPECT_EQ(scene.preset(1).getSkinMethod(), kroSkinMethod::kLinearBlend) << "never shown";
    method.d_set(scene, 0.0);
    scene.selectPreset(0);
    EXPECT_EQ(scene.shown().getSkinMethod(), kroSkinMethod::kLinearBlend);
}
} // namespace
