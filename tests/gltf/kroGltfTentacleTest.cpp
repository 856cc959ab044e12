// The exported tentacle read back as a glTF viewer reads it, against the program itself: the
// motion against the demo's own scene and skinning, the texture against GL's lookup, and what the
// file holds against the bone system.

#include "gltf/kroGltfExport.h"

#include "bones/kroTentacle.h"
#include "demo/kroDemoScene.h"
#include "demo/kroPreset.h"
#include "image/kroRAMTexture.h"
#include "image/kroTextureObject.h"
#include "tests/gltf/kroGltfReader.h"
#include "tests/support/kroGLTestContext.h"
#include "tests/support/kroTempDirectory.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {
using kroGltfReader::Vec3;
constexpr double kPi = 3.14159265358979323846;
constexpr double kFloatEpsilon = std::numeric_limits<float>::epsilon();

// A texture of 4 by 8 texels, every one of another colour; rows as the TGA reader gives them,
// the first at t = 0. Powers of two, so that GL draws it as it is, without resampling.
constexpr int kTextureWidth = 4;
constexpr int kTextureHeight = 8;
std::vector<unsigned char> textureRGBA() {
    std::vector<unsigned char> rgba;
    for (int row = 0; row < kTextureHeight; ++row)
        for (int column = 0; column < kTextureWidth; ++column)
            rgba.insert(rgba.end(), {static_cast<unsigned char>(40 + 60 * column),
                                     static_cast<unsigned char>(10 + 30 * row),
                                     static_cast<unsigned char>(200 - 20 * row - 7 * column), 255});
    return rgba;
}

// The source with a preset's own shape, the given length when it is not zero, and the wave.
kroGltfSource sourceOf(int presetNumber, double length = 0.0, const kroWave& wave = kroWave()) {
    kroGltfSource source = kroGltfSource::ofPreset(presetNumber);
    if (length != 0.0)
        source.d_shape[kroLength] = length;
    source.d_wave = wave;
    return source;
}

// Exported into a file and read back with the library's own loader.
tinygltf::Model exportAndLoad(const kroGltfSource& source) {
    kroTempDirectory dir;
    const std::string path = dir.file("tentacle.glb");
    const std::vector<unsigned char> rgba = textureRGBA();
    kroGltfExport exporter;
    EXPECT_TRUE(
        exporter.write(path, kroGltfTexture{rgba.data(), kTextureWidth, kTextureHeight}, source))
        << exporter.error();
    return kroGltfReader::load(path);
}

int attribute(const tinygltf::Model& model, const char* name) {
    return model.meshes.at(0).primitives.at(0).attributes.at(name);
}

// The tentacle the demo shows time seconds after its start, with the source's preset, shape
// and wave, and the view not turned: its skinned positions in the world, as the scene stands
// it.
std::vector<Vec3> demoPositions(kroDemoScene& scene, const kroGltfSource& source, double time) {
    scene.selectPreset(source.d_presetNumber - 1);
    scene.setShape(source.d_shape[0], source.d_shape[1], source.d_shape[2], source.d_shape[3]);
    scene.setWave(source.d_wave);
    scene.setViewAngle(0.0);
    scene.advance(time, 0.0f);
    std::vector<kroPoint3D> positions;
    std::vector<kroPoint3D> normals;
    scene.shown().skin(positions, normals);
    kroQuat stand = scene.shown().rot();
    float m[16];
    stand.getMatrix(m, true);
    std::vector<Vec3> world;
    for (const kroPoint3D& p : positions)
        world.push_back({static_cast<double>(m[0]) * p.x() + m[4] * p.y() + m[8] * p.z(),
                         static_cast<double>(m[1]) * p.x() + m[5] * p.y() + m[9] * p.z(),
                         static_cast<double>(m[2]) * p.x() + m[6] * p.y() + m[10] * p.z()});
    return world;
}

