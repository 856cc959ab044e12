#ifndef KRO_TEST_MESH_H
#define KRO_TEST_MESH_H

#include "bones/kroBoneSystem.h"
#include "math/kroPoint3D.h"
#include "math/kroQuat.h"
#include "scene/kroTimeBase.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

// A bone system built by hand, for meshes the tentacle never makes: fills the protected stores
// as a mesh builder would, and draws as render does.
class kroTestMesh : public kroBoneSystem {
public:
    using kroBoneSystem::addBone;

    void addVertex(const kroPoint3D& position, const kroPoint3D& texCoord = kroPoint3D()) {
        VertInfo vertex;
        vertex.d_position = position;
        vertex.d_position.d_array[3] = 1.0f;
        vertex.d_texCoord = texCoord;
        d_vertices.push_back(vertex);
        bindingsChanged();
    }
    void addVertex(float x, float y, float z) { addVertex(kroPoint3D(x, y, z, 1.0f)); }
    // As a builder that forgets to call updateBindings.
    void addVertexWithoutUpdate(const kroPoint3D& position) {
        VertInfo vertex;
        vertex.d_position = position;
        d_vertices.push_back(vertex);
    }
    void addSeam(std::uint32_t a, std::uint32_t b) {
        d_seams.push_back({a, b});
        bindingsChanged();
    }
    void addElement(std::uint32_t type, std::initializer_list<std::uint32_t> indices) {
        auto pElement = std::make_unique<ElementInfo>();
        pElement->d_type = type;
        pElement->d_indices = indices;
        d_elements.push_back(std::move(pElement));
        bindingsChanged();
    }
    void setElementIndices(int element, const std::vector<std::uint32_t>& indices) {
        d_elements[static_cast<size_t>(element)]->d_indices = indices;
        bindingsChanged();
    }
    // Appends a bone of the given length along +Z, starting where the previous one ends and
    // naming it as its parent.
    BoneInfo& addBone(float length) {
        auto* pBone = new BoneInfo;
        BoneInfo* pPrevious = getBone(countBones() - 1);
        if (pPrevious)
            pBone->d_start = pPrevious->d_end;
        pBone->d_pParent = pPrevious;
        pBone->d_length = length;
        pBone->d_end.set(0.0f, 0.0f, pBone->d_start.d_array[2] + length, 1.0f);
        kroBoneSystem::addBone(pBone);
        return *pBone;
    }
    void addChain(const std::vector<float>& lengths) {
        for (float length : lengths)
            addBone(length);
    }
    void link(int bone, std::uint32_t vertex, float weight) {
        BoneInfo* pBone = getBone(bone);
        pBone->d_links.emplace_back(pBone, weight, vertex);
        bindingsChanged();
    }
    void draw() { render(kroPoint3D(), kroQuat(), kroTimeBase(1000)); }

    // Between these, edits leave the tables alone (building a large mesh edit by edit would
    // rebuild them at every step); the second rebuilds them once.
    void holdBindings() { d_held = true; }
    void releaseBindings() {
        d_held = false;
        updateBindings();
    }

private:
    void bindingsChanged() {
        if (!d_held)
            updateBindings();
    }

    bool d_held = false;
};

#endif
