#include "bones/kroSkinTable.h"

#include "bones/kroFreeCores.h"
#include "bones/kroMeshFaces.h"
#include "bones/kroSkinKernels.h"
#include "bones/kroSkinPolicies.h"
#include "bones/kroSkinSets.h"
#include "bones/kroThreadPool.h"

#include "math/kroAssert.h"
#include "math/kroQuat.h"

#include <GL/gl.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
bool isAligned16(const float* p) {
    return reinterpret_cast<std::uintptr_t>(p) % 16 == 0;
}

// Vertices and faces are handed to the threads in pieces of this many.
constexpr std::uint32_t kPiece = 1024;

std::uint32_t pieces(std::size_t count) {
    return static_cast<std::uint32_t>((count + kPiece - 1) / kPiece);
}

// The threads that took part in the last skin, for kroSkinTable::lastThreads.
std::atomic<int> g_lastThreads{0};
} // namespace

// Where the threads of a frame share out its work and wait for it: here alone.
//
// Calls f(piece, member) for every piece in [0, count) of a step on at most d_threads threads,
// and returns when all are done. The process's pool shares them out as the threads come for
// them (see kroThreadPool): on a machine busy with other work a thread may lose its core for
// milliseconds, and the others then do its share instead of waiting for it. member is the
// thread's number there, from 0 to d_threads - 1, so that it can keep a window of its own. On
// one thread it is a plain loop, and the pool is never started: no preset of the demo needs it.
struct kroSkinTable::Share {
    int d_threads;

    template <class F>
    void operator()(std::ptrdiff_t count, const F& f) const {
        if (d_threads > 1) {
            kroThreadPool& pool = threadPool();
            pool.run(d_threads, static_cast<std::uint32_t>(count),
                     [&](std::uint32_t piece, int member) {
                         f(static_cast<std::ptrdiff_t>(piece), member);
                     });
            g_lastThreads.store(pool.lastMembers(), std::memory_order_relaxed);
        } else {
            for (std::ptrdiff_t i = 0; i < count; ++i)
                f(i, 0);
            g_lastThreads.store(1, std::memory_order_relaxed);
        }
    }
};

kroSkinTable::kroSkinTable() = default;

kroSkinTable::~kroSkinTable() = default;

namespace {
// The table of kernel sets, each with its kernels for every method.
using Sets = kroSkinSets<kroSkinPolicies>;
static_assert(kroSkinPolicies::kMaxValues <= kroSkinTable::kMaxFrameValues,
              "room for every method's frame values");

int rowOf(kroSkinTable::Simd simd) {
    const int row = static_cast<int>(simd);
    KRO_ASSERT(row >= 0 && row < Sets::kCount);
    return row;
}

// The names of every set, for a warning.
std::string setNames() {
    std::string names;
    for (const auto& set : Sets::kRows)
        names += (names.empty() ? "" : ", ") + std::string(set.d_name);
    return names;
}
} // namespace

const std::vector<kroSkinTable::Simd>& kroSkinTable::simds() {
    static const std::vector<Simd> all = [] {
        std::vector<Simd> rows;
        for (int row = 0; row < Sets::kCount; ++row)
            rows.push_back(static_cast<Simd>(row));
        return rows;
    }();
    return all;
}

bool kroSkinTable::hasSimd(Simd simd) {
    return Sets::runs(rowOf(simd));
}

kroSkinTable::Simd kroSkinTable::bestSimd() {
    for (int row = Sets::kCount - 1; row > 0; --row) {
        if (hasSimd(static_cast<Simd>(row)))
            return static_cast<Simd>(row);
    }
    return static_cast<Simd>(0);
}

const char* kroSkinTable::simdName(Simd simd) {
    return Sets::kRows[rowOf(simd)].d_name;
}

kroSkinTable::Simd kroSkinTable::simdFromText(const char* pText) {
    if (!pText || *pText == '\0')
        return bestSimd();
    for (Simd simd : simds()) {
        if (std::strcmp(pText, simdName(simd)) != 0)
            continue;
        if (hasSimd(simd))
            return simd;
        std::fprintf(stderr, "tarvik: TARVIK_SIMD: this machine has no %s; skinning uses %s\n",
                     simdName(simd), simdName(bestSimd()));
        return bestSimd();
    }
    // The value itself is not echoed: it could hold anything, a line end included.
    std::fprintf(stderr, "tarvik: TARVIK_SIMD is none of %s; skinning uses %s\n",
                 setNames().c_str(), simdName(bestSimd()));
    return bestSimd();
}