double largestDistance(const std::vector<Vec3>& a, const std::vector<Vec3>& b) {
    EXPECT_EQ(a.size(), b.size());
    double largest = 0.0;
    for (std::size_t v = 0; v < std::min(a.size(), b.size()); ++v)
        largest =
            std::max(largest, std::hypot(a[v][0] - b[v][0], a[v][1] - b[v][1], a[v][2] - b[v][2]));
    return largest;
}

TEST(kroGltfTentacle, MovesAsTheDemoShowsItAtEveryKeyAndBetweenThem) {
    struct Case {
        int d_preset;
        double d_length; // 0: the preset's own
        kroWave d_wave;
    };
    const Case cases[] = {
        {1, 0.0, kroWave()},
        {2, 0.0, kroWave()},
        {3, 0.0, kroWave()},
        {4, 0.0, kroWave()},
        {5, 0.0, kroWave()},
        {1, 30.0, kroWave{40.0, 1.5}},
        {5, 12.0, kroWave{-70.0, 0.25}},
        // The roll the candy wrapper needs goes into the file too.
        {1, 0.0, kroWave{60.0, 0.5, 0.0, 170.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            "preset " + std::to_string(c.d_preset) + ", length " + std::to_string(c.d_length) +
            ", amplitude " + std::to_string(c.d_wave.d_amplitude) + ", frequency " +
            std::to_string(c.d_wave.d_frequency) + ", twist " + std::to_string(c.d_wave.d_twist));
        const kroGltfSource source = sourceOf(c.d_preset, c.d_length, c.d_wave);
        const tinygltf::Model model = exportAndLoad(source);
        ASSERT_EQ(model.animations.size(), 1u);
        const std::vector<double> times =
            kroGltfReader::values(model, model.animations[0].samplers.at(0).input);
        ASSERT_EQ(times.size(), 91u);
        kroDemoScene scene(nullptr);
        const kroTentacle& shown = scene.preset(c.d_preset - 1);

        // The extent of the tentacle: its length and cap, with the widest ring beside them.
        scene.selectPreset(c.d_preset - 1);
        scene.setShape(source.d_shape[0], source.d_shape[1], source.d_shape[2], source.d_shape[3]);
        const double extent = shown.length() + 2.0 * shown.baseRadius();
        const int bones = shown.countBones();
        // At a key both sides pose the same rotations: what differs is float rounding. Each
        // bone's rotation turns everything after it and adds a few float steps of error (its
        // matrix, the product with the chain before it, the turned point); over the chain they
        // add up to at most a few float epsilons a bone, times the tentacle's extent.
        const double keyTolerance = 8.0 * bones * kFloatEpsilon * extent;
        // Between keys the file's slerp gives each bone the mean of the two keys' angles (they
        // share one axis), the demo the sine itself: they differ by at most amplitude ·
        // (1 − cos(π / 90)) at the mid-point (the sine's curvature over half a key's step).
        // Each animated bone's error turns the points after it, which lie at most the extent
        // less the bone's start away from it. A roll adds its own angle's curvature.
        const double amplitude =
            (std::fabs(c.d_wave.d_amplitude) + std::fabs(c.d_wave.d_twist)) * kPi / 180.0;
        const double bend = amplitude * (1.0 - std::cos(kPi / 90.0));
        double reach = 0.0;
        for (int b = 1; b < bones; ++b)
            reach += extent - shown.getBone(b)->d_start.z();
        const double midTolerance = keyTolerance + bend * reach;

        double keyError = 0.0;
        double midError = 0.0;
        for (std::size_t k = 0; k < times.size(); ++k) {
            const double time = times[k];
            EXPECT_FLOAT_EQ(time, k / (90.0 * c.d_wave.d_frequency));
            keyError =
                std::max(keyError, largestDistance(kroGltfReader::skinnedPositions(model, 0, time),
                                                   demoPositions(scene, source, time)));
            if (k + 1 < times.size()) {
                const double mid = (time + times[k + 1]) / 2.0;
                midError = std::max(midError,
                                    largestDistance(kroGltfReader::skinnedPositions(model, 0, mid),
                                                    demoPositions(scene, source, mid)));
            }
        }
        EXPECT_LE(keyError, keyTolerance);
        EXPECT_LE(midError, midTolerance);
        // A tolerance that is not far looser than needed, and a motion that really moves.
        EXPECT_GT(largestDistance(kroGltfReader::skinnedPositions(model, 0, times[22]),
                                  kroGltfReader::skinnedPositions(model, 0, 0.0)),
                  10.0 * midTolerance);
    }
}

TEST(kroGltfTentacle, HoldsTheBoneSystemsVerticesOneForOneWithTheirBones) {
    for (int preset : {1, 5}) {
        SCOPED_TRACE("preset " + std::to_string(preset));
        const tinygltf::Model model = exportAndLoad(sourceOf(preset));
        const std::unique_ptr<kroTentacle> pRest = kroPresets[preset - 1].build(nullptr);
        const kroTentacle& rest = *pRest;
        std::vector<kroPoint3D> skinned;
        std::vector<kroPoint3D> normals;
        rest.skin(skinned, normals);
        const std::size_t count = static_cast<std::size_t>(rest.countVertices());
        const std::vector<double> positions =
            kroGltfReader::values(model, attribute(model, "POSITION"));
        const std::vector<double> fileNormals =
            kroGltfReader::values(model, attribute(model, "NORMAL"));
        const std::vector<double> joints =
            kroGltfReader::values(model, attribute(model, "JOINTS_0"));
        const std::vector<double> weights =
            kroGltfReader::values(model, attribute(model, "WEIGHTS_0"));
        ASSERT_EQ(positions.size(), 3 * count);
        ASSERT_EQ(fileNormals.size(), 3 * count);
        ASSERT_EQ(weights.size(), 4 * count);

        // Each vertex's links as the program normalises them.
        std::vector<std::map<int, double>> links(count);
        std::vector<double> sums(count, 0.0);
        for (int b = 0; b < rest.countBones(); ++b)
            for (const kroBoneSystem::LinkInfo& link : rest.getBone(b)->d_links) {
                links[link.d_vertexIndex][b] += link.d_weight;
                sums[link.d_vertexIndex] += link.d_weight;
            }
        for (std::size_t v = 0; v < count; ++v) {
            SCOPED_TRACE("vertex " + std::to_string(v));
            // Stood up as the demo stands it: its +z is glTF's +Y, its +y glTF's −Z.
            const kroPoint3D& p = rest.getVertex(static_cast<int>(v))->d_position;
            EXPECT_EQ(positions[3 * v], p.x());
            EXPECT_EQ(positions[3 * v + 1], p.z());
            EXPECT_EQ(positions[3 * v + 2], -p.y());
            EXPECT_EQ(fileNormals[3 * v], normals[v].x());
            EXPECT_EQ(fileNormals[3 * v + 1], normals[v].z());
            EXPECT_EQ(fileNormals[3 * v + 2], -normals[v].y());

            float sum = 0.0f;
            std::map<int, double> fileLinks;
            for (std::size_t s = 0; s < 4; ++s) {
                const double w = weights[4 * v + s];
                const int joint = static_cast<int>(joints[4 * v + s]);
                sum += static_cast<float>(w);
                if (w == 0.0) {
                    EXPECT_EQ(joint, 0) << "slot " << s << " has no weight";
                } else {
                    fileLinks[joint] += w;
                }
            }
            EXPECT_EQ(sum, 1.0f);
            for (const auto& [bone, weight] : links[v]) {
                if (weight > 0.0) {
                    EXPECT_NEAR(fileLinks[bone], weight / sums[v], 2 * kFloatEpsilon)
                        << "bone " << bone;
                }
            }
            for (const auto& [joint, weight] : fileLinks)
                EXPECT_GT(links[v][joint], 0.0) << "joint " << joint << " has no link";
        }
    }
}

TEST(kroGltfTentacle, TrianglesFaceOutwardsAsTheDemoDrawsThem) {
    // Every second triangle of a strip turned the wrong way would face inwards, against the
    // normals of its corners.
    for (int preset = 1; preset <= kroPresetCount; ++preset) {
        SCOPED_TRACE("preset " + std::to_string(preset));
        const tinygltf::Model model = exportAndLoad(sourceOf(preset));
        const tinygltf::Primitive& primitive = model.meshes.at(0).primitives.at(0);
        EXPECT_EQ(primitive.mode, TINYGLTF_MODE_TRIANGLES);
        const std::vector<double> corners = kroGltfReader::values(model, primitive.indices);
        const std::vector<double> p = kroGltfReader::values(model, attribute(model, "POSITION"));
        const std::vector<double> n = kroGltfReader::values(model, attribute(model, "NORMAL"));

        // A strip of n corners draws n − 2 triangles, and so does a fan.
        const std::unique_ptr<kroTentacle> pRest = kroPresets[preset - 1].build(nullptr);
        std::size_t triangles = 0;
        for (int e = 0; e < pRest->countElements(); ++e)
            triangles += pRest->getElement(e)->d_indices.size() - 2;
        ASSERT_EQ(corners.size(), 3 * triangles);

        std::size_t outwards = 0;
        for (std::size_t t = 0; t < triangles; ++t) {
            const std::size_t a = 3 * static_cast<std::size_t>(corners[3 * t]);
            const std::size_t b = 3 * static_cast<std::size_t>(corners[3 * t + 1]);
            const std::size_t c = 3 * static_cast<std::size_t>(corners[3 * t + 2]);
            const double u[3] = {p[b] - p[a], p[b + 1] - p[a + 1], p[b + 2] - p[a + 2]};
            const double w[3] = {p[c] - p[a], p[c + 1] - p[a + 1], p[c + 2] - p[a + 2]};
            const double face[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2],
                                    u[0] * w[1] - u[1] * w[0]};
            double facing = 0.0;
            for (std::size_t i = 0; i < 3; ++i)
                facing += face[i] * (n[a + i] + n[b + i] + n[c + i]);
            EXPECT_GT(facing, 0.0) << "triangle " << t;
            outwards += facing > 0.0 ? 1 : 0;
        }
        EXPECT_EQ(outwards, triangles);
    }
}

