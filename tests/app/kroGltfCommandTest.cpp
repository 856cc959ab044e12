// The demo's two ways of writing a glTF file: what the command line's shape gives the file, and
// the panel's button, clicked in the test program's GL context, writing the shown preset to the
// working directory and saying where.

#include "app/kroGltfCommand.h"

#include "app/kroDemoInput.h"
#include "app/kroPanel.h"
#include "demo/kroDemoScene.h"
#include "image/kroRAMTexture.h"
#include "image/kroTextureObject.h"
#include "tests/gltf/kroGltfReader.h"
#include "tests/support/kroGLTestContext.h"
#include "tests/support/kroTempDirectory.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {
namespace fs = std::filesystem;

using kroGltfReader::extra;
using kroGltfReader::load;

TEST(kroGltfCommand, TheCommandLinesShapeTakesThePlaceOfThePresetsOwn) {
    const kroCommandLine line({"--preset", "4", "--length", "30", "--bone-radius-ratio", "0.25"});
    ASSERT_EQ(line.action(), kroCommandLine::Action::Run) << line.error();
    const kroCommandLineOptions& options = line.options();
    const kroGltfSource source = kroGltfSourceOf(options);
    EXPECT_EQ(source.d_presetNumber, 4);
    EXPECT_EQ(source.d_shape[kroBaseRadius], kroPresets[3].d_baseRadius);
    EXPECT_EQ(source.d_shape[kroLength], 30.0);
    EXPECT_EQ(source.d_shape[kroBoneLengthRatio], kroPresets[3].d_boneLengthRatio);
    EXPECT_EQ(source.d_shape[kroBoneRadiusRatio], 0.25);
    EXPECT_EQ(source.d_wave.d_amplitude, kroWave::kDefaultAmplitude);
    EXPECT_EQ(source.d_wave.d_frequency, kroWave::kDefaultFrequency);
}

// Sets up what a click on the export button needs: a scene with a 2 by 2 texture, a visible panel
// in a 640 by 480 window, and a temporary working directory for the file to land in.
class kroGltfPanelGL : public kroGLTest {
protected:
    void SetUp() override {
        kroGLTest::SetUp();
        // The working directory belongs to the whole process, so the old one is kept here and
        // restored in TearDown. Without that, later tests would run in this test's directory.
        d_before = fs::current_path();
        fs::current_path(d_dir.path());
        GLubyte* const pPixels =
            new GLubyte[16]{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
        d_pTexture = std::make_unique<kroTextureObject>(new kroRAMTexture(pPixels, 2, 2));
        d_pScene = std::make_unique<kroDemoScene>(d_pTexture.get());
        // The panel has to be created first, as setVisible below is called through the pointer
        // that panel() returns.
        d_input.createPanel();
        d_input.reshape(640, 480);
        d_input.panel()->setVisible(true);
    }
    void TearDown() override {
        // Taken down in the reverse order of SetUp: the scene was given the texture's raw pointer,
        // so it goes before the texture does.
        d_input.destroyPanel();
        d_pScene.reset();
        d_pTexture.reset();
        fs::current_path(d_before);
        kroGLTest::TearDown();
    }

    void frame() { d_input.drawPanel(0.0, 0.0, d_pScene.get()); }
    // Pressed and released over the button, a frame for each as a user's click takes.
    void clickExport() {
        // The layout that places the button happens while drawing, so a frame comes before its
        // rectangle is read.
        frame();
        const kroPanel::Rect button = d_input.panel()->controlRect(kroPanel::kExport);
        const int x = static_cast<int>((button.d_left + button.d_right) / 2.0f);
        const int y = static_cast<int>((button.d_top + button.d_bottom) / 2.0f);
        // Dear ImGui decides in a frame which control lies under the pointer, so the pointer
        // arrives a frame before the press.
        d_input.passiveMotion(x, y);
        frame();
        d_input.mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, x, y);
        frame();
        d_input.mouse(GLUT_LEFT_BUTTON, GLUT_UP, x, y);
        frame();
    }

    kroTempDirectory d_dir;
    fs::path d_before;
    std::unique_ptr<kroTextureObject> d_pTexture;
    std::unique_ptr<kroDemoScene> d_pScene;
    kroDemoInput d_input;
};

TEST_F(kroGltfPanelGL, TheButtonWritesTheShownPresetAsShapedAndShowsThePath) {
    d_input.setExportTexture(d_pTexture.get());
    d_pScene->selectPreset(2);
    d_pScene->setShapeValue(kroLength, 30.0);
    d_pScene->setWaveAmplitude(45.0);
    EXPECT_EQ(d_input.exportMessage(), "");
    clickExport();
    const fs::path first = d_dir.path() / "tarvik-preset-3.glb";
    EXPECT_EQ(d_input.exportMessage(), "wrote " + first.string());
    ASSERT_TRUE(fs::is_regular_file(first));
    const tinygltf::Model model = load(first.string());
    EXPECT_EQ(extra(model, "preset"), 3.0);
    EXPECT_EQ(extra(model, "length"), 30.0);
    EXPECT_EQ(model.animations.at(0).extras.Get("amplitude").GetNumberAsDouble(), 45.0);
    ASSERT_EQ(model.images.size(), 1u);
    EXPECT_EQ(model.images[0].width, 2);

    // The next click takes the next free name: a file written before is never replaced.
    const auto firstSize = fs::file_size(first);
    clickExport();
    const fs::path second = d_dir.path() / "tarvik-preset-3-2.glb";
    EXPECT_EQ(d_input.exportMessage(), "wrote " + second.string());
    EXPECT_TRUE(fs::is_regular_file(second));
    EXPECT_EQ(fs::file_size(first), firstSize);

    // glTF skins by linear blend only: shown by another method, the file is the same rig, and
    // the message says how a viewer will skin it.
    d_pScene->setSkinMethod(kroSkinMethod::kDualQuaternion);
    clickExport();
    const fs::path third = d_dir.path() / "tarvik-preset-3-3.glb";
    EXPECT_EQ(d_input.exportMessage(),
              "wrote " + third.string() + "; a viewer skins it by linear blend");
    EXPECT_EQ(fs::file_size(third), firstSize);
}

// setExportTexture is not called here, although the fixture's scene has a texture: the button
// exports the texture given to the input and does not fall back on the scene's.
TEST_F(kroGltfPanelGL, WithoutATextureTheButtonSaysSoAndWritesNothing) {
    clickExport();
    EXPECT_EQ(d_input.exportMessage(), "no texture to export");
    EXPECT_TRUE(fs::is_empty(d_dir.path()));
}

TEST(kroGltfCommand, AnExportThatCannotBeWrittenSaysWhy) {
    kroTempDirectory dir;
    GLubyte* const pPixels = new GLubyte[4]{1, 2, 3, 255};
    kroRAMTexture ram(pPixels, 1, 1);
    // A texture object needs GL to exist; the export reads only its pixel block.
    kroGLTestContext::ensure();
    kroTextureObject texture(new kroRAMTexture(ram));
    const kroDemoScene scene(&texture);
    // The directory is named but not created, so opening the file fails and the message ends in
    // the system's own reason. The file name holds preset 1 because a new scene shows index 0.
    const std::string missing = dir.file("no-such-directory");
    const kroExportResult result = kroExportShown(scene, &texture, missing);
    EXPECT_FALSE(result.d_written);
    EXPECT_EQ(result.d_message,
              "cannot write " + missing + "/tarvik-preset-1.glb: No such file or directory");
}
} // namespace