namespace {
std::atomic<int>& chosenSimd() {
    static std::atomic<int> chosen{
        static_cast<int>(kroSkinTable::simdFromText(std::getenv("TARVIK_SIMD")))};
    return chosen;
}
} // namespace

kroSkinTable::Simd kroSkinTable::simd() {
    return static_cast<Simd>(chosenSimd().load(std::memory_order_relaxed));
}

kroSkinTable::Simd kroSkinTable::useSimd(Simd simd) {
    if (!hasSimd(simd)) {
        std::fprintf(stderr, "tarvik: this machine has no %s; skinning uses %s\n", simdName(simd),
                     simdName(bestSimd()));
        simd = bestSimd();
    }
    chosenSimd().store(static_cast<int>(simd), std::memory_order_relaxed);
    return simd;
}

int kroSkinTable::lastThreads() {
    return g_lastThreads.load(std::memory_order_relaxed);
}

kroThreadPool& kroSkinTable::threadPool() {
    // Started on first use: a program that skins on one thread has no thread more.
    static kroThreadPool pool(threadCap());
    return pool;
}

int kroSkinTable::threadCap() {
    static const int cap = [] {
        const char* pText = std::getenv("TARVIK_THREADS");
        const int fallback = kroFreeCores::processCores();
        if (pText && *pText != '\0') {
            char* pEnd = nullptr;
            errno = 0;
            const long value = std::strtol(pText, &pEnd, 10);
            if (errno == 0 && pEnd != pText && *pEnd == '\0' && value > 0 && value <= 4096)
                return static_cast<int>(value);
            // The value itself is not echoed: it could hold anything, a line end included.
            std::fprintf(stderr,
                         "tarvik: TARVIK_THREADS is not a number of threads (1 to 4096); "
                         "using %d\n",
                         fallback);
        }
        return fallback;
    }();
    return cap;
}

void kroSkinTable::build(const std::vector<kroBoneSystem::VertInfo>& vertices, const Bones& bones,
                         const Elements& elements, const Seams& seams) {
    d_vertexCount = vertices.size();
    d_boneCount = bones.size();
    buildSlots(vertices, bones);
    buildNormals(elements, seams);
    buildWindows();
    d_frames.resize(d_boneCount * kroSkinPolicies::kMaxValues);
    for (std::vector<float>& axis : d_positions)
        axis.resize(d_vertexCount);
    for (std::vector<float>& axis : d_sums)
        axis.resize(d_vertexCount);
}

