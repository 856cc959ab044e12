/*
 * Decodes accessors from a loaded model and evaluates one animation at a given time, down to
 * skinned vertex positions, in double precision. Control runs from skinnedPositions to
 * globalTransforms, which samples each channel over the nodes' resting values and then chains the
 * matrices from root to leaf. Keys, bind matrices and vertex attributes all pass through values,
 * so indexing and strides are handled in one place. Nothing is kept between calls: each one works
 * from the model it is given. Unexpected content is reported through gtest's non-fatal checks, so
 * a caller still gets a result after a failure.
 */
#include "tests/gltf/kroGltfReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace kroGltfReader {
namespace {
using Quat = std::array<double, 4>; // x, y, z, w as glTF stores them

// The product applies b first and a second to a column vector, so a parent's matrix belongs on the
// left. Element (row, column) sits at column * 4 + row in all three matrices.
Mat4 multiply(const Mat4& a, const Mat4& b) {
    // The braces zero the matrix, which the sums below rely on.
    Mat4 m{};
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            for (int k = 0; k < 4; ++k)
                m[column * 4 + row] += a[k * 4 + row] * b[column * 4 + k];
    return m;
}

// T × R × S, glTF's order.
Mat4 trs(const Vec3& t, const Quat& q, const Vec3& s) {
    const double x = q[0], y = q[1], z = q[2], w = q[3];
    // Each group of four is one column, not one row. The formula holds for a unit quaternion only.
    // A quarter turn about z has z = w = √½, so the first column becomes (0, 1, 0): x turns to y.
    const Mat4 r = {1 - 2 * (y * y + z * z),
                    2 * (x * y + z * w),
                    2 * (x * z - y * w),
                    0,
                    2 * (x * y - z * w),
                    1 - 2 * (x * x + z * z),
                    2 * (y * z + x * w),
                    0,
                    2 * (x * z + y * w),
                    2 * (y * z - x * w),
                    1 - 2 * (x * x + y * y),
                    0,
                    0,
                    0,
                    0,
                    1};
    // Scaling whole columns of the rotation gives R × S, so the scale acts along the node's own
    // axes before it is turned. T stands leftmost, so the translation goes into the last column
    // unscaled and unrotated.
    Mat4 m = r;
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            m[column * 4 + row] *= s[static_cast<std::size_t>(column)];
    m[12] = t[0];
    m[13] = t[1];
    m[14] = t[2];
    return m;
}

// Spherical linear interpolation the short way, as glTF defines its linear rotations.
Quat slerp(Quat a, const Quat& b, double u) {
    double dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
    // q and −q are the same rotation, but a negative dot means the path between these two is the
    // long one. Negating a, which is passed by value for this, takes the short one.
    if (dot < 0) {
        for (double& c : a)
            c = -c;
        dot = -dot;
    }
    Quat q{};
    // For nearly equal rotations sin(angle) goes to zero and the weights would become 0 / 0, and
    // rounding could also lift dot above 1, where acos has no value. A straight blend is accurate
    // enough here.
    if (dot > 1 - 1e-12) {
        for (std::size_t i = 0; i < 4; ++i)
            q[i] = a[i] + u * (b[i] - a[i]);
    } else {
        const double angle = std::acos(dot);
        const double wa = std::sin((1 - u) * angle) / std::sin(angle);
        const double wb = std::sin(u * angle) / std::sin(angle);
        for (std::size_t i = 0; i < 4; ++i)
            q[i] = wa * a[i] + wb * b[i];
    }
    // The straight blend falls slightly inside the unit sphere, and rounding affects both
    // branches, so the result is brought back to the unit length that trs needs.
    const double length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    for (double& c : q)
        c /= length;
    return q;
}

// The sampler's value at time: clamped before the first and after the last key.
std::vector<double> sample(const tinygltf::Model& model, const tinygltf::AnimationSampler& sampler,
                           bool rotation, double time) {
    const std::vector<double> times = values(model, sampler.input);
    const std::vector<double> outputs = values(model, sampler.output);
    // Numbers per key: 364 outputs over 91 keys give 4, a quaternion. This needs at least one key
    // and exactly one output element for each, as linear samplers have.
    const std::size_t width = outputs.size() / times.size();
    const auto at = [&](std::size_t key) {
        return std::vector<double>(outputs.begin() + static_cast<long>(key * width),
                                   outputs.begin() + static_cast<long>((key + 1) * width));
    };
    // The two clamps also cover a sampler with a single key, and they leave only times strictly
    // between the first and last key for the search below.
    if (time <= times.front())
        return at(0);
    if (time >= times.back())
        return at(times.size() - 1);
    // upper_bound finds the first key later than time, so the times must ascend. With keys 0, 1, 2
    // and time 1, next is 2, key is 1 and u is 0. After the clamps both indices are valid and the
    // divisor is positive.
    const std::size_t next = static_cast<std::size_t>(
        std::upper_bound(times.begin(), times.end(), time) - times.begin());
    const std::size_t key = next - 1;
    const double u = (time - times[key]) / (times[next] - times[key]);
    const std::vector<double> a = at(key);
    const std::vector<double> b = at(next);
    if (rotation) {
        const Quat q = slerp({a[0], a[1], a[2], a[3]}, {b[0], b[1], b[2], b[3]}, u);
        return {q[0], q[1], q[2], q[3]};
    }
    std::vector<double> result(width);
    for (std::size_t i = 0; i < width; ++i)
        result[i] = a[i] + u * (b[i] - a[i]);
    return result;
}
} // namespace

