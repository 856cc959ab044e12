#ifndef KRO_SKIN_TABLE_H
#define KRO_SKIN_TABLE_H

#include "bones/kroBoneSystem.h"
#include "bones/kroSkinKernels.h"
#include "bones/kroSkinMethod.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class kroThreadPool;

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
    // them, the vertices blended by the method. threads is the number of threads to use, at
    // least 1.
    void skin(const Bones& bones, kroSkinMethod method, float* pPositions, float* pNormals,
              int threads) const;

    // A blend of the caller's own, as a policy gives it (see bones/kroSkinPolicies.h): a bone's
    // frame values, their number, and kernels compiled for the policy (a test's, with a policy
    // of its own).
    static constexpr int kMaxFrameValues = 64;
    struct Blend {
        int d_values;
        void (*d_frameValues)(const kroSkinKernels::BonePose&, float*);
        const kroSkinKernels::Kernels* d_kernels;
    };
    // Skins as skin does, with the blend's frame values and kernels.
    void skinWith(const Bones& bones, const Blend& blend, float* pPositions, float* pNormals,
                  int threads) const;

    // Left to itself, skinning gives each thread at least this many vertices, so that every
    // preset of the demo stays on one thread: each thread more waits at each of the frame's
    // steps for the slowest, which on a machine busy with other work costs more than a small
    // mesh gains.
    static constexpr size_t kVerticesPerThread = 8192;
    // A tube's rings go through a thread's window in blocks of about this many vertices, so
    // that their positions, faces and sums (48 bytes a vertex) stay in the second-level cache
    // until the block's normals are made. Several threads take the rings in chunks, a few for
    // each, so that a thread that keeps its core takes more of them.
    static constexpr std::uint32_t kBlockVertices = 4096;
    static constexpr std::uint32_t kChunksPerThread = 2;
    // Below this many vertices the windows' set-up costs more than one pass a step saves.
    static constexpr size_t kRingBlocksFrom = 2048;
    // From this many vertices on (2 MB of packed outputs, more than a second-level cache
    // holds), one thread writes a tube's packed outputs around the caches where the kernel set
    // can: a store through the caches would first read each line from memory. Several threads
    // store through the caches, where their reads overlap.
    static constexpr size_t kStreamFrom = 65536;
    // The threads skinning may use: TARVIK_THREADS from the environment when it is a number
    // from 1 to 4096, otherwise the cores the process may run on; read once. Any other value
    // but an empty one is named in a warning on standard error, once.
    static int threadCap();
    // The threads that skin on several: threadCap() of them, the caller one of them, started
    // on first use (see kroThreadPool).
    static kroThreadPool& threadPool();
    // The threads that took part in the last skin of any table: those that came in time.
    static int lastThreads();

    // A kernel set: its row of the table of kernel sets (bones/kroSkinSets.h). Every set
    // gives the same bits.
    enum class Simd : int {};
    // Every row of the table, whether or not this build and machine can run it.
    static const std::vector<Simd>& simds();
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
    // The set's name, as TARVIK_SIMD spells it.
    static const char* simdName(Simd simd);
    // The set TARVIK_SIMD's text names; none (null or empty) is the best set. A name that is
    // none of them, or a set the machine lacks, gives one line on standard error and the best.
    static Simd simdFromText(const char* pText);

private:
    using Run = kroSkinKernels::Run;
    using Slot = kroSkinKernels::Slot;
    using Frame = kroSkinKernels::Frame;
    using Kernels = kroSkinKernels::Kernels;
    static constexpr std::uint32_t kLanes = kroSkinKernels::kLanes;
    // One step's share of the threads (see bones/kroSkinTable.cpp).
    struct Share;

    void buildSlots(const std::vector<kroBoneSystem::VertInfo>& vertices, const Bones& bones);
    void buildNormals(const Elements& elements, const Seams& seams);
    bool isTube(const Elements& elements) const;
    void buildWindows();
    // Thread thread's two windows (see kroSkinKernels::Window).
    void windows(int thread, kroSkinKernels::Window (&pair)[2]) const;
    // A tube's A (or B) faces: a ring's worth and one more of zero faces, then one ring's worth
    // for each ring.
    size_t tubeFaceSpan() const {
        return d_ringSize + 1 + static_cast<size_t>(d_rings) * d_ringSize;
    }

    // The steps of skin. The frame values of every bone, values of them each, as
    // frameValues(pose, pValues) makes them.
    template <class FrameValues>
    void poseBones(const Bones& bones, int values, const FrameValues& frameValues) const;
    // The rest of the frame, from the bones' frame values.
    void skinPosed(const Kernels& k, float* pPositions, float* pNormals, int threads) const;
    Frame frame(float* pPositions, float* pNormals, int threads) const;
    // A tube whose seams lie within rings: every step at once, chunk of rings by chunk.
    void skinChunks(const Kernels& k, const Frame& f, int threads) const;
    // Any other mesh: step after step, each shared among the threads.
    void skinRuns(const Kernels& k, const Frame& f, const Share& share) const;
    void faces(const Kernels& k, const Frame& f, const Share& share) const;
    void sums(const Kernels& k, const Frame& f, const Share& share) const;
    void joinSeams(const Frame& f, const Share& share) const;
    void normalise(const Kernels& k, const Frame& f, const Share& share) const;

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
    // rings (0 for any other mesh) and the windows of the threads, two each, each
    // d_windowStride floats.
    std::uint32_t d_blockRings = 0;
    int d_windowThreads = 0;
    size_t d_windowStride = 0;
    mutable std::vector<float> d_windows;

    // Used while building only; kept so that a rebuild finds its storage.
    std::vector<std::uint32_t> d_linkStart;
    std::vector<Slot> d_vertexLinks;
    std::vector<std::uint32_t> d_slotCounts;

    // The frame's working storage: the bones' frame values, skinned positions, face normals
    // and the vertices' sums of them, as separate x, y and z arrays.
    mutable std::vector<kroSkinKernels::BoneValue> d_frames;
    mutable std::vector<float> d_positions[3];
    mutable std::vector<float> d_faceNormals[3];
    mutable std::vector<float> d_sums[3];
};

#endif