void kroSkinTable::buildSlots(const std::vector<kroBoneSystem::VertInfo>& vertices,
                              const Bones& bones) {
    const size_t vertexCount = d_vertexCount;
    // Each vertex's links, bone by bone in chain order and within a bone in link order: the
    // order in which the weights are summed and the displacements added.
    d_linkStart.assign(vertexCount + 1, 0);
    for (const std::unique_ptr<kroBoneSystem::BoneInfo>& pBone : bones) {
        for (const kroBoneSystem::LinkInfo& link : pBone->d_links) {
            KRO_ASSERT(link.d_vertexIndex < vertexCount);
            ++d_linkStart[link.d_vertexIndex + 1];
        }
    }
    for (size_t v = 0; v < vertexCount; ++v)
        d_linkStart[v + 1] += d_linkStart[v];
    d_vertexLinks.resize(d_linkStart[vertexCount]);
    for (size_t b = 0; b < bones.size(); ++b) {
        for (const kroBoneSystem::LinkInfo& link : bones[b]->d_links)
            d_vertexLinks[d_linkStart[link.d_vertexIndex]++] = {static_cast<std::uint32_t>(b),
                                                                link.d_weight};
    }
    for (size_t v = vertexCount; v > 0; --v)
        d_linkStart[v] = d_linkStart[v - 1];
    d_linkStart[0] = 0;
    d_slotCounts.resize(vertexCount);

    // Each link's weight becomes its factor; a vertex whose weights sum to zero keeps its rest
    // position and has no slots.
    for (std::uint32_t v = 0; v < vertexCount; ++v) {
        Slot* pLinks = d_vertexLinks.data() + d_linkStart[v];
        const std::uint32_t linkCount = d_linkStart[v + 1] - d_linkStart[v];
        float weightSum = 0.0f;
        for (std::uint32_t k = 0; k < linkCount; ++k)
            weightSum += pLinks[k].d_factor;
        d_slotCounts[v] = weightSum == 0.0f ? 0 : linkCount;
        for (std::uint32_t k = 0; k < d_slotCounts[v]; ++k)
            pLinks[k].d_factor = pLinks[k].d_factor / weightSum;
    }

    // Runs of vertices bound to the same bones in the same order (the rings of a bone), so that
    // they are skinned several at a time with each bone's values shared; at most a piece's
    // worth of vertices each, so that the runs of a big mesh also share out among threads.
    d_runs.clear();
    d_runBones.clear();
    for (std::uint32_t v = 0; v < vertexCount; ++v) {
        const Slot* pLinks = d_vertexLinks.data() + d_linkStart[v];
        const std::uint32_t slotCount = d_slotCounts[v];
        if (!d_runs.empty()) {
            Run& last = d_runs.back();
            bool same = last.d_slotCount == slotCount;
            for (std::uint32_t k = 0; same && k < slotCount; ++k)
                same = d_runBones[last.d_slotBegin + k] == pLinks[k].d_bone;
            if (same && last.d_count < kPiece) {
                ++last.d_count;
                continue;
            }
        }
        d_runs.push_back({v, 1, static_cast<std::uint32_t>(d_runBones.size()), slotCount, 0});
        for (std::uint32_t k = 0; k < slotCount; ++k)
            d_runBones.push_back(pLinks[k].d_bone);
    }
    size_t blockFloats = 0;
    for (Run& run : d_runs) {
        run.d_blockBegin = static_cast<std::uint32_t>(blockFloats);
        const size_t blocks = (run.d_count + kLanes - 1) / kLanes;
        blockFloats += blocks * (3 + run.d_slotCount) * kLanes;
    }
    d_blocks.resize(blockFloats);
    for (const Run& run : d_runs) {
        float* p = d_blocks.data() + run.d_blockBegin;
        const std::uint32_t blocks = (run.d_count + kLanes - 1) / kLanes;
        for (std::uint32_t j = 0; j < blocks; ++j) {
            const std::uint32_t first =
                run.d_count < kLanes ? 0 : std::min(j * kLanes, run.d_count - kLanes);
            for (std::uint32_t i = 0; i < kLanes; ++i) {
                const std::uint32_t v = run.d_first + std::min(first + i, run.d_count - 1);
                const float* pRest = vertices[v].d_position.d_array;
                const Slot* pLinks = d_vertexLinks.data() + d_linkStart[v];
                for (std::uint32_t c = 0; c < 3; ++c)
                    p[c * kLanes + i] = pRest[c];
                for (std::uint32_t k = 0; k < run.d_slotCount; ++k)
                    p[(3 + k) * kLanes + i] = pLinks[k].d_factor;
            }
            p += (3 + run.d_slotCount) * kLanes;
        }
    }
}

namespace {
// Floats before a window's positions (room for the lanes posed beside a range, see poseRange)
// and faces (a zero before the first strip), and the rounding of each array, for alignment.
constexpr size_t kWindowPad = 16;

size_t roundedToPad(size_t floats) {
    return (floats + kWindowPad - 1) / kWindowPad * kWindowPad;
}

struct WindowSizes {
    size_t positions;
    size_t faces;
    size_t sums;
};

WindowSizes windowSizes(std::uint32_t blockRings, std::uint32_t ringSize) {
    const size_t b = blockRings;
    return {roundedToPad(kWindowPad + (b + 2) * ringSize + kWindowPad),
            roundedToPad(kWindowPad + (b + 1) * ringSize), roundedToPad(b * ringSize + 1)};
}
} // namespace

