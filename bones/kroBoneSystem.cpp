/*
 * Keeps the bone chain and the tables built from it in step, works out vertex colours for the
 * weight view, and sets GL up for a derived class to draw the mesh. Adding or dropping a bone ends
 * in updateBindings, which rebuilds the skin table and marks the cached colours stale;
 * weightColours then recomputes them when next asked. Both line drawings walk the chain from its
 * first bone, turning by each bone's rotation before moving along its length, so they follow
 * d_rotation without the skinned vertices.
 */
#include "bones/kroBoneSystem.h"

#include "bones/kroSkinTable.h"
#include "math/kroAssert.h"
#include "math/kroColourMap.h"

#include <GL/gl.h>

namespace {
// Of a bone's length: long enough to stand out of the tube at the bone's start.
constexpr float kAxisLengthRatio = 0.4f;

void drawBoneLines(const std::vector<std::unique_ptr<kroBoneSystem::BoneInfo>>& bones) {
    static const GLfloat lineColour[3] = {1.0f, 0.5f, 0.5f};
    glColor3fv(lineColour);
    glBegin(GL_LINE_STRIP);
    // The same accumulation of rotations and lengths as skinning, so the lines run through
    // the middle of the posed mesh.
    kroQuat accumulated;
    kroPoint3D p(0.0f, 0.0f, 0.0f, 1.0f);
    glVertex3fv(p.getArray());
    for (const std::unique_ptr<kroBoneSystem::BoneInfo>& pBone : bones) {
        accumulated.postMult(pBone->d_rotation);
        // The bone's own rotation must already be in the product, since its length runs along its
        // turned +Z. With two bones of length 2, the second turned 90 degrees about X, the line
        // reaches (0, 0, 2) and then goes 2 units sideways.
        p += accumulated.rotatePoint(kroPoint3D(0.0f, 0.0f, pBone->d_length, 1.0f), true);
        glVertex3fv(p.getArray());
    }
    glEnd();
}

// Each bone's frame where the posed chain puts its start: its rotation is the chain's
// accumulated rotation up to and including its own, as skinning applies it to its vertices.
void drawBoneAxes(const std::vector<std::unique_ptr<kroBoneSystem::BoneInfo>>& bones) {
    glBegin(GL_LINES);
    kroQuat accumulated;
    kroPoint3D start(0.0f, 0.0f, 0.0f, 1.0f);
    for (const std::unique_ptr<kroBoneSystem::BoneInfo>& pBone : bones) {
        accumulated.postMult(pBone->d_rotation);
        const float axis = pBone->d_length * kAxisLengthRatio;
        // Braced initialisers run left to right, so the call passing true comes first after the
        // postMult and those passing false follow with the same rotation; keep that order when
        // changing these calls.
        const kroPoint3D ends[3] = {
            accumulated.rotatePoint(kroPoint3D(axis, 0.0f, 0.0f, 1.0f), true),
            accumulated.rotatePoint(kroPoint3D(0.0f, axis, 0.0f, 1.0f), false),
            accumulated.rotatePoint(kroPoint3D(0.0f, 0.0f, axis, 1.0f), false)};
        for (int a = 0; a < 3; ++a) {
            glColor3f(a == 0 ? 1.0f : 0.0f, a == 1 ? 1.0f : 0.0f, a == 2 ? 1.0f : 0.0f);
            glVertex3fv(start.getArray());
            kroPoint3D end = start;
            end += ends[a];
            glVertex3fv(end.getArray());
        }
        start += accumulated.rotatePoint(kroPoint3D(0.0f, 0.0f, pBone->d_length, 1.0f), false);
    }
    glEnd();
}
} // namespace

kroBoneSystem::kroBoneSystem()
    : kroQuatObject(0.0f, 0.0f, 0.0f), d_pSkinTable(std::make_unique<kroSkinTable>()) {}

// Defined here, where kroSkinTable is a complete type: the header only declares it, and the
// unique_ptr needs the full type to delete it.
kroBoneSystem::~kroBoneSystem() = default;

void kroBoneSystem::addBone(BoneInfo* pBone) {
    if (!pBone)
        return;
    d_bones.emplace_back(pBone);
    updateBindings();
}

kroBoneSystem::BoneInfo* kroBoneSystem::getBone(int index) {
    if (index < 0 || index >= countBones())
        return nullptr;
    return d_bones[static_cast<size_t>(index)].get();
}

const kroBoneSystem::BoneInfo* kroBoneSystem::getBone(int index) const {
    if (index < 0 || index >= countBones())
        return nullptr;
    return d_bones[static_cast<size_t>(index)].get();
}

void kroBoneSystem::dropBone(int index) {
    const BoneInfo* pDropped = getBone(index);
    if (!pDropped)
        return;
    // Parents are cleared before the erase frees the bone, and the whole chain is searched because
    // d_pParent need not name the neighbouring bone.
    for (const std::unique_ptr<BoneInfo>& pBone : d_bones) {
        if (pBone->d_pParent == pDropped)
            pBone->d_pParent = nullptr;
    }
    d_bones.erase(d_bones.begin() + index);
    if (d_weightView >= countBones())
        d_weightView = kWeightsOff;
    updateBindings();
}

