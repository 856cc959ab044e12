#include "gltf/kroGltfTentacle.h"

#include "bones/kroMeshFaces.h"
#include "bones/kroTentacle.h"
#include "demo/kroPreset.h"
#include "demo/kroTentacleShape.h"
#include "gltf/kroGltfBuffer.h"
#include "image/kroPNGWriter.h"
#include "math/kroAssert.h"

#include <GL/gl.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#ifndef TARVIK_VERSION
#error "TARVIK_VERSION names the program's version"
#endif

namespace {
// A vertex takes at most this many bones in glTF's JOINTS_0 and WEIGHTS_0.
constexpr int kSlots = 4;

// Each vertex's bones and weights as glTF holds them: the kSlots largest links (a tentacle's
// vertex has three at most; a mesh with more would lose its smallest, and the kept ones are
// renormalised, so it would move a little differently from the program), weights divided by
// their sum, which is made 1 in float exactly where the rounding allows. A slot of weight 0,
// unused or a real link of weight exactly 0 (the first ring of each bone links the next bone so),
// names joint 0: glTF asks every bone named with a weight to be distinct, and only joint 0 is
// free of that for weight 0.
struct Binding {
    std::vector<std::uint16_t> d_joints; // kSlots a vertex
    std::vector<float> d_weights;        // kSlots a vertex
};

bool bindings(const kroBoneSystem& mesh, Binding& binding, std::string& error) {
    using Link = std::pair<float, int>; // weight, bone
    const std::size_t vertexCount = static_cast<std::size_t>(mesh.countVertices());
    std::vector<std::vector<Link>> links(vertexCount);
    for (int b = 0; b < mesh.countBones(); ++b)
        for (const kroBoneSystem::LinkInfo& link : mesh.getBone(b)->d_links)
            links[link.d_vertexIndex].emplace_back(link.d_weight, b);

    binding.d_joints.assign(vertexCount * kSlots, 0);
    binding.d_weights.assign(vertexCount * kSlots, 0.0f);
    for (std::size_t v = 0; v < vertexCount; ++v) {
        std::vector<Link>& own = links[v];
        // The largest first; among equal weights the earlier bone.
        std::stable_sort(own.begin(), own.end(),
                         [](const Link& a, const Link& b) { return a.first > b.first; });
        if (own.size() > kSlots)
            own.resize(kSlots);
        float sum = 0.0f;
        for (const Link& link : own) {
            if (!(link.first >= 0.0f)) {
                error = "vertex " + std::to_string(v) + " has a negative weight";
                return false;
            }
            sum += link.first;
        }
        // The program leaves such a vertex at rest whatever the bones do; glTF has no way to say
        // so. A tentacle has none.
        if (!(sum > 0.0f)) {
            error = "vertex " + std::to_string(v) + " has no weight on any bone";
            return false;
        }
        float* const pWeights = &binding.d_weights[v * kSlots];
        std::uint16_t* const pJoints = &binding.d_joints[v * kSlots];
        for (std::size_t s = 0; s < own.size(); ++s) {
            pWeights[s] = own[s].first / sum;
            pJoints[s] = pWeights[s] > 0.0f ? static_cast<std::uint16_t>(own[s].second) : 0;
        }
        // The rounding of the divisions lands on the largest weight, in the order a reader sums.
        const float total = ((pWeights[0] + pWeights[1]) + pWeights[2]) + pWeights[3];
        pWeights[0] += 1.0f - total;
    }
    return true;
}

// A joint's rotation relative to its parent. The program turns bone b by its own rotation after
// the ones before it, in the object's frame (accumulated = R_b ⊗ accumulated, see skinning);
// glTF composes in the parent's frame, global = parent's global ⊗ local. The local rotation is
// therefore R_b seen from the parent's turned frame: same angle, its axis turned back by the
// previous bones' accumulated rotation. For the wave, whose rotations all turn about the same
// axis, that is R_b itself, exactly.
void localRotations(const kroBoneSystem& mesh, std::vector<kroQuat>& local) {
    local.resize(static_cast<std::size_t>(mesh.countBones()));
    kroQuat accumulated;
    for (int b = 0; b < mesh.countBones(); ++b) {
        const kroQuat& own = mesh.getBone(b)->d_rotation;
        kroQuat back = accumulated;
        back.invert();
        const kroPoint3D axis = back.rotatePoint(kroPoint3D(own.d_x, own.d_y, own.d_z, 1.0f), true);
        kroQuat& q = local[static_cast<std::size_t>(b)];
        q.d_w = own.d_w;
        q.d_x = axis.x();
        q.d_y = axis.y();
        q.d_z = axis.z();
        accumulated.postMult(own);
    }
}

// Unit length in double, then float: glTF readers check rotations for it.
kroQuat unit(const kroQuat& q) {
    const double length =
        std::sqrt(static_cast<double>(q.d_w) * q.d_w + static_cast<double>(q.d_x) * q.d_x +
                  static_cast<double>(q.d_y) * q.d_y + static_cast<double>(q.d_z) * q.d_z);
    kroQuat result;
    result.d_w = static_cast<float>(q.d_w / length);
    result.d_x = static_cast<float>(q.d_x / length);
    result.d_y = static_cast<float>(q.d_y / length);
    result.d_z = static_cast<float>(q.d_z / length);
    return result;
}

void appendXYZW(std::vector<float>& out, const kroQuat& q) {
    // glTF stores rotations as x, y, z, w.
    out.push_back(q.d_x);
    out.push_back(q.d_y);
    out.push_back(q.d_z);
    out.push_back(q.d_w);
}

tinygltf::Value number(double value) {
    return tinygltf::Value(value);
}

// A value the program holds in float as the double of its shortest decimal form, so that a file
// says 0.7 where the float is 0.699999988.
tinygltf::Value shortest(float value) {
    char text[32];
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, value);
    *written.ptr = '\0';
    return tinygltf::Value(std::strtod(text, nullptr));
}
} // namespace

