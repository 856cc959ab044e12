#ifndef KRO_BONE_SYSTEM_H
#define KRO_BONE_SYSTEM_H

#include "bones/kroSkinMethod.h"
#include "math/kroPoint3D.h"
#include "math/kroQuat.h"
#include "scene/kroQuatObject.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class kroSkinTable;

// The data of a skinned mesh: a chain of bones from the root, each holding the weighted links
// that bind vertices to it, a store of rest-pose vertices and the drawable elements. It draws no
// mesh itself; renderObject applies the object's transform, draws the bone chain as lines when
// asked and chooses filled or outlined polygons for the derived class to draw with.
//
// Invariants kept by whoever builds the mesh: every link in bone B's d_links names B; every
// vertex index of a link or an element is below countVertices().
class kroBoneSystem : public kroQuatObject {
public:
    struct BoneInfo;

    // One weighted binding of a vertex to a bone. The weight is not normalised: skinning divides
    // by the sum of the vertex's weights.
    struct LinkInfo {
        LinkInfo(BoneInfo* pBone, float weight, std::uint32_t vertexIndex)
            : d_pBone(pBone), d_weight(weight), d_vertexIndex(vertexIndex) {}

        BoneInfo* d_pBone; // not owned: the bone whose d_links holds this link
        float d_weight;
        std::uint32_t d_vertexIndex;
    };

    struct BoneInfo {
        float d_length = 0.0f;         // along the bone's own +Z
        float d_radius = 0.0f;         // of the tube at the bone's start; not read when drawing
        kroQuat d_rotation;            // relative to the previous bone; the animation writes it
        kroPoint3D d_start;            // rest position of the start, in the object's frame
        kroPoint3D d_end;              // rest position of the end
        BoneInfo* d_pParent = nullptr; // not owned; null for the root
        // Held by value: the bone owns its links, and skinning walks them contiguously.
        std::vector<LinkInfo> d_links;
    };

    struct ElementInfo {
        std::uint32_t d_type = 0; // GL primitive: GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN, ...
        std::vector<std::uint32_t> d_indices;
    };

    struct VertInfo {
        kroPoint3D d_position; // rest position, w = 1
        kroPoint3D d_texCoord; // x is s, y is t
    };

    kroBoneSystem();
    ~kroBoneSystem() override;
    kroBoneSystem(const kroBoneSystem&) = delete;
    kroBoneSystem& operator=(const kroBoneSystem&) = delete;

    // Appends the bone to the chain and takes ownership; null is ignored.
    void addBone(BoneInfo* pBone);
    int countBones() const { return static_cast<int>(d_bones.size()); }
    // The bone at index, or null outside the chain: writable for the animation (it sets
    // d_rotation), read-only through a const bone system.
    BoneInfo* getBone(int index);
    const BoneInfo* getBone(int index) const;
    // Releases the bone and its links; the bones after it move down. A d_pParent that named the
    // dropped bone is cleared, so nothing dangles.
    void dropBone(int index);

    int countVertices() const { return static_cast<int>(d_vertices.size()); }
    const VertInfo* getVertex(int index) const;
    int countElements() const { return static_cast<int>(d_elements.size()); }
    const ElementInfo* getElement(int index) const;

    // The posed mesh, without GL: sizes both vectors to 4 floats per vertex and fills them in
    // vertex order with x, y, z, 1 of the skinned positions (linear blend of the bone
    // transforms, weights divided by each vertex's weight sum) and of the unit smooth normals
    // from the skinned triangles of the elements (both vertices of a seam get the faces of
    // both). With every rotation at identity the positions are exactly the rest positions. A
    // vertex whose weights sum to zero keeps its rest position. Allocates nothing once the
    // vectors have their size. Meshes of many vertices are skinned on several threads (see
    // setSkinThreads), with the same result. Uses working storage of the bone system: one
    // bone system is skinned by one thread at a time.
    void skin(std::vector<float>& positions, std::vector<float>& normals) const;
    // The same as kroPoint3D values (w = 1).
    void skin(std::vector<kroPoint3D>& positions, std::vector<kroPoint3D>& normals) const;

    // Skinning works from tables built from the links, the elements, the seams and the rest
    // positions of the vertices. addBone, dropBone and the tentacle's construction and
    // setParameters rebuild them; a caller or derived class that edits a bone's d_links, an
    // element, a seam or a vertex itself calls this before the next skin (skin stops the
    // program when the vertex or bone count no longer matches the tables). Stops the program
    // on an index past the vertices. Rebuilding the same topology allocates nothing.
    void updateBindings();

