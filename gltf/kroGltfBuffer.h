#ifndef KRO_GLTF_BUFFER_H
#define KRO_GLTF_BUFFER_H

#include <tiny_gltf.h>

#include <cstddef>
#include <vector>

// Buffer 0 of a glTF model as it is filled: blocks appended one after the other, each at a
// multiple of 4 bytes as every accessor's components need, described by buffer views and
// accessors added to the model. The model is not owned and must outlive the builder; finish
// hands the bytes to it as its buffer 0, and nothing is added afterwards.
class kroGltfBuffer {
public:
    explicit kroGltfBuffer(tinygltf::Model& model) : d_model(model) {}
    kroGltfBuffer(const kroGltfBuffer&) = delete;
    kroGltfBuffer& operator=(const kroGltfBuffer&) = delete;

    // A buffer view of size bytes copied from pBytes; target is the GL buffer target
    // (TINYGLTF_TARGET_...), 0 for none (animation data, matrices, images). Its index.
    int addView(const void* pBytes, std::size_t size, int target);
    template <typename T>
    int addView(const std::vector<T>& values, int target) {
        return addView(values.data(), values.size() * sizeof(T), target);
    }

    // An accessor of count elements of type (TINYGLTF_TYPE_...) and componentType in view,
    // byteOffset bytes into it. Its index.
    int addAccessor(int view, std::size_t byteOffset, int componentType, int type,
                    std::size_t count);
    // The same for floats, components of them an element, with the exact minimum and maximum of
    // each component, which glTF requires of positions and animation times and validators
    // check against the data; pValues holds count × components floats.
    int addFloatAccessor(int view, std::size_t byteOffset, int type, int components,
                         const float* pValues, std::size_t count);

    // Pads the bytes to a multiple of 4 and makes them the model's buffer 0.
    void finish();

private:
    tinygltf::Model& d_model;
    std::vector<unsigned char> d_bytes;
    bool d_finished = false;
};

#endif