tinygltf::Model load(const std::string& path) {
    tinygltf::Model model;
    tinygltf::TinyGLTF loader;
    std::string error;
    std::string warning;
    const bool loaded = loader.LoadBinaryFromFile(&model, &error, &warning, path);
    EXPECT_TRUE(loaded) << path << ": " << error;
    // A warning fails the test too, but the model is still returned.
    EXPECT_EQ(warning, "") << path;
    return loaded ? model : tinygltf::Model();
}

double extra(const tinygltf::Model& model, const char* name) {
    return model.asset.extras.Get(name).GetNumberAsDouble();
}

std::vector<double> values(const tinygltf::Model& model, int index) {
    // A missing reference is −1 in tinygltf. The cast turns it into a huge index, and at() throws
    // instead of reading outside the vector.
    const tinygltf::Accessor& accessor = model.accessors.at(static_cast<std::size_t>(index));
    const tinygltf::BufferView& view =
        model.bufferViews.at(static_cast<std::size_t>(accessor.bufferView));
    const tinygltf::Buffer& buffer = model.buffers.at(static_cast<std::size_t>(view.buffer));
    const std::size_t components =
        static_cast<std::size_t>(tinygltf::GetNumComponentsInType(accessor.type));
    const std::size_t componentSize =
        static_cast<std::size_t>(tinygltf::GetComponentSizeInBytes(accessor.componentType));
    // A byteStride of 0 means tightly packed elements: three floats are then 12 bytes apart.
    // Interleaved attributes give their own stride.
    const std::size_t stride = view.byteStride != 0 ? view.byteStride : components * componentSize;
    std::vector<double> result;
    for (std::size_t i = 0; i < accessor.count; ++i)
        for (std::size_t c = 0; c < components; ++c) {
            const std::size_t offset =
                view.byteOffset + accessor.byteOffset + i * stride + c * componentSize;
            EXPECT_LE(offset + componentSize, view.byteOffset + view.byteLength);
            const unsigned char* const p = buffer.data.data() + offset;
            switch (accessor.componentType) {
            case TINYGLTF_COMPONENT_TYPE_FLOAT: {
                float f;
                // Copying the bytes avoids reading through a cast pointer, which would need
                // alignment and the right type.
                std::memcpy(&f, p, sizeof f);
                result.push_back(f);
                break;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                result.push_back(*p);
                break;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                std::uint16_t u;
                std::memcpy(&u, p, sizeof u);
                result.push_back(u);
                break;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                std::uint32_t u;
                std::memcpy(&u, p, sizeof u);
                result.push_back(u);
                break;
            }
            default:
                ADD_FAILURE() << "component type " << accessor.componentType;
                // The values gathered so far are dropped, so callers see an empty vector.
                return {};
            }
        }
    return result;
}

