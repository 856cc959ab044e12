// Buffer 0 as the exporter fills it: every block where an accessor may read it, the bounds that
// readers check, and nothing added once the bytes went to the model.

#include "gltf/kroGltfBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {
TEST(kroGltfBuffer, StartsEveryBlockAtAMultipleOfFourAndBoundsEachComponent) {
    tinygltf::Model model;
    kroGltfBuffer buffer(model);
    // Three bytes leave the next free position at 3, so the following block must skip one byte to
    // start at 4. With its six floats of 24 bytes, the buffer ends at 28.
    const unsigned char odd[3] = {1, 2, 3};
    EXPECT_EQ(buffer.addView(odd, sizeof odd, 0), 0);
    const std::vector<float> points = {1.0f, -2.0f, 0.5f, -1.0f, 4.0f, 0.25f};
    const int view = buffer.addView(points, TINYGLTF_TARGET_ARRAY_BUFFER);
    EXPECT_EQ(view, 1);
    // Accessors are numbered apart from views, so the first accessor is 0 although it reads view
    // 1.
    EXPECT_EQ(buffer.addFloatAccessor(view, 0, TINYGLTF_TYPE_VEC3, 3, points.data(), 2), 0);
    buffer.finish();

    ASSERT_EQ(model.bufferViews.size(), 2u);
    EXPECT_EQ(model.bufferViews[0].byteOffset, 0u);
    EXPECT_EQ(model.bufferViews[0].byteLength, 3u);
    EXPECT_EQ(model.bufferViews[1].byteOffset, 4u);
    EXPECT_EQ(model.bufferViews[1].byteLength, 24u);
    EXPECT_EQ(model.bufferViews[1].target, TINYGLTF_TARGET_ARRAY_BUFFER);
    ASSERT_EQ(model.buffers.size(), 1u);
    EXPECT_EQ(model.buffers[0].data.size(), 28u);
    float second;
    // Float 4 of the block is the second point's y, at byte 4 + 16. memcpy reads it without
    // assuming that the byte array is aligned for floats.
    std::memcpy(&second, &model.buffers[0].data[4 + 4 * sizeof(float)], sizeof second);
    EXPECT_EQ(second, 4.0f);

    const tinygltf::Accessor& accessor = model.accessors.at(0);
    EXPECT_EQ(accessor.componentType, TINYGLTF_COMPONENT_TYPE_FLOAT);
    EXPECT_EQ(accessor.count, 2u);
    // Bounds are taken per component over both points, (1, −2, 0.5) and (−1, 4, 0.25), so the
    // minimum mixes values of the two.
    EXPECT_EQ(accessor.minValues, (std::vector<double>{-1.0, -2.0, 0.25}));
    EXPECT_EQ(accessor.maxValues, (std::vector<double>{1.0, 4.0, 0.5}));
}

TEST(kroGltfBufferDeathTest, NothingIsAddedOnceFinishedNorAnAccessorOutsideTheViews) {
    tinygltf::Model model;
    kroGltfBuffer buffer(model);
    const float value = 1.0f;
    // No view has been added yet, so even index 0 is out of range.
    EXPECT_DEATH(buffer.addAccessor(0, 0, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_SCALAR, 1),
                 "view >= 0");
    buffer.addView(&value, sizeof value, 0);
    buffer.finish();
    EXPECT_DEATH(buffer.addView(&value, sizeof value, 0), "!d_finished");
    EXPECT_DEATH(buffer.finish(), "!d_finished");
}
} // namespace