    // How skin blends each vertex's bones (see kroSkinMethod); linear blend at first.
    void setSkinMethod(kroSkinMethod method) { d_skinMethod = method; }
    kroSkinMethod getSkinMethod() const { return d_skinMethod; }

    // The number of threads skinning may use: 0 (the default) chooses by itself, one thread
    // for every 8 192 vertices (so one for fewer than 16 384) up to every core the process may
    // run on, and no more than the cores other processes leave free now (kroFreeCores); n uses
    // n threads. TARVIK_THREADS=n in the environment caps either (1: one thread).
    void setSkinThreads(int threads) { d_skinThreads = threads < 0 ? 0 : threads; }
    int getSkinThreads() const { return d_skinThreads; }
    // The most threads the next skin uses: chosen by itself, it takes fewer where cores are
    // busy.
    int skinThreads() const;

    // Each vertex's share of bone index: the weights of its links to that bone over the sum of
    // all its links' weights, 0 for a vertex without links; sized to countVertices(). Read from
    // the links themselves, so it shows the bindings the mesh is skinned with.
    void boneShares(int index, std::vector<float>& shares) const;

    // What the weight view colours the mesh by: nothing, every bone in its own colour (see
    // kroColourMap::bone) blended by the vertex's shares, or one bone's share on the viridis map.
    static constexpr int kWeightsOff = -2;
    static constexpr int kWeightsOfAllBones = -1;
    // kWeightsOff, kWeightsOfAllBones or a bone index; dropping the bone shown turns it off.
    void setWeightView(int view);
    int getWeightView() const { return d_weightView; }
    // RGBA bytes per vertex for the weight view, worked out when first asked for after the view
    // or the bindings changed; empty while the view is off.
    const std::vector<std::uint8_t>& weightColours() const;

    // Each vertex's skinned normal as a short line, and each bone's axes at its posed start (x
    // red, y green, z blue): off at first, and drawing nothing while off.
    void setShowNormals(bool show) { d_showNormals = show; }
    bool getShowNormals() const { return d_showNormals; }
    void setShowBoneAxes(bool show) { d_showBoneAxes = show; }
    bool getShowBoneAxes() const { return d_showBoneAxes; }

    void toggleShowWireframe() { d_showWireframe = !d_showWireframe; }
    void setShowWireframe(bool show) { d_showWireframe = show; }
    bool getShowWireframe() const { return d_showWireframe; }
    void toggleShowBonesAsLines() { d_showBonesAsLines = !d_showBonesAsLines; }
    void setShowBonesAsLines(bool show) { d_showBonesAsLines = show; }
    bool getShowBonesAsLines() const { return d_showBonesAsLines; }

protected:
    // Object transform, then the bone lines and the bone axes if they are on (over everything
    // drawn later), then the polygon mode and face culling, which stay in force afterwards.
    // Needs the current GL context.
    void renderObject(const kroPoint3D& cameraPos, const kroQuat& cameraRot,
                      const kroTimeBase& timeBase) override;

    bool d_showBonesAsLines = false;
    bool d_showWireframe = false;
    bool d_showNormals = false;
    bool d_showBoneAxes = false;
    std::vector<VertInfo> d_vertices;
    std::vector<std::unique_ptr<ElementInfo>> d_elements;
    std::vector<std::unique_ptr<BoneInfo>> d_bones;
    // Pairs of vertices that are one point of the surface, split only for their texture
    // coordinates (a tube's seam): both get the normal of the faces of both. A vertex lies on
    // one seam at most.
    std::vector<std::array<std::uint32_t, 2>> d_seams;

private:
    std::unique_ptr<kroSkinTable> d_pSkinTable;
    int d_skinThreads = 0;
    kroSkinMethod d_skinMethod = kroSkinMethod::kLinearBlend;
    int d_weightView = kWeightsOff;
    // The weight view's colours, for d_weightColoursView; stale when that is kWeightsOff.
    mutable std::vector<std::uint8_t> d_weightColours;
    mutable int d_weightColoursView = kWeightsOff;
    // For the kroPoint3D form of skin.
    mutable std::vector<float> d_packedPositions;
    mutable std::vector<float> d_packedNormals;
};

#endif