void kroSkinTable::buildWindows() {
    if (!(d_tube && d_localSeams && d_vertexCount >= kRingBlocksFrom)) {
        d_blockRings = 0;
        d_windowThreads = 0;
        d_windowStride = 0;
        d_windows.clear();
        return;
    }
    d_blockRings = std::min(d_rings, std::max(1u, kBlockVertices / d_ringSize));
    const WindowSizes sizes = windowSizes(d_blockRings, d_ringSize);
    d_windowThreads = threadCap();
    d_windowStride = 3 * sizes.positions + 6 * sizes.faces + 3 * sizes.sums;
    // Zeros: the faces' leading float and every strip slot's last stay so (see tubeChunk).
    d_windows.assign(2 * d_windowStride * static_cast<size_t>(d_windowThreads), 0.0f);
}

void kroSkinTable::windows(int thread, kroSkinKernels::Window (&pair)[2]) const {
    const WindowSizes sizes = windowSizes(d_blockRings, d_ringSize);
    for (size_t turn = 0; turn < 2; ++turn) {
        kroSkinKernels::Window& w = pair[turn];
        float* p = d_windows.data() + (2 * static_cast<size_t>(thread) + turn) * d_windowStride;
        for (size_t i = 0; i < 3; ++i) {
            w.d_positions[i] = p + i * sizes.positions + kWindowPad;
            w.d_facesA[i] = p + 3 * sizes.positions + i * sizes.faces + kWindowPad;
            w.d_facesB[i] = p + 3 * sizes.positions + (3 + i) * sizes.faces + kWindowPad;
            w.d_sums[i] = p + 3 * sizes.positions + 6 * sizes.faces + i * sizes.sums;
        }
    }
}

bool kroSkinTable::isTube(const Elements& elements) const {
    const size_t rings = elements.size();
    if (rings < 2 || elements[0]->d_indices.size() < 4)
        return false;
    const size_t ringSize = elements[0]->d_indices.size() / 2;
    if (rings * ringSize + 1 != d_vertexCount)
        return false;
    for (size_t g = 0; g + 1 < rings; ++g) {
        const kroBoneSystem::ElementInfo& strip = *elements[g];
        if (strip.d_type != GL_TRIANGLE_STRIP || strip.d_indices.size() != 2 * ringSize)
            return false;
        for (size_t s = 0; s < ringSize; ++s) {
            if (strip.d_indices[2 * s] != (g + 1) * ringSize + s ||
                strip.d_indices[2 * s + 1] != g * ringSize + s)
                return false;
        }
    }
    const kroBoneSystem::ElementInfo& fan = *elements.back();
    if (fan.d_type != GL_TRIANGLE_FAN || fan.d_indices.size() != ringSize + 1 ||
        fan.d_indices[0] != rings * ringSize)
        return false;
    for (size_t s = 0; s < ringSize; ++s) {
        if (fan.d_indices[s + 1] != (rings - 1) * ringSize + s)
            return false;
    }
    return true;
}