void kroBoneSystem::updateBindings() {
    d_pSkinTable->build(d_vertices, d_bones, d_elements, d_seams);
    // kWeightsOff never equals a view that is on, so the next weightColours recomputes even when
    // the view itself has not changed.
    d_weightColoursView = kWeightsOff;
}

void kroBoneSystem::boneShares(int index, std::vector<float>& shares) const {
    KRO_ASSERT(index >= 0 && index < countBones());
    const size_t vertexCount = d_vertices.size();
    std::vector<float> sums(vertexCount, 0.0f);
    shares.assign(vertexCount, 0.0f);
    // The weight sums first, in chain order as skinning adds them.
    for (const std::unique_ptr<BoneInfo>& pBone : d_bones)
        for (const LinkInfo& link : pBone->d_links) {
            KRO_ASSERT(link.d_vertexIndex < vertexCount);
            sums[link.d_vertexIndex] += link.d_weight;
        }
    // Several links of a vertex to this bone add up: with weights 1 and 1 to this bone and 2 to
    // another, the sum is 4 and the share 0.5.
    for (const LinkInfo& link : d_bones[static_cast<size_t>(index)]->d_links)
        shares[link.d_vertexIndex] += link.d_weight;
    for (size_t v = 0; v < vertexCount; ++v)
        shares[v] = sums[v] != 0.0f ? shares[v] / sums[v] : 0.0f;
}

void kroBoneSystem::setWeightView(int view) {
    KRO_ASSERT(view >= kWeightsOff && view < countBones());
    d_weightView = view;
}

const std::vector<std::uint8_t>& kroBoneSystem::weightColours() const {
    if (d_weightView == kWeightsOff) {
        d_weightColours.clear();
        d_weightColoursView = kWeightsOff;
        return d_weightColours;
    }
    if (d_weightColoursView == d_weightView)
        return d_weightColours;
    const size_t vertexCount = d_vertices.size();
    std::vector<float> rgb(3 * vertexCount, 0.0f);
    std::vector<float> shares;
    if (d_weightView == kWeightsOfAllBones) {
        // Each pass adds one bone's colour scaled by its share: a vertex shared 0.25 and 0.75 gets
        // a quarter of one colour and three quarters of the other. Every boneShares call walks all
        // the links again, which is why the result is cached.
        for (int bone = 0; bone < countBones(); ++bone) {
            boneShares(bone, shares);
            const kroColourMap::RGB colour = kroColourMap::bone(bone);
            for (size_t v = 0; v < vertexCount; ++v) {
                rgb[3 * v] += shares[v] * colour.d_red;
                rgb[3 * v + 1] += shares[v] * colour.d_green;
                rgb[3 * v + 2] += shares[v] * colour.d_blue;
            }
        }
    } else {
        boneShares(d_weightView, shares);
        for (size_t v = 0; v < vertexCount; ++v) {
            const kroColourMap::RGB colour = kroColourMap::viridis(shares[v]);
            rgb[3 * v] = colour.d_red;
            rgb[3 * v + 1] = colour.d_green;
            rgb[3 * v + 2] = colour.d_blue;
        }
    }
    d_weightColours.resize(4 * vertexCount);
    for (size_t v = 0; v < vertexCount; ++v) {
        for (size_t c = 0; c < 3; ++c)
            d_weightColours[4 * v + c] = kroColourMap::toByte(rgb[3 * v + c]);
        d_weightColours[4 * v + 3] = 255;
    }
    d_weightColoursView = d_weightView;
    return d_weightColours;
}

const kroBoneSystem::VertInfo* kroBoneSystem::getVertex(int index) const {
    if (index < 0 || index >= countVertices())
        return nullptr;
    return &d_vertices[static_cast<size_t>(index)];
}

const kroBoneSystem::ElementInfo* kroBoneSystem::getElement(int index) const {
    if (index < 0 || index >= countElements())
        return nullptr;
    return d_elements[static_cast<size_t>(index)].get();
}

void kroBoneSystem::renderObject(const kroPoint3D& cameraPos, const kroQuat& cameraRot,
                                 const kroTimeBase& timeBase) {
    kroQuatObject::renderObject(cameraPos, cameraRot, timeBase);

    if (d_showBonesAsLines || d_showBoneAxes) {
        // Drawn first at depth 0 over everything: with depth writes on, the mesh drawn after
        // them cannot cover the lines.
        glDepthFunc(GL_ALWAYS);
        glDisable(GL_LIGHTING);
        glDepthRange(0.0, 0.0);
        if (d_showBonesAsLines)
            drawBoneLines(d_bones);
        if (d_showBoneAxes)
            drawBoneAxes(d_bones);
        // White again, so the last line colour does not tint what is drawn next. The states below
        // return to fixed values, not to the caller's: lighting is on afterwards even if it was
        // off before.
        glColor3f(1.0f, 1.0f, 1.0f);
        glDepthRange(0.0, 1.0);
        glEnable(GL_LIGHTING);
        glDepthFunc(GL_LESS);
    }

    if (d_showWireframe) {
        // Both branches set both states because nothing here restores them after drawing;
        // otherwise an outlined object would leave its settings to the next filled one.
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        glDisable(GL_CULL_FACE);
    } else {
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glEnable(GL_CULL_FACE);
    }
}