TEST(kroGltfTentacle, SaysHowItWasMadeAndLoopsOnePeriodOfTheWave) {
    kroGltfSource source = sourceOf(3, 30.0, kroWave{45.0, 0.5, 0.0, 120.0});
    source.d_shape[kroBoneRadiusRatio] = 1.5; // clamped to 1, as the tentacle stores it
    const tinygltf::Model model = exportAndLoad(source);
    EXPECT_EQ(model.asset.generator, std::string("Tarvik ") + TARVIK_VERSION);
    const tinygltf::Value& made = model.asset.extras;
    EXPECT_EQ(made.Get("preset").GetNumberAsInt(), 3);
    EXPECT_EQ(made.Get("baseRadius").GetNumberAsDouble(), 1.0);
    EXPECT_EQ(made.Get("length").GetNumberAsDouble(), 30.0);
    EXPECT_EQ(made.Get("boneLengthRatio").GetNumberAsDouble(), 0.5);
    EXPECT_EQ(made.Get("boneRadiusRatio").GetNumberAsDouble(), 1.0);

    // The shape is the one asked for: the tip of a length of 30 with a cap of radius 1.
    const tinygltf::Accessor& positions =
        model.accessors.at(static_cast<std::size_t>(attribute(model, "POSITION")));
    EXPECT_EQ(positions.maxValues.at(1), 31.0);
    EXPECT_EQ(positions.minValues.at(1), 0.0);

    ASSERT_EQ(model.animations.size(), 1u);
    const tinygltf::Animation& wave = model.animations[0];
    EXPECT_EQ(wave.name, "wave");
    EXPECT_EQ(wave.extras.Get("amplitude").GetNumberAsDouble(), 45.0);
    EXPECT_EQ(wave.extras.Get("frequency").GetNumberAsDouble(), 0.5);
    EXPECT_EQ(wave.extras.Get("twist").GetNumberAsDouble(), 120.0);
    ASSERT_EQ(wave.channels.size(), 4u);
    for (std::size_t b = 0; b < wave.channels.size(); ++b) {
        SCOPED_TRACE("bone " + std::to_string(b));
        const tinygltf::AnimationChannel& channel = wave.channels[b];
        EXPECT_EQ(channel.target_path, "rotation");
        EXPECT_EQ(channel.target_node, model.skins.at(0).joints.at(b));
        const tinygltf::AnimationSampler& sampler =
            wave.samplers.at(static_cast<std::size_t>(channel.sampler));
        EXPECT_EQ(sampler.interpolation, "LINEAR");
        const std::vector<double> times = kroGltfReader::values(model, sampler.input);
        ASSERT_EQ(times.size(), 91u);
        EXPECT_EQ(times.front(), 0.0);
        EXPECT_EQ(times.back(), 2.0); // one period of 0.5 waves a second
        const std::vector<double> keys = kroGltfReader::values(model, sampler.output);
        ASSERT_EQ(keys.size(), 4 * times.size());
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ(keys[keys.size() - 4 + i], keys[i]) << "the last key is the first";
    }

    // Joints in chain order, each the child of the one before, named from "bone 1" as the
    // panel and the weight view name them; the mesh's node is a root of the scene with no
    // transform of its own.
    const tinygltf::Skin& skin = model.skins.at(0);
    ASSERT_EQ(skin.joints.size(), 4u);
    for (std::size_t b = 0; b < skin.joints.size(); ++b) {
        const tinygltf::Node& joint = model.nodes.at(static_cast<std::size_t>(skin.joints[b]));
        EXPECT_EQ(joint.name, "bone " + std::to_string(b + 1));
        if (b + 1 < skin.joints.size()) {
            EXPECT_EQ(joint.children, std::vector<int>{skin.joints[b + 1]});
        }
    }
    const std::vector<int>& roots = model.scenes.at(0).nodes;
    int meshNodes = 0;
    for (std::size_t n = 0; n < model.nodes.size(); ++n) {
        const tinygltf::Node& node = model.nodes[n];
        if (node.mesh < 0)
            continue;
        ++meshNodes;
        EXPECT_NE(std::find(roots.begin(), roots.end(), static_cast<int>(n)), roots.end());
        EXPECT_TRUE(node.translation.empty() && node.rotation.empty() && node.scale.empty() &&
                    node.matrix.empty());
        EXPECT_EQ(node.skin, 0);
    }
    EXPECT_EQ(meshNodes, 1);

    // The texture repeats both ways, as the demo's does, from a PNG inside the file.
    ASSERT_EQ(model.samplers.size(), 1u);
    EXPECT_EQ(model.samplers[0].wrapS, TINYGLTF_TEXTURE_WRAP_REPEAT);
    EXPECT_EQ(model.samplers[0].wrapT, TINYGLTF_TEXTURE_WRAP_REPEAT);
    ASSERT_EQ(model.images.size(), 1u);
    EXPECT_EQ(model.images[0].mimeType, "image/png");
    EXPECT_GE(model.images[0].bufferView, 0);
    EXPECT_EQ(model.images[0].uri, "");
    EXPECT_EQ(model.buffers.size(), 1u);
    EXPECT_EQ(model.materials.at(0).pbrMetallicRoughness.baseColorTexture.index, 0);
}