void kroSkinTable::buildNormals(const Elements& elements, const Seams& seams) {
    const size_t vertexCount = d_vertexCount;
    for (const std::unique_ptr<kroBoneSystem::ElementInfo>& pElement : elements) {
        const std::vector<std::uint32_t>& indices = pElement->d_indices;
        if (!indices.empty()) {
            const std::uint32_t maxIndex = *std::max_element(indices.begin(), indices.end());
            KRO_ASSERT(maxIndex < vertexCount);
        }
    }

    // Each vertex on at most one seam, so that seams can be joined in any order.
    d_linkStart.assign(vertexCount, 0);
    for (const std::array<std::uint32_t, 2>& seam : seams) {
        KRO_ASSERT(seam[0] < vertexCount && seam[1] < vertexCount && seam[0] != seam[1]);
        KRO_ASSERT(d_linkStart[seam[0]] == 0 && d_linkStart[seam[1]] == 0 &&
                   "a vertex lies on one seam only");
        d_linkStart[seam[0]] = 1;
        d_linkStart[seam[1]] = 1;
    }
    d_seams.assign(seams.begin(), seams.end());

    d_tube = isTube(elements);
    d_faces.clear();
    d_faceList.clear();
    size_t faceCount = 0;
    if (d_tube) {
        d_rings = static_cast<std::uint32_t>(elements.size());
        d_ringSize = static_cast<std::uint32_t>(elements[0]->d_indices.size() / 2);
        // A and B faces, each after a ring and one more of zero faces (see tubeFaces).
        faceCount = 2 * tubeFaceSpan();
        d_faceStart.clear();
    } else {
        d_rings = 0;
        d_ringSize = 0;
        d_faceStart.assign(vertexCount + 1, 0);
        for (const std::unique_ptr<kroBoneSystem::ElementInfo>& pElement : elements) {
            kroForEachFace(*pElement, [&](std::uint32_t, std::uint32_t, std::uint32_t,
                                          const std::uint32_t* pTo, size_t count) {
                for (size_t i = 0; i < count; ++i)
                    ++d_faceStart[pTo[i] + 1];
            });
        }
        for (size_t v = 0; v < vertexCount; ++v)
            d_faceStart[v + 1] += d_faceStart[v];
        d_faceList.resize(d_faceStart[vertexCount]);
        for (const std::unique_ptr<kroBoneSystem::ElementInfo>& pElement : elements) {
            kroForEachFace(*pElement, [&](std::uint32_t a, std::uint32_t b, std::uint32_t c,
                                          const std::uint32_t* pTo, size_t count) {
                const std::uint32_t face = static_cast<std::uint32_t>(d_faces.size());
                d_faces.push_back({a, b, c});
                for (size_t i = 0; i < count; ++i)
                    d_faceList[d_faceStart[pTo[i]]++] = face;
            });
        }
        for (size_t v = vertexCount; v > 0; --v)
            d_faceStart[v] = d_faceStart[v - 1];
        d_faceStart[0] = 0;
        faceCount = d_faces.size();
    }
    for (std::vector<float>& axis : d_faceNormals)
        axis.assign(faceCount, 0.0f);

    // A tube whose seams each join two vertices of one ring (the tentacle's join sides 0 and S)
    // lets one thread sum, join and normalise a block of whole rings without waiting for the
    // others between these steps. The seams are kept ring by ring (the tip as a ring of its
    // own); their order does not matter, as no vertex lies on two.
    d_ringSeamStart.clear();
    d_ringSeams.clear();
    d_localSeams = d_tube;
    if (d_tube) {
        const auto ringOf = [&](std::uint32_t v) { return v / d_ringSize; };
        for (const std::array<std::uint32_t, 2>& seam : seams)
            d_localSeams = d_localSeams && ringOf(seam[0]) == ringOf(seam[1]);
    }
    if (d_localSeams) {
        const size_t ringCount = static_cast<size_t>(d_rings) + 1;
        d_ringSeamStart.assign(ringCount + 1, 0);
        for (const std::array<std::uint32_t, 2>& seam : seams)
            ++d_ringSeamStart[seam[0] / d_ringSize + 1];
        for (size_t g = 0; g < ringCount; ++g)
            d_ringSeamStart[g + 1] += d_ringSeamStart[g];
        d_ringSeams.resize(seams.size());
        for (const std::array<std::uint32_t, 2>& seam : seams)
            d_ringSeams[d_ringSeamStart[seam[0] / d_ringSize]++] = seam;
        for (size_t g = ringCount; g > 0; --g)
            d_ringSeamStart[g] = d_ringSeamStart[g - 1];
        d_ringSeamStart[0] = 0;
    }
}

namespace {
// Calls f(Policy{}) with the policy of the method.
template <class F, class... Policies>
void withPolicyOf(kroSkinMethod method, kroSkinPolicyList<Policies...>, const F& f) {
    const bool found = ((method == Policies::kMethod ? (f(Policies{}), true) : false) || ...);
    KRO_ASSERT(found && "a policy for every method");
}
} // namespace

void kroSkinTable::skin(const Bones& bones, kroSkinMethod method, float* pPositions,
                        float* pNormals, int threads) const {
    KRO_ASSERT(bones.size() == d_boneCount);
    const auto& kernels = Sets::kRows[static_cast<int>(simd())].d_kernels;
    withPolicyOf(method, kroSkinPolicies{}, [&](auto policy) {
        using Policy = decltype(policy);
        poseBones(bones, Policy::kValues, [](const kroSkinKernels::BonePose& pose, float* pValues) {
            Policy::frameValues(pose, pValues);
        });
        skinPosed(kernels[static_cast<size_t>(method)], pPositions, pNormals, threads);
    });
}

