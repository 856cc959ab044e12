#include "bones/kroBoneSystem.h"
#include "bones/kroFreeCores.h"
#include "bones/kroTentacle.h"
#include "demo/kroPreset.h"
#include "math/kroPoint3D.h"

#include "tests/support/kroSanitizers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

// Every allocation of the program is counted, so that a test can see whether a stretch of code
// allocates: through the allocator's hook under AddressSanitizer, which keeps operator new for
// itself, and otherwise by replacing operator new with one that takes its memory from malloc.
namespace {
std::atomic<long> g_allocations{0};
} // namespace

#if KRO_ADDRESS_SANITIZER
// The sanitizer runtime's own interface (sanitizer/allocator_interface.h, not installed here).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                         void (*)(const volatile void*));

namespace {
void countAllocation(const volatile void*, size_t) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
}
void ignoreFree(const volatile void*) {}
[[maybe_unused]] const int g_hooked =
    __sanitizer_install_malloc_and_free_hooks(countAllocation, ignoreFree);
} // namespace
#else
// The replacements give the memory back with free, which GCC cannot tell from a mismatched pair.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size) {
    return operator new(size);
}

void operator delete(void* p) noexcept {
    std::free(p);
}

void operator delete[](void* p) noexcept {
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
#endif

namespace {
template <class Points>
long allocationsOfFrames(const kroBoneSystem& mesh, Points& positions, Points& normals) {
    mesh.skin(positions, normals); // sizes the vectors
    const long before = g_allocations.load();
    for (int frame = 0; frame < 3; ++frame)
        mesh.skin(positions, normals);
    return g_allocations.load() - before;
}
} // namespace

TEST(kroSkinAllocation, SkinningAFrameAllocatesNothing) {
    kroPreset grown = kroPresets[4];
    grown.d_sides = 256;
    for (const kroPreset& preset : {kroPresets[4], grown}) {
        // 0: as many as skinning chooses, no more than the cores free now.
        for (int threads : {1, 4, 0}) {
            SCOPED_TRACE(::testing::Message()
                         << preset.vertexCount() << " vertices, " << threads << " threads");
            const std::unique_ptr<kroTentacle> pTentacle = preset.build(nullptr);
            pTentacle->setSkinThreads(threads);
            for (int b = 1; b < pTentacle->countBones(); ++b)
                pTentacle->getBone(b)->d_rotation.set(40.0f, 0.0f, 1.0f, 0.0f);
            std::vector<float> packedPositions;
            std::vector<float> packedNormals;
            EXPECT_EQ(allocationsOfFrames(*pTentacle, packedPositions, packedNormals), 0);
            std::vector<kroPoint3D> positions;
            std::vector<kroPoint3D> normals;
            EXPECT_EQ(allocationsOfFrames(*pTentacle, positions, normals), 0);
        }
    }
}

TEST(kroSkinAllocation, ReshapingTheSameTopologyAllocatesNothing) {
    const std::unique_ptr<kroTentacle> pTentacle = kroPresets[4].build(nullptr);
    pTentacle->setParameters(2.0f, 10.0f, 0.5f, 0.5f);
    const long before = g_allocations.load();
    pTentacle->setParameters(1.0f, 20.0f, 0.8f, 0.9f);
    EXPECT_EQ(g_allocations.load() - before, 0);
}

// The estimate of the free cores is refreshed within frames, from the kernel's figures.
TEST(kroSkinAllocation, EstimatingTheFreeCoresAllocatesNothing) {
    kroFreeCores cores(4, 8);
    const kroFreeCores::Clock::time_point start = kroFreeCores::Clock::now();
    cores.at(start);
    const long before = g_allocations.load();
    for (int refresh = 1; refresh <= 3; ++refresh)
        cores.at(start + refresh * kroFreeCores::kInterval);
    EXPECT_EQ(g_allocations.load() - before, 0);
}

// The counter sees what it should.
TEST(kroSkinAllocation, CountsAnAllocation) {
    const long before = g_allocations.load();
    std::vector<float> grown(100);
    EXPECT_GT(g_allocations.load() - before, 0);
}