TEST(kroGltfTentacle, AStillWaveIsOnePoseAtRest) {
    const tinygltf::Model model = exportAndLoad(sourceOf(1, 0.0, kroWave{90.0, 0.0}));
    const tinygltf::AnimationSampler& sampler = model.animations.at(0).samplers.at(1);
    EXPECT_EQ(kroGltfReader::values(model, sampler.input), std::vector<double>{0.0});
    EXPECT_EQ(kroGltfReader::values(model, sampler.output),
              (std::vector<double>{0.0, 0.0, 0.0, 1.0}));
}

// GL's own lookup of the demo's texture at each vertex's coordinate, against the texel that a
// glTF viewer takes from the file's PNG at the file's coordinate.
class kroGltfTextureTest : public kroGLTest {};

TEST_F(kroGltfTextureTest, EachVertexPicksTheTexelTheDemoDraws) {
    std::vector<unsigned char> rgba = textureRGBA();
    GLubyte* const pPixels = new GLubyte[rgba.size()];
    std::memcpy(pPixels, rgba.data(), rgba.size());
    kroTextureObject texture(new kroRAMTexture(pPixels, kTextureWidth, kTextureHeight), GL_NEAREST,
                             GL_NEAREST);
    ASSERT_TRUE(texture.loadRAMIntoGL(0, 0));

    for (int preset : {1, 4}) {
        SCOPED_TRACE("preset " + std::to_string(preset));
        const tinygltf::Model model = exportAndLoad(sourceOf(preset));
        ASSERT_EQ(model.images.size(), 1u);
        const tinygltf::Image& png = model.images[0];
        ASSERT_EQ(png.width, kTextureWidth);
        ASSERT_EQ(png.height, kTextureHeight);
        ASSERT_EQ(png.component, 4);
        const std::vector<double> uv = kroGltfReader::values(model, attribute(model, "TEXCOORD_0"));
        const std::unique_ptr<kroTentacle> pRest = kroPresets[preset - 1].build(nullptr);
        const int count = pRest->countVertices();
        ASSERT_LE(count, kroGLTestContext::kWidth * kroGLTestContext::kHeight);

        // Each vertex's coordinate drawn as one point on a pixel of its own: GL's lookup with
        // the demo's texture class, white modulated by the texel, is the texel itself.
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glOrtho(0.0, kroGLTestContext::kWidth, 0.0, kroGLTestContext::kHeight, -1.0, 1.0);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
        texture.select();
        glEnable(GL_TEXTURE_2D);
        glColor3f(1.0f, 1.0f, 1.0f);
        glPointSize(1.0f);
        glBegin(GL_POINTS);
        for (int v = 0; v < count; ++v) {
            glTexCoord2fv(pRest->getVertex(v)->d_texCoord.getArray());
            glVertex2f(v % kroGLTestContext::kWidth + 0.5f, v / kroGLTestContext::kWidth + 0.5f);
        }
        glEnd();
        const std::vector<GLubyte> drawn = kroGLTestContext::readBackBuffer();
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopAttrib();

        int compared = 0;
        for (int v = 0; v < count; ++v) {
            // A coordinate on a border between texels may take either of them.
            const kroPoint3D& st = pRest->getVertex(v)->d_texCoord;
            const double column = st.x() * kTextureWidth;
            const double row = st.y() * kTextureHeight;
            if (std::fabs(column - std::round(column)) < 1e-3 ||
                std::fabs(row - std::round(row)) < 1e-3)
                continue;
            ++compared;
            const auto texel = [](double coordinate, int size) {
                const double wrapped = coordinate - std::floor(coordinate);
                return std::min(static_cast<int>(wrapped * size), size - 1);
            };
            const int x = texel(uv[2 * v], kTextureWidth);
            const int y = texel(uv[2 * v + 1], kTextureHeight);
            const unsigned char* const pFile =
                &png.image[static_cast<std::size_t>((y * kTextureWidth + x) * 4)];
            const GLubyte* const pDrawn = &drawn[static_cast<std::size_t>(v) * 3];
            EXPECT_TRUE(pFile[0] == pDrawn[0] && pFile[1] == pDrawn[1] && pFile[2] == pDrawn[2])
                << "vertex " << v << " at (" << st.x() << ", " << st.y() << "): the file gives "
                << int(pFile[0]) << " " << int(pFile[1]) << " " << int(pFile[2])
                << ", the demo draws " << int(pDrawn[0]) << " " << int(pDrawn[1]) << " "
                << int(pDrawn[2]);
        }
        // Most vertices lie between texel borders: a test that compares few proves little.
        EXPECT_GT(compared, count / 4);
    }
}
} // namespace
