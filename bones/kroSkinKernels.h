#ifndef KRO_SKIN_KERNELS_H
#define KRO_SKIN_KERNELS_H

#include "bones/kroSkinMethod.h"
#include "math/kroQuat.h"

#include <array>
#include <cstddef>
#include <cstdint>

// What the skinning table hands its kernels and gets back from them: the frame as plain arrays
// and pointers, and a set of kernels for one instruction set as plain functions. The kernels
// are written once over a vector type and a blend policy (bones/kroSkinSteps.h); each set
// compiles them for its own machine in a header of its own, and the table of kernel sets
// (bones/kroSkinSets.h) lists them. Nothing here knows the skinning table.
namespace kroSkinKernels {

// The vertices of a block of a run, and the lanes of every bone value: the widest vector.
constexpr std::uint32_t kLanes = 8;

// Consecutive vertices bound to the same bones in the same order: d_slotCount bones from
// d_slotBegin of the run bones. What the frame reads of its vertices lies in blocks of kLanes
// vertices from d_blockBegin of the block data, one block after the other, so that skinning
// reads them in one stream: the rest x, y and z, then for each slot the factors (weight /
// weight sum), each as kLanes floats. A run of at least kLanes vertices has blocks from its
// first vertex on, the last one ending at its end (overlapping the one before); a shorter run
// has one block, of its d_count vertices and copies of the last.
struct Run {
    std::uint32_t d_first;
    std::uint32_t d_count;
    std::uint32_t d_slotBegin;
    std::uint32_t d_slotCount;
    std::uint32_t d_blockBegin;
};

struct Slot {
    std::uint32_t d_bone;
    float d_factor;
};

// One bone's pose for the frame, worked out once per bone along the chain: the rotation
// accumulated from the root, as a quaternion and as kroQuat::getMatrix's normalised matrix,
// and where the bone starts at rest and posed. A blend policy makes its frame values of it.
struct BonePose {
    kroQuat d_rotation;
    float d_matrix[16];
    float d_restStart[3];
    float d_posedStart[3];
};

// One of a bone's frame values, repeated for every lane, so that a kernel loads it as a vector.
// A bone has its policy's count of them, one bone after the other.
struct BoneValue {
    alignas(32) float d_lanes[kLanes];
};

// Everything a frame reads and writes.
struct Frame {
    const Run* d_runs;
    std::size_t d_runCount;
    const std::uint32_t* d_runBones;
    const float* d_blocks;
    const BoneValue* d_bones;
    std::uint32_t d_vertexCount;
    std::uint32_t d_rings;
    std::uint32_t d_ringSize;
    // A tube whose seams lie within rings: the rings of a block (see tubeChunk), and the seams
    // ring by ring (the tip being a ring of its own).
    std::uint32_t d_blockRings;
    const std::uint32_t* d_ringSeamStart;
    const std::array<std::uint32_t, 2>* d_ringSeams;
    // Any other mesh: its faces in the order of the elements, and each vertex's faces, those of
    // vertex v from d_faceStart[v] to d_faceStart[v + 1] of d_faceList.
    const std::array<std::uint32_t, 3>* d_meshFaces;
    std::uint32_t d_meshFaceCount;
    const std::uint32_t* d_faceStart;
    const std::uint32_t* d_faceList;
    float* d_positions[3];
    float* d_faces[3];  // a tube's A faces, or any other mesh's faces
    float* d_facesB[3]; // a tube's B faces and its fan
    float* d_sums[3];
    float* d_packedPositions;
    float* d_packedNormals;
    // One thread writes packed outputs too large for the second-level cache, 16-byte aligned: a
    // kernel set that can may write them around the caches.
    bool d_streamOutput;
};

// Storage for a tube's blocks of rings (see tubeChunk in bones/kroSkinSteps.h), two for each
// thread, which its blocks take in turns: x, y and z arrays of positions, A and B faces and
// sums.
struct Window {
    float* d_positions[3];
    float* d_facesA[3];
    float* d_facesB[3];
    float* d_sums[3];
};

// The kernels of one set for one blend method.
struct Kernels {
    void (*d_skinRun)(const Frame&, std::size_t);
    void (*d_tubeFaces)(const Frame&, std::uint32_t, std::uint32_t); // rings [first, end)
    void (*d_tubeSums)(const Frame&, std::uint32_t, std::uint32_t);  // vertices [first, end)
    void (*d_meshFaces)(const Frame&, std::uint32_t, std::uint32_t); // faces [first, end)
    void (*d_meshSums)(const Frame&, std::uint32_t, std::uint32_t);  // vertices [first, end)
    void (*d_normalise)(const Frame&, std::uint32_t, std::uint32_t); // vertices [first, end)
    // A tube whose seams lie within rings, rings [first, end) from posing to normals, through
    // a thread's two windows.
    void (*d_tubeChunk)(const Frame&, const Window*, std::uint32_t, std::uint32_t);
};

} // namespace kroSkinKernels

#endif
