#ifndef KRO_SKIN_KERNELS_H
#define KRO_SKIN_KERNELS_H

#include "bones/kroSkinTable.h"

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
    const std::uint32_t* d_runBones;
    const float* d_blocks;
    const kroSkinTable::BoneFrame* d_bones;
    std::uint32_t d_rings;
    std::uint32_t d_ringSize;
    float* d_positions[3];
    float* d_faces[3];  // a tube's A faces, or any other mesh's faces
    float* d_facesB[3]; // a tube's B faces and its fan
    float* d_sums[3];
    float* d_packedPositions;
    float* d_packedNormals;
};

struct Kernels {
    void (*d_skinRun)(const Frame&, std::size_t);
    void (*d_tubeFaces)(const Frame&, std::uint32_t, std::uint32_t); // rings [first, end)
    void (*d_tubeSums)(const Frame&, std::uint32_t, std::uint32_t);  // vertices [first, end)
    void (*d_normalise)(const Frame&, std::uint32_t, std::uint32_t); // vertices [first, end)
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

} // namespace kroSkinKernels

#endif