kroPoint3D kroGltfTentacle::standUp(const kroPoint3D& p) {
    return kroPoint3D(p.x(), p.z(), -p.y(), 1.0f);
}

kroQuat kroGltfTentacle::standUp(const kroQuat& q) {
    kroQuat result;
    result.d_w = q.d_w;
    result.d_x = q.d_x;
    result.d_y = q.d_z;
    result.d_z = -q.d_y;
    return result;
}

namespace {
// The mesh's one primitive: the vertices at rest with the normals skinning gives them there,
// their bones and weights, and the faces as triangles. False with error when a vertex cannot be
// bound as glTF binds.
bool addMesh(const kroTentacle& tentacle, kroGltfBuffer& buffer, tinygltf::Model& model,
             std::string& error) {
    const std::size_t vertexCount = static_cast<std::size_t>(tentacle.countVertices());
    Binding binding;
    if (!bindings(tentacle, binding, error))
        return false;
    std::vector<float> positions;
    std::vector<float> normals;
    std::vector<float> texCoords;
    {
        std::vector<kroPoint3D> skinned;
        std::vector<kroPoint3D> skinnedNormals;
        tentacle.skin(skinned, skinnedNormals);
        for (std::size_t v = 0; v < vertexCount; ++v) {
            const kroBoneSystem::VertInfo& vertex = *tentacle.getVertex(static_cast<int>(v));
            const kroPoint3D p = kroGltfTentacle::standUp(vertex.d_position);
            const kroPoint3D n = kroGltfTentacle::standUp(skinnedNormals[v]);
            positions.insert(positions.end(), {p.x(), p.y(), p.z()});
            normals.insert(normals.end(), {n.x(), n.y(), n.z()});
            texCoords.insert(texCoords.end(),
                             {vertex.d_texCoord.x(), 1.0f - vertex.d_texCoord.y()});
        }
    }
    const std::vector<std::uint32_t> corners = kroTriangleCorners(tentacle);

    tinygltf::Primitive primitive;
    primitive.mode = TINYGLTF_MODE_TRIANGLES;
    primitive.material = 0;
    primitive.attributes["POSITION"] =
        buffer.addFloatAccessor(buffer.addView(positions, TINYGLTF_TARGET_ARRAY_BUFFER), 0,
                                TINYGLTF_TYPE_VEC3, 3, positions.data(), vertexCount);
    primitive.attributes["NORMAL"] =
        buffer.addAccessor(buffer.addView(normals, TINYGLTF_TARGET_ARRAY_BUFFER), 0,
                           TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, vertexCount);
    primitive.attributes["TEXCOORD_0"] =
        buffer.addAccessor(buffer.addView(texCoords, TINYGLTF_TARGET_ARRAY_BUFFER), 0,
                           TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC2, vertexCount);
    if (tentacle.countBones() <= 256) {
        std::vector<std::uint8_t> joints(binding.d_joints.begin(), binding.d_joints.end());
        primitive.attributes["JOINTS_0"] = buffer.addAccessor(
            buffer.addView(joints, TINYGLTF_TARGET_ARRAY_BUFFER), 0,
            TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_TYPE_VEC4, vertexCount);
    } else {
        primitive.attributes["JOINTS_0"] = buffer.addAccessor(
            buffer.addView(binding.d_joints, TINYGLTF_TARGET_ARRAY_BUFFER), 0,
            TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_VEC4, vertexCount);
    }
    primitive.attributes["WEIGHTS_0"] =
        buffer.addAccessor(buffer.addView(binding.d_weights, TINYGLTF_TARGET_ARRAY_BUFFER), 0,
                           TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC4, vertexCount);
    primitive.indices = buffer.addAccessor(
        buffer.addView(corners, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER), 0,
        TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TYPE_SCALAR, corners.size());
    tinygltf::Mesh mesh;
    mesh.name = "tentacle";
    mesh.primitives.push_back(std::move(primitive));
    model.meshes.push_back(std::move(mesh));
    return true;
}

// Nodes: the skinned mesh first, a root without a transform of its own (the skin places it),
// then the joints, each the child of the one before. At rest every bone's rotation is the
// identity; a joint's translation is its bone's start less the previous bone's start.
constexpr int kFirstJoint = 1;

void addSkin(const kroTentacle& tentacle, kroGltfBuffer& buffer, tinygltf::Model& model) {
    const int boneCount = tentacle.countBones();
    tinygltf::Node meshNode;
    meshNode.name = "tentacle";
    meshNode.mesh = 0;
    meshNode.skin = 0;
    model.nodes.push_back(std::move(meshNode));
    tinygltf::Skin skin;
    skin.name = "bones";
    skin.skeleton = kFirstJoint;
    std::vector<float> inverseBinds;
    kroPoint3D previousStart(0.0f, 0.0f, 0.0f, 1.0f);
    for (int b = 0; b < boneCount; ++b) {
        const kroBoneSystem::BoneInfo& bone = *tentacle.getBone(b);
        const kroPoint3D start = kroGltfTentacle::standUp(bone.d_start);
        tinygltf::Node joint;
        // Counted from 1, as the panel and the weight view name the bones.
        joint.name = "bone " + std::to_string(b + 1);
        const kroPoint3D offset(start.x() - previousStart.x(), start.y() - previousStart.y(),
                                start.z() - previousStart.z(), 1.0f);
        if (offset.x() != 0.0f || offset.y() != 0.0f || offset.z() != 0.0f)
            joint.translation = {offset.x(), offset.y(), offset.z()};
        if (b + 1 < boneCount)
            joint.children = {kFirstJoint + b + 1};
        model.nodes.push_back(std::move(joint));
        skin.joints.push_back(kFirstJoint + b);
        // The bind pose turns nothing: the inverse only moves the bone's start to the origin.
        const float inverse[16] = {1.0f,       0.0f,       0.0f,       0.0f, 0.0f, 1.0f,
                                   0.0f,       0.0f,       0.0f,       0.0f, 1.0f, 0.0f,
                                   -start.x(), -start.y(), -start.z(), 1.0f};
        inverseBinds.insert(inverseBinds.end(), std::begin(inverse), std::end(inverse));
        previousStart = start;
    }
    skin.inverseBindMatrices =
        buffer.addAccessor(buffer.addView(inverseBinds, 0), 0, TINYGLTF_COMPONENT_TYPE_FLOAT,
                           TINYGLTF_TYPE_MAT4, static_cast<std::size_t>(boneCount));
    model.skins.push_back(std::move(skin));
}

// One period of the wave: key k at k · T / kKeysPerPeriod, posed as the demo shows the tentacle
// that many seconds after its start, at the time exactly as stored in float. The last key is the
// first again, so that a looping player shows no jump; the demo's own pose at the stored float
// of T differs from it by far less than a float step. A still wave (no frequency) is its one
// pose. Leaves the tentacle posed.
void addAnimation(kroTentacle& tentacle, const kroWave& sourceWave, kroGltfBuffer& buffer,
                  tinygltf::Model& model) {
    constexpr int kKeysPerPeriod = kroGltfTentacle::kKeysPerPeriod;
    const int boneCount = tentacle.countBones();
    // The wave as a fresh start of the demo shows it: the phase that a change of frequency
    // leaves on the scene's wave only moves where the loop starts.
    kroWave wave = sourceWave;
    wave.d_phase = 0.0;
    const double frequency = std::fabs(wave.d_frequency);
    const bool still = !(frequency > 0.0) || !std::isfinite(1.0 / frequency);
    const int keyCount = still ? 1 : kKeysPerPeriod + 1;
    std::vector<float> times;
    std::vector<std::vector<float>> rotations(static_cast<std::size_t>(boneCount));
    std::vector<kroQuat> local;
    for (int k = 0; k < keyCount; ++k) {
        const double period = still ? 0.0 : 1.0 / frequency;
        const float time = static_cast<float>(k * period / kKeysPerPeriod);
        times.push_back(time);
        wave.pose(tentacle, k == kKeysPerPeriod ? 0.0 : static_cast<double>(time));
        localRotations(tentacle, local);
        for (int b = 0; b < boneCount; ++b) {
            std::vector<float>& keys = rotations[static_cast<std::size_t>(b)];
            kroQuat q = unit(kroGltfTentacle::standUp(local[static_cast<std::size_t>(b)]));
            // q and −q are one rotation; interpolation takes the short way between neighbours
            // of the same sign.
            if (k > 0) {
                const float* const pLast = &keys[keys.size() - 4];
                if (pLast[0] * q.d_x + pLast[1] * q.d_y + pLast[2] * q.d_z + pLast[3] * q.d_w <
                    0.0f) {
                    q.d_w = -q.d_w;
                    q.d_x = -q.d_x;
                    q.d_y = -q.d_y;
                    q.d_z = -q.d_z;
                }
            }
            appendXYZW(keys, q);
        }
    }
    tinygltf::Animation animation;
    animation.name = "wave";
    const int timeAccessor = buffer.addFloatAccessor(
        buffer.addView(times, 0), 0, TINYGLTF_TYPE_SCALAR, 1, times.data(), times.size());
    std::vector<float> allRotations;
    for (const std::vector<float>& keys : rotations)
        allRotations.insert(allRotations.end(), keys.begin(), keys.end());
    const int rotationView = buffer.addView(allRotations, 0);
    for (int b = 0; b < boneCount; ++b) {
        tinygltf::AnimationSampler sampler;
        sampler.input = timeAccessor;
        sampler.output = buffer.addAccessor(
            rotationView, static_cast<std::size_t>(b) * keyCount * 4 * sizeof(float),
            TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC4, static_cast<std::size_t>(keyCount));
        sampler.interpolation = "LINEAR";
        animation.samplers.push_back(std::move(sampler));
        tinygltf::AnimationChannel channel;
        channel.sampler = b;
        channel.target_node = kFirstJoint + b;
        channel.target_path = "rotation";
        animation.channels.push_back(std::move(channel));
    }
    tinygltf::Value::Object waveExtras;
    waveExtras["amplitude"] = number(wave.d_amplitude); // degrees
    waveExtras["frequency"] = number(wave.d_frequency); // waves a second
    waveExtras["twist"] = number(wave.d_twist);         // degrees
    animation.extras = tinygltf::Value(std::move(waveExtras));
    model.animations.push_back(std::move(animation));
}

// The texture as a PNG in the buffer, last (the attributes' views keep their small offsets),
// and the material that shows it. False with error when it cannot be encoded.
bool addTexture(const kroGltfTexture& texture, kroGltfBuffer& buffer, tinygltf::Model& model,
                std::string& error) {
    // The picture with its top row first, as PNG stores it and glTF's t = 0 names; the demo's
    // t = 0 is the reader's first row, the bottom. Opaque, as the demo draws it.
    std::vector<unsigned char> rgb(static_cast<std::size_t>(texture.d_width) *
                                   static_cast<std::size_t>(texture.d_height) * 3);
    for (std::size_t p = 0; p < rgb.size() / 3; ++p)
        std::memcpy(&rgb[3 * p], &texture.d_pRGBA[4 * p], 3);
    std::vector<unsigned char> png;
    kroPNGWriter encoder;
    if (!encoder.encode(texture.d_width, texture.d_height, rgb.data(),
                        kroPNGWriter::RowOrder::BottomUp, png)) {
        error = "cannot encode the texture: " + encoder.error();
        return false;
    }
    tinygltf::Image image;
    image.name = "tentacle";
    image.mimeType = "image/png";
    image.bufferView = buffer.addView(png, 0);
    model.images.push_back(std::move(image));
    tinygltf::Sampler sampler;
    // As the demo's texture: linear, with mipmaps when minified, repeating both ways.
    sampler.magFilter = TINYGLTF_TEXTURE_FILTER_LINEAR;
    sampler.minFilter = TINYGLTF_TEXTURE_FILTER_LINEAR_MIPMAP_LINEAR;
    sampler.wrapS = TINYGLTF_TEXTURE_WRAP_REPEAT;
    sampler.wrapT = TINYGLTF_TEXTURE_WRAP_REPEAT;
    model.samplers.push_back(std::move(sampler));
    tinygltf::Texture gltfTexture;
    gltfTexture.sampler = 0;
    gltfTexture.source = 0;
    model.textures.push_back(std::move(gltfTexture));
    tinygltf::Material material;
    material.name = "tentacle";
    material.pbrMetallicRoughness.baseColorTexture.index = 0;
    // The demo lights a white, matt surface.
    material.pbrMetallicRoughness.metallicFactor = 0.0;
    material.pbrMetallicRoughness.roughnessFactor = 1.0;
    model.materials.push_back(std::move(material));
    return true;
}

// The scene of the mesh's node and the joints' root, and what the file was made from.
void addScene(int presetNumber, const kroTentacle& tentacle, tinygltf::Model& model) {
    tinygltf::Scene scene;
    scene.name = "Tarvik";
    scene.nodes = {0, kFirstJoint};
    model.scenes.push_back(std::move(scene));
    model.defaultScene = 0;

    model.asset.version = "2.0";
    model.asset.generator = std::string("Tarvik ") + TARVIK_VERSION;
    tinygltf::Value::Object made;
    made["preset"] = tinygltf::Value(presetNumber);
    made["baseRadius"] = shortest(tentacle.baseRadius());
    made["length"] = shortest(tentacle.length());
    made["boneLengthRatio"] = shortest(tentacle.boneLengthRatio());
    made["boneRadiusRatio"] = shortest(tentacle.boneRadiusRatio());
    model.asset.extras = tinygltf::Value(std::move(made));
}
} // namespace