std::vector<Mat4> globalTransforms(const tinygltf::Model& model, int animation, double time) {
    const std::size_t nodeCount = model.nodes.size();
    // These defaults are glTF's for properties that a node leaves out, and together they make the
    // identity.
    std::vector<Vec3> translations(nodeCount, Vec3{0, 0, 0});
    std::vector<Quat> rotations(nodeCount, Quat{0, 0, 0, 1});
    std::vector<Vec3> scales(nodeCount, Vec3{1, 1, 1});
    // glTF lists children only, so the links are turned round here; −1 marks a root.
    std::vector<int> parents(nodeCount, -1);
    for (std::size_t n = 0; n < nodeCount; ++n) {
        const tinygltf::Node& node = model.nodes[n];
        // Only the separate properties are read below, so a node given as a matrix would be posed
        // as if it had no transform.
        EXPECT_TRUE(node.matrix.empty()) << "node " << n << " has a matrix";
        if (!node.translation.empty())
            translations[n] = {node.translation[0], node.translation[1], node.translation[2]};
        if (!node.rotation.empty())
            rotations[n] = {node.rotation[0], node.rotation[1], node.rotation[2], node.rotation[3]};
        if (!node.scale.empty())
            scales[n] = {node.scale[0], node.scale[1], node.scale[2]};
        for (int child : node.children)
            parents.at(static_cast<std::size_t>(child)) = static_cast<int>(n);
    }
    const tinygltf::Animation& a = model.animations.at(static_cast<std::size_t>(animation));
    for (const tinygltf::AnimationChannel& channel : a.channels) {
        const tinygltf::AnimationSampler& sampler =
            a.samplers.at(static_cast<std::size_t>(channel.sampler));
        EXPECT_EQ(sampler.interpolation, "LINEAR");
        const std::size_t n = static_cast<std::size_t>(channel.target_node);
        const std::vector<double> v =
            sample(model, sampler, channel.target_path == "rotation", time);
        if (channel.target_path == "rotation")
            rotations.at(n) = {v[0], v[1], v[2], v[3]};
        else if (channel.target_path == "translation")
            translations.at(n) = {v[0], v[1], v[2]};
        else if (channel.target_path == "scale")
            scales.at(n) = {v[0], v[1], v[2]};
    }
    std::vector<Mat4> global(nodeCount);
    std::vector<bool> done(nodeCount, false);
    // Parents before children, whatever the order of the nodes.
    for (std::size_t pass = 0; pass < nodeCount; ++pass)
        for (std::size_t n = 0; n < nodeCount; ++n) {
            const int parent = parents[n];
            if (done[n] || (parent >= 0 && !done[static_cast<std::size_t>(parent)]))
                continue;
            const Mat4 local = trs(translations[n], rotations[n], scales[n]);
            global[n] =
                parent < 0 ? local : multiply(global[static_cast<std::size_t>(parent)], local);
            done[n] = true;
        }
    return global;
}

std::vector<Vec3> skinnedPositions(const tinygltf::Model& model, int animation, double time) {
    const tinygltf::Node* pMeshNode = nullptr;
    // With several mesh nodes the last one is taken. Its own transform is not used, since in glTF
    // the joints alone place a skinned mesh.
    for (const tinygltf::Node& node : model.nodes)
        if (node.mesh >= 0)
            pMeshNode = &node;
    if (pMeshNode == nullptr || pMeshNode->skin < 0) {
        ADD_FAILURE() << "no skinned mesh node";
        return {};
    }
    const tinygltf::Skin& skin = model.skins.at(static_cast<std::size_t>(pMeshNode->skin));
    const tinygltf::Primitive& primitive =
        model.meshes.at(static_cast<std::size_t>(pMeshNode->mesh)).primitives.at(0);
    const std::vector<Mat4> global = globalTransforms(model, animation, time);
    const std::vector<double> inverseBinds = values(model, skin.inverseBindMatrices);
    std::vector<Mat4> jointMatrices;
    for (std::size_t j = 0; j < skin.joints.size(); ++j) {
        Mat4 inverse;
        // Matrix j belongs to skin.joints[j] and starts at number 16 * j, already column-major, so
        // it is copied as it stands.
        std::copy_n(inverseBinds.begin() + static_cast<long>(16 * j), 16, inverse.begin());
        jointMatrices.push_back(
            multiply(global.at(static_cast<std::size_t>(skin.joints[j])), inverse));
    }
    const std::vector<double> positions = values(model, primitive.attributes.at("POSITION"));
    const std::vector<double> joints = values(model, primitive.attributes.at("JOINTS_0"));
    const std::vector<double> weights = values(model, primitive.attributes.at("WEIGHTS_0"));
    std::vector<Vec3> skinned(positions.size() / 3, Vec3{0, 0, 0});
    for (std::size_t v = 0; v < skinned.size(); ++v)
        for (std::size_t s = 0; s < 4; ++s) {
            const double w = weights[4 * v + s];
            // JOINTS_0 counts within the skin's joint list, not the model's nodes, which is why
            // jointMatrices keeps that order. The lookup happens for slots of zero weight as well,
            // so their index must be valid too.
            const Mat4& m = jointMatrices.at(static_cast<std::size_t>(joints[4 * v + s]));
            const double* p = &positions[3 * v];
            for (std::size_t r = 0; r < 3; ++r)
                skinned[v][r] += w * (m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2] + m[12 + r]);
        }
    return skinned;
}
} // namespace kroGltfReader
