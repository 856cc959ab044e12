/*
 * Collects binary blocks in one byte vector while appending their descriptions to the model
 * straight away. A block's view comes first, since accessors refer to it by the index returned.
 * finish comes last and moves the bytes into the model, after which addView asserts.
 */
#include "gltf/kroGltfBuffer.h"

#include "math/kroAssert.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {
void padToFour(std::vector<unsigned char>& bytes) {
    while (bytes.size() % 4 != 0)
        bytes.push_back(0);
}
} // namespace

int kroGltfBuffer::addView(const void* pBytes, std::size_t size, int target) {
    KRO_ASSERT(!d_finished);
    KRO_ASSERT(pBytes != nullptr || size == 0);
    // Padding precedes reading the offset: after a 6-byte block the next starts at 8, and the two
    // zeros belong to no view.
    padToFour(d_bytes);
    tinygltf::BufferView view;
    // finish appends the buffer, so this index holds only if the model had none before.
    view.buffer = 0;
    view.byteOffset = d_bytes.size();
    view.byteLength = size;
    view.target = target;
    const unsigned char* const pFirst = static_cast<const unsigned char*>(pBytes);
    d_bytes.insert(d_bytes.end(), pFirst, pFirst + size);
    d_model.bufferViews.push_back(std::move(view));
    return static_cast<int>(d_model.bufferViews.size()) - 1;
}

int kroGltfBuffer::addAccessor(int view, std::size_t byteOffset, int componentType, int type,
                               std::size_t count) {
    KRO_ASSERT(view >= 0 && view < static_cast<int>(d_model.bufferViews.size()));
    tinygltf::Accessor accessor;
    accessor.bufferView = view;
    accessor.byteOffset = byteOffset;
    accessor.componentType = componentType;
    accessor.type = type;
    accessor.count = count;
    d_model.accessors.push_back(std::move(accessor));
    return static_cast<int>(d_model.accessors.size()) - 1;
}

int kroGltfBuffer::addFloatAccessor(int view, std::size_t byteOffset, int type, int components,
                                    const float* pValues, std::size_t count) {
    KRO_ASSERT(components > 0 && (pValues != nullptr || count == 0));
    const int index = addAccessor(view, byteOffset, TINYGLTF_COMPONENT_TYPE_FLOAT, type, count);
    tinygltf::Accessor& accessor = d_model.accessors.back();
    const std::size_t width = static_cast<std::size_t>(components);
    // Inverted infinities let the first value replace both bounds.
    accessor.minValues.assign(width, std::numeric_limits<double>::infinity());
    accessor.maxValues.assign(width, -std::numeric_limits<double>::infinity());
    for (std::size_t i = 0; i < count; ++i)
        for (std::size_t c = 0; c < width; ++c) {
            // Values are read tightly packed, whatever byteOffset is: with 3 components, element
            // 2's second is pValues[7]. Widening to double is exact, so the bounds equal stored
            // floats.
            const double value = pValues[i * width + c];
            accessor.minValues[c] = std::min(accessor.minValues[c], value);
            accessor.maxValues[c] = std::max(accessor.maxValues[c], value);
        }
    return index;
}

void kroGltfBuffer::finish() {
    KRO_ASSERT(!d_finished);
    padToFour(d_bytes);
    tinygltf::Buffer buffer;
    buffer.data = std::move(d_bytes);
    d_model.buffers.push_back(std::move(buffer));
    d_finished = true;
}
