#ifndef KRO_SKIN_TABLE_H
#define KRO_SKIN_TABLE_H

#include "bones/kroBoneSystem.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace kroSkinKernels {
struct Window;
}

// What skinning needs from a bone system's bindings, worked out once when they change, and the
// working storage of a frame. Per frame only the bone transforms and the vertex work remain.
//
// For every vertex: its rest position and its (bone, weight / weight sum) slots in chain order,
// the order in which the displacements are added; consecutive vertices bound to the same bones
// form a run (the rings of one of the tentacle's bones), so that they are skinned several at a
// time with each bone's values shared and each vertex's own factors. For the normals: a tube of
// strips joining consecutive rings closed by a fan is recognised as such, and each vertex
// gathers its faces at fixed distances; any other mesh through a per-vertex list of faces. Every
// vertex adds its faces in the order the elements list them, so the sums are the same as one
// pass over the elements would give, and each vertex is computed on its own: by one thread,
// whatever the number of threads.
//
// skin writes the working storage: one bone system is skinned by one thread at a time.
class kroSkinTable {
public:
    using Bones = std::vector<std::unique_ptr<kroBoneSystem::BoneInfo>>;
    using Elements = std::vector<std::unique_ptr<kroBoneSystem::ElementInfo>>;
    using Seams = std::vector<std::array<std::uint32_t, 2>>;

    kroSkinTable();
    ~kroSkinTable();
    kroSkinTable(const kroSkinTable&) = delete;
    kroSkinTable& operator=(const kroSkinTable&) = delete;

    // Stops the program on an index past the vertices or a vertex on two seams. Storage already
    // large enough is reused, so rebuilding the same topology allocates nothing.
    void build(const std::vector<kroBoneSystem::VertInfo>& vertices, const Bones& bones,
               const Elements& elements, const Seams& seams);

    size_t vertexCount() const { return d_vertexCount; }
    size_t boneCount() const { return d_boneCount; }

    // Four floats per vertex (x, y, z, 1) into each array, which must hold vertexCount() of
    // them. threads is the number of threads to use, at least 1.
    void skin(const Bones& bones, float* pPositions, float* pNormals, int threads) const;

    // Left to itself, skinning gives each thread at least this many vertices: below twice as
    // many it stays on one thread (every preset of the demo), and it takes all the threads it
    // may use from about 120 000 vertices on. Measured on 15 cores: 2 threads pay from about
    // 4 000 vertices, but every thread more waits at each of the frame's steps for the
    // slowest, which costs dearly on a machine busy with other work.
    static constexpr size_t kVerticesPerThread = 8192;
    // A tube's rings go through a thread's window in blocks of about this many vertices: their
    // positions, faces and sums (48 bytes a vertex) stay in the second-level cache until the
    // block's normals are made. Several threads take the rings in chunks, a few for each.
    static constexpr std::uint32_t kBlockVertices = 4096;
    // From this many vertices on; below, the windows' set-up costs more than the steps in one
    // pass each save (measured on the presets of a few hundred vertices).
    static constexpr size_t kRingBlocksFrom = 2048;
    static constexpr std::uint32_t kChunksPerThread = 2;
    // From this many vertices on (2 MB of packed outputs, more than a second-level cache holds),
    // skinned on one thread, a tube's packed outputs are written around the caches where the
    // kernel set can (SSE2 and AVX2). Measured on one thread at 269 576 vertices a tenth or more
    // quicker; slower where the outputs stay in the second-level cache (preset 5), and from two
    // threads on, whose stores through the caches no longer wait on each line's read as one
    // thread's do, while the streams all go to memory.
    static constexpr size_t kStreamFrom = 65536;
    // The threads skinning may use: TARVIK_THREADS from the environment when it is a number
    // from 1 to 4096, otherwise OpenMP's default; read once. Any other value but an empty one
    // is named in a warning on standard error, once.
    static int threadCap();

    // The instruction sets skinning can run, all giving the same bits: the generic vector
    // kernels that every machine runs (the compiler's NEON on arm64 or SSE2 on x86-64), on
    // x86-64 the SSE2 kernels of every such machine and the AVX2 ones, on arm64 the NEON ones
    // (the generic kernels with NEON's fast normalisation).
    enum class Simd { kPortable, kSse2, kAvx2, kNeon };
    static constexpr Simd kSimds[] = {Simd::kPortable, Simd::kSse2, Simd::kAvx2, Simd::kNeon};
    // Whether this build on this machine can run the set.
    static bool hasSimd(Simd simd);
    // The fastest set this machine has.
    static Simd bestSimd();
    // The set every table skins with: the one useSimd chose last, or else TARVIK_SIMD's from
    // the environment (read on first use, see simdFromText).
    static Simd simd();
    // Skins with the set from now on (tests, benchmarks). One the machine lacks gives a line on
    // standard error and the best set; returns the set now in use.
    static Simd useSimd(Simd simd);
    // "portable", "sse2", "avx2" or "neon", as TARVIK_SIMD names them.
    static const char* simdName(Simd simd);
    // The set TARVIK_SIMD's text names; none (null or empty) is the best set. A name that is
    // none of them, or a set the machine lacks, gives one line on standard error and the best.
    static Simd simdFromText(const char* pText);

