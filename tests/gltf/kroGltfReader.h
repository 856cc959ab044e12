#ifndef KRO_GLTF_READER_H
#define KRO_GLTF_READER_H

#include <tiny_gltf.h>

#include <array>
#include <string>
#include <vector>

// A glTF file read back as any glTF viewer reads it, for the tests: tinygltf's loader, then the
// standard evaluation in double, written from the glTF rules alone (none of the exporter's code).
namespace kroGltfReader {
using Vec3 = std::array<double, 3>;
using Mat4 = std::array<double, 16>; // column-major, as glTF stores matrices

// Loads a .glb file; a failure fails the test and leaves the model empty.
tinygltf::Model load(const std::string& path);

// The number that the asset's extras hold under name (the preset and shape that the demo writes
// there), 0 where there is none.
double extra(const tinygltf::Model& model, const char* name);

// The accessor's elements, each component converted to double (float, unsigned byte or short
// or int components, not normalised), components of an element one after the other.
std::vector<double> values(const tinygltf::Model& model, int accessor);

// The transform of each node at time seconds into the animation: translation, rotation and scale
// of the node, with the animation's linear channels (rotations by slerp, others by lerp) in
// place of the node's own values, and the parents' transforms applied: global = parent × local.
std::vector<Mat4> globalTransforms(const tinygltf::Model& model, int animation, double time);

// The skinned positions of the first primitive of mesh node's mesh at time: for each vertex,
// the weighted sum of (global transform of joint × inverse bind matrix) × position.
std::vector<Vec3> skinnedPositions(const tinygltf::Model& model, int animation, double time);
} // namespace kroGltfReader

#endif