bool kroGltfTentacle::build(const kroGltfSource& source, const kroGltfTexture& texture,
                            tinygltf::Model& model) {
    KRO_ASSERT(source.d_presetNumber >= 1 && source.d_presetNumber <= kroPresetCount);
    KRO_ASSERT(texture.d_pRGBA != nullptr && texture.d_width > 0 && texture.d_height > 0);
    d_error.clear();
    model = tinygltf::Model();

    // A tentacle of the model's own, at rest (the scene's are posed by its frames), shaped as
    // the keys shape the scene's, clamped alike.
    const std::unique_ptr<kroTentacle> pTentacle =
        kroPresets[source.d_presetNumber - 1].build(nullptr);
    kroShapeTentacle(*pTentacle, source.d_shape[kroBaseRadius], source.d_shape[kroLength],
                     source.d_shape[kroBoneLengthRatio], source.d_shape[kroBoneRadiusRatio]);

    kroGltfBuffer buffer(model);
    if (!addMesh(*pTentacle, buffer, model, d_error))
        return false;
    addSkin(*pTentacle, buffer, model);
    addAnimation(*pTentacle, source.d_wave, buffer, model);
    if (!addTexture(texture, buffer, model, d_error))
        return false;
    buffer.finish();
    addScene(source.d_presetNumber, *pTentacle, model);
    return true;
}