void kroSkinTable::skinWith(const Bones& bones, const Blend& blend, float* pPositions,
                            float* pNormals, int threads) const {
    KRO_ASSERT(bones.size() == d_boneCount);
    KRO_ASSERT(blend.d_values > 0 && blend.d_values <= kMaxFrameValues);
    poseBones(bones, blend.d_values, blend.d_frameValues);
    skinPosed(*blend.d_kernels, pPositions, pNormals, threads);
}

template <class FrameValues>
void kroSkinTable::poseBones(const Bones& bones, int values, const FrameValues& frameValues) const {
    const size_t valueCount = static_cast<size_t>(values);
    // Only a blend with more values than any method's grows the storage, once.
    if (d_frames.size() < d_boneCount * valueCount)
        d_frames.resize(d_boneCount * valueCount);
    kroSkinKernels::BonePose pose{};
    for (size_t b = 0; b < bones.size(); ++b) {
        const kroBoneSystem::BoneInfo& bone = *bones[b];
        pose.d_rotation.postMult(bone.d_rotation);
        // One matrix per bone: the quaternion is normalised once here, and every vertex is
        // turned with the same float expressions as kroQuat::rotatePoint.
        pose.d_rotation.getMatrix(pose.d_matrix, true);
        for (int i = 0; i < 3; ++i)
            pose.d_restStart[i] = bone.d_start.d_array[i];
        float frame[kMaxFrameValues];
        frameValues(pose, frame);
        kroSkinKernels::BoneValue* pValues = d_frames.data() + b * valueCount;
        for (size_t i = 0; i < valueCount; ++i)
            std::fill_n(pValues[i].d_lanes, kLanes, frame[i]);
        const float* m = pose.d_matrix;
        const float length = bone.d_length;
        const float direction[3] = {m[0] * 0.0f + m[4] * 0.0f + m[8] * length,
                                    m[1] * 0.0f + m[5] * 0.0f + m[9] * length,
                                    m[2] * 0.0f + m[6] * 0.0f + m[10] * length};
        for (int i = 0; i < 3; ++i)
            pose.d_posedStart[i] += direction[i];
    }
}

void kroSkinTable::skinPosed(const Kernels& k, float* pPositions, float* pNormals,
                             int threads) const {
    const Frame f = frame(pPositions, pNormals, threads);
    if (d_blockRings > 0) {
        skinChunks(k, f, threads);
        return;
    }
    // Any other mesh: every piece of work is one run, block of strips or range of vertices,
    // the same whatever the number of threads, so each vertex is computed by one thread and
    // always the same way. A step that reads what the step before wrote waits for its pieces
    // to be done.
    const Share share{threads};
    skinRuns(k, f, share);
    faces(k, f, share);
    sums(k, f, share);
    joinSeams(f, share);
    normalise(k, f, share);
}

kroSkinKernels::Frame kroSkinTable::frame(float* pPositions, float* pNormals, int threads) const {
    Frame f{d_runs.data(),
            d_runs.size(),
            d_runBones.data(),
            d_blocks.data(),
            d_frames.data(),
            static_cast<std::uint32_t>(d_vertexCount),
            d_rings,
            d_ringSize,
            d_blockRings,
            d_ringSeamStart.data(),
            d_ringSeams.data(),
            d_faces.data(),
            static_cast<std::uint32_t>(d_faces.size()),
            d_faceStart.data(),
            d_faceList.data(),
            {d_positions[0].data(), d_positions[1].data(), d_positions[2].data()},
            {d_faceNormals[0].data(), d_faceNormals[1].data(), d_faceNormals[2].data()},
            {nullptr, nullptr, nullptr},
            {d_sums[0].data(), d_sums[1].data(), d_sums[2].data()},
            pPositions,
            pNormals,
            threads == 1 && d_vertexCount >= kStreamFrom && isAligned16(pPositions) &&
                isAligned16(pNormals)};
    if (d_tube) {
        // Past the leading zero faces, so that the strip below the first ring reads zeros.
        const size_t lead = d_ringSize + 1;
        for (int i = 0; i < 3; ++i) {
            f.d_faces[i] = d_faceNormals[i].data() + lead;
            f.d_facesB[i] = d_faceNormals[i].data() + tubeFaceSpan() + lead;
        }
    }
    return f;
}

