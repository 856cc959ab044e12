#ifndef KRO_SKIN_KERNELS_H
#define KRO_SKIN_KERNELS_H

#include "bones/kroSkinTable.h"

#include <array>
#include <cstddef>
#include <cstdint>

// What the skinning table hands its kernels and gets back from them: the frame as plain
// pointers, and a set of kernels for one instruction set as plain functions. The kernels are
// written once over a vector type (bones/kroSkinSteps.h); each set compiles them for its own
// machine in a source of its own.
namespace kroSkinKernels {

// Everything a frame reads and writes.
struct Frame {
    const kroSkinTable::Run* d_runs;
    std::size_t d_runCount;
    const std::uint32_t* d_runBones;
    const float* d_blocks;
    const kroSkinTable::BoneFrame* d_bones;
    std::uint32_t d_rings;
    std::uint32_t d_ringSize;
    // A tube whose seams lie within rings: the rings of a block (see tubeChunk), and the seams
    // ring by ring (kroSkinTable's d_ringSeamStart and d_ringSeams).
    std::uint32_t d_blockRings;
    const std::uint32_t* d_ringSeamStart;
    const std::array<std::uint32_t, 2>* d_ringSeams;
    float* d_positions[3];
    float* d_faces[3];  // a tube's A faces, or any other mesh's faces
    float* d_facesB[3]; // a tube's B faces and its fan
    float* d_sums[3];
    float* d_packedPositions;
    float* d_packedNormals;
    // One thread writes packed outputs too large for the second-level cache, 16-byte aligned: a
    // kernel set that can may write them around the caches (see kStreamFrom).
    bool d_streamOutput;
};

// One thread's storage for a tube's blocks of rings (see tubeChunk in bones/kroSkinSteps.h): x,
// y and z arrays of positions, A and B faces and sums.
struct Window {
    float* d_positions[3];
    float* d_facesA[3];
    float* d_facesB[3];
    float* d_sums[3];
};

struct Kernels {
    void (*d_skinRun)(const Frame&, std::size_t);
    void (*d_tubeFaces)(const Frame&, std::uint32_t, std::uint32_t); // rings [first, end)
    void (*d_tubeSums)(const Frame&, std::uint32_t, std::uint32_t);  // vertices [first, end)
    void (*d_normalise)(const Frame&, std::uint32_t, std::uint32_t); // vertices [first, end)
    // A tube whose seams lie within rings, rings [first, end) from posing to normals.
    void (*d_tubeChunk)(const Frame&, const Window&, std::uint32_t, std::uint32_t);
};

// The generic vector kernels, which every machine runs (bones/kroSkinPortable.cpp).
extern const Kernels kPortable;

#if KRO_SKIN_X86
// x86-64 only (bones/kroSkinX86.cpp): the SSE2 kernels of every such machine, the AVX2 ones,
// and whether this machine has AVX2.
extern const Kernels kSse2;
extern const Kernels kAvx2;
bool machineHasAvx2();
#endif

#if KRO_SKIN_ARM64
// arm64 only (bones/kroSkinArm64.cpp): the portable kernels with NEON's fast normalisation.
extern const Kernels kNeon;
#endif

} // namespace kroSkinKernels

#endif
