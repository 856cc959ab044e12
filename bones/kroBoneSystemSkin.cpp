#include "bones/kroBoneSystem.h"

#include "bones/kroFreeCores.h"
#include "bones/kroSkinTable.h"
#include "math/kroAssert.h"

#include <algorithm>

int kroBoneSystem::skinThreads() const {
    const int cap = kroSkinTable::threadCap();
    if (d_skinThreads > 0)
        return std::min(d_skinThreads, cap);
    // The division rounds down: 40 000 vertices over 8 192 give 4 threads, and 5 000 give 0, which
    // the max lifts to 1.
    const size_t threads = d_vertices.size() / kroSkinTable::kVerticesPerThread;
    return static_cast<int>(std::max<size_t>(1, std::min<size_t>(threads, cap)));
}

void kroBoneSystem::skin(std::vector<float>& positions, std::vector<float>& normals) const {
    const kroSkinTable& table = *d_pSkinTable;
    // Links, elements or vertices changed without updateBindings.
    KRO_ASSERT(table.vertexCount() == d_vertices.size() && table.boneCount() == d_bones.size());
    positions.resize(4 * d_vertices.size());
    normals.resize(4 * d_vertices.size());
    int threads = skinThreads();
    // Chosen by itself, skinning takes no more threads than there are cores free now: on a
    // busy machine one thread more than that would have its core taken in the middle of its
    // work now and then, and the frame would wait for it.
    if (d_skinThreads == 0 && threads > 1)
        threads = std::min(threads, kroFreeCores::process().at(kroFreeCores::Clock::now()));
    table.skin(d_bones, d_skinMethod, positions.data(), normals.data(), threads);
}

void kroBoneSystem::skin(std::vector<kroPoint3D>& positions,
                         std::vector<kroPoint3D>& normals) const {
    // The packed vectors are members, so later frames of the same mesh reuse their memory instead
    // of allocating it again.
    skin(d_packedPositions, d_packedNormals);
    const size_t vertexCount = d_vertices.size();
    positions.resize(vertexCount);
    normals.resize(vertexCount);
    const float* pPosition = d_packedPositions.data();
    const float* pNormal = d_packedNormals.data();
    for (size_t v = 0; v < vertexCount; ++v, pPosition += 4, pNormal += 4) {
        positions[v].set(pPosition[0], pPosition[1], pPosition[2], 1.0f);
        normals[v].set(pNormal[0], pNormal[1], pNormal[2], 1.0f);
    }
}