    // Consecutive vertices bound to the same bones in the same order: d_slotCount bones from
    // d_slotBegin of the run bones. What the frame reads of its vertices lies in blocks of
    // kLanes vertices from d_blockBegin of the block data, one block after the other, so that
    // skinning reads them in one stream: the rest x, y and z, then for each slot the factors
    // (weight / weight sum), each as kLanes floats. A run of at least kLanes vertices has
    // blocks from its first vertex on, the last one ending at its end (overlapping the one
    // before); a shorter run has one block, of its d_count vertices and copies of the last.
    struct Run {
        std::uint32_t d_first;
        std::uint32_t d_count;
        std::uint32_t d_slotBegin;
        std::uint32_t d_slotCount;
        std::uint32_t d_blockBegin;
    };
    static constexpr std::uint32_t kLanes = 8;
    struct Slot {
        std::uint32_t d_bone;
        float d_factor;
    };
    // One bone's transform for the frame, as the per-vertex arithmetic reads it: the rotation
    // matrix's entries 0, 1, 2, 4, 5, 6, 8, 9, 10, the rest start, and the posed start minus
    // the rest start; each repeated for the 8 lanes of the widest vector.
    struct BoneFrame {
        enum { kMatrix = 0, kStart = 9, kMoved = 12, kValues = 15 };
        static constexpr int kLanes = 8;
        alignas(32) float d_values[kValues][kLanes];
    };

private:
    void buildSlots(const std::vector<kroBoneSystem::VertInfo>& vertices, const Bones& bones);
    void buildNormals(const Elements& elements, const Seams& seams);
    bool isTube(const Elements& elements) const;
    void buildWindows();
    // Thread thread's window (see kroSkinKernels::Window).
    void window(int thread, kroSkinKernels::Window& w) const;
    // A tube's A (or B) faces: a ring's worth and one more of zero faces, then one ring's worth
    // for each ring.
    size_t tubeFaceSpan() const {
        return d_ringSize + 1 + static_cast<size_t>(d_rings) * d_ringSize;
    }

    size_t d_vertexCount = 0;
    size_t d_boneCount = 0;
    std::vector<Run> d_runs;
    std::vector<std::uint32_t> d_runBones;
    std::vector<float> d_blocks;

    // A tube: d_rings rings of d_ringSize vertices, then the tip.
    bool d_tube = false;
    std::uint32_t d_rings = 0;
    std::uint32_t d_ringSize = 0;
    // Any other mesh: the faces in the order of the elements, and each vertex's faces.
    std::vector<std::array<std::uint32_t, 3>> d_faces;
    std::vector<std::uint32_t> d_faceStart;
    std::vector<std::uint32_t> d_faceList;
    Seams d_seams;
    // A tube whose every seam lies within one ring: its seams ring by ring, those of ring g
    // (the tip being ring d_rings) from d_ringSeamStart[g] to d_ringSeamStart[g + 1].
    bool d_localSeams = false;
    std::vector<std::uint32_t> d_ringSeamStart;
    Seams d_ringSeams;

    // A tube whose seams lie within rings, of at least kRingBlocksFrom vertices: its blocks of
    // rings (0 for any other mesh) and the windows of the threads, each d_windowStride floats.
    std::uint32_t d_blockRings = 0;
    int d_windowThreads = 0;
    size_t d_windowStride = 0;
    mutable std::vector<float> d_windows;

    // Used while building only; kept so that a rebuild finds its storage.
    std::vector<std::uint32_t> d_linkStart;
    std::vector<Slot> d_vertexLinks;
    std::vector<std::uint32_t> d_slotCounts;

    // The frame's working storage: bone transforms, skinned positions, face normals and the
    // vertices' sums of them, as separate x, y and z arrays.
    mutable std::vector<BoneFrame> d_frames;
    mutable std::vector<float> d_positions[3];
    mutable std::vector<float> d_faceNormals[3];
    mutable std::vector<float> d_sums[3];
};

#endif
