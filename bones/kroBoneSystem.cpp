#include "bones/kroBoneSystem.h"

#include "bones/kroSkinTable.h"

#include <GL/gl.h>

kroBoneSystem::kroBoneSystem()
    : kroQuatObject(0.0f, 0.0f, 0.0f), d_pSkinTable(std::make_unique<kroSkinTable>()) {}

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
    for (const std::unique_ptr<BoneInfo>& pBone : d_bones) {
        if (pBone->d_pParent == pDropped)
            pBone->d_pParent = nullptr;
    }
    d_bones.erase(d_bones.begin() + index);
    updateBindings();
}

void kroBoneSystem::updateBindings() {
    d_pSkinTable->build(d_vertices, d_bones, d_elements, d_seams);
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

    if (d_showBonesAsLines) {
        // Drawn first at depth 0 over everything: with depth writes on, the mesh drawn after
        // them cannot cover the lines.
        glDepthFunc(GL_ALWAYS);
        glDisable(GL_LIGHTING);
        glDepthRange(0.0, 0.0);
        static const GLfloat lineColour[3] = {1.0f, 0.5f, 0.5f};
        glColor3fv(lineColour);
        glBegin(GL_LINE_STRIP);
        // The same accumulation of rotations and lengths as skinning, so the lines run through
        // the middle of the posed mesh.
        kroQuat accumulated;
        kroPoint3D p(0.0f, 0.0f, 0.0f, 1.0f);
        glVertex3fv(p.getArray());
        for (const std::unique_ptr<BoneInfo>& pBone : d_bones) {
            accumulated.postMult(pBone->d_rotation);
            p += accumulated.rotatePoint(kroPoint3D(0.0f, 0.0f, pBone->d_length, 1.0f), true);
            glVertex3fv(p.getArray());
        }
        glEnd();
        glColor3f(1.0f, 1.0f, 1.0f);
        glDepthRange(0.0, 1.0);
        glEnable(GL_LIGHTING);
        glDepthFunc(GL_LESS);
    }

    if (d_showWireframe) {
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        glDisable(GL_CULL_FACE);
    } else {
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glEnable(GL_CULL_FACE);
    }
}