// From posing to normals in chunks of whole rings, each by one thread through its window, with
// no wait between the steps: on one thread one chunk, on several a few for each thread, so that
// those that get their core to themselves take more. The tip counts with the last ring.
void kroSkinTable::skinChunks(const Kernels& k, const Frame& f, int threads) const {
    KRO_ASSERT(threads <= d_windowThreads);
    const std::uint32_t chunkRings =
        threads > 1 ? std::max(d_blockRings,
                               d_rings / (kChunksPerThread * static_cast<std::uint32_t>(threads)))
                    : d_rings;
    const std::ptrdiff_t chunkCount = (d_rings + chunkRings - 1) / chunkRings;
    const Share share{threads};
    share(chunkCount, [&](std::ptrdiff_t chunk, int member) {
        kroSkinKernels::Window pair[2];
        windows(member, pair);
        const std::uint32_t g0 = static_cast<std::uint32_t>(chunk) * chunkRings;
        k.d_tubeChunk(f, pair, g0, std::min(d_rings, g0 + chunkRings));
    });
}

void kroSkinTable::skinRuns(const Kernels& k, const Frame& f, const Share& share) const {
    share(static_cast<std::ptrdiff_t>(d_runs.size()),
          [&](std::ptrdiff_t r, int) { k.d_skinRun(f, static_cast<size_t>(r)); });
}

void kroSkinTable::faces(const Kernels& k, const Frame& f, const Share& share) const {
    if (d_tube) {
        // In blocks of strips of about a piece's worth of vertices: a thread writes many cache
        // lines of them in a row, not one strip here and another there.
        const std::uint32_t ringsPerBlock = std::max(1u, kPiece / d_ringSize);
        share((d_rings + ringsPerBlock - 1) / ringsPerBlock, [&](std::ptrdiff_t block, int) {
            const std::uint32_t first = static_cast<std::uint32_t>(block) * ringsPerBlock;
            k.d_tubeFaces(f, first, std::min(d_rings, first + ringsPerBlock));
        });
    } else {
        share(pieces(d_faces.size()), [&](std::ptrdiff_t piece, int) {
            const std::uint32_t first = static_cast<std::uint32_t>(piece) * kPiece;
            k.d_meshFaces(f, first, std::min(f.d_meshFaceCount, first + kPiece));
        });
    }
}

void kroSkinTable::sums(const Kernels& k, const Frame& f, const Share& share) const {
    const auto sumsOf = d_tube ? k.d_tubeSums : k.d_meshSums;
    share(pieces(d_vertexCount), [&](std::ptrdiff_t piece, int) {
        const std::uint32_t first = static_cast<std::uint32_t>(piece) * kPiece;
        sumsOf(f, first, std::min(f.d_vertexCount, first + kPiece));
    });
}

// The two vertices of a seam are one point of the surface: both get the faces of both.
void kroSkinTable::joinSeams(const Frame& f, const Share& share) const {
    const std::uint32_t seamCount = static_cast<std::uint32_t>(d_seams.size());
    share(pieces(d_seams.size()), [&](std::ptrdiff_t piece, int) {
        const std::uint32_t end =
            std::min(seamCount, (static_cast<std::uint32_t>(piece) + 1) * kPiece);
        for (std::uint32_t s = static_cast<std::uint32_t>(piece) * kPiece; s < end; ++s) {
            const std::array<std::uint32_t, 2>& seam = d_seams[s];
            for (int i = 0; i < 3; ++i) {
                const float sum = f.d_sums[i][seam[0]] + f.d_sums[i][seam[1]];
                f.d_sums[i][seam[0]] = sum;
                f.d_sums[i][seam[1]] = sum;
            }
        }
    });
}

void kroSkinTable::normalise(const Kernels& k, const Frame& f, const Share& share) const {
    share(pieces(d_vertexCount), [&](std::ptrdiff_t piece, int) {
        const std::uint32_t first = static_cast<std::uint32_t>(piece) * kPiece;
        k.d_normalise(f, first, std::min(f.d_vertexCount, first + kPiece));
    });
}
