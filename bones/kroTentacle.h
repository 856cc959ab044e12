#ifndef KRO_TENTACLE_H
#define KRO_TENTACLE_H

#include "bones/kroBoneSystem.h"
#include "math/kroPoint3D.h"

#include <vector>

class kroTextureObject;

// A procedurally generated tentacle: a tapering tube around a straight chain of bones along +Z
// in the object's frame, closed by a hemispherical cap. Every body vertex is bound to its own
// bone and its neighbours with quadratic B-spline weights; the cap follows the last bone alone.
//
// The four counts fix the topology at construction and never change; the four shape values
// change only through setParameters, which rewrites the rest geometry in place. Drawing skins
// the mesh on the CPU every frame and hands it to GL as client arrays. The two vertices where
// each ring closes (sides 0 and S) differ only in their texture coordinate and form a seam, so
// the tube is lit smoothly across it.
class kroTentacle : public kroBoneSystem {
public:
    // In the object's units: about half a ring's spacing of the demo's tentacles.
    static constexpr float kNormalLineLength = 0.5f;

    // Counts below their minimum are raised to it: at least 1 bone, 1 ring per bone, 1 cap ring
    // and 3 sides. The texture is not owned and may be null, which draws untextured; it must
    // outlive the tentacle. Touches no GL state.
    kroTentacle(const kroTextureObject* pTexture, int numBones, int ringsPerBone, int tipRings,
                int sides, float baseRadius, float length, float boneLengthRatio,
                float boneRadiusRatio);
    ~kroTentacle() override;

    // Stores the four shape values, clamped (radius and length at least 0, the two ratios 0 to
    // 1; NaN counts as below the range), and recomputes the rest positions, texture coordinates
    // and bone lengths, radii, starts and ends from them alone. Allocates nothing. The rings
    // need every bone the tentacle was built with: after dropBone this stops the program.
    void setParameters(float baseRadius, float length, float boneLengthRatio,
                       float boneRadiusRatio);

    // Texturing takes effect only with a texture object.
    void setTextured(bool textured) { d_textured = textured; }
    bool getTextured() const { return d_textured; }

    // The stored, clamped values.
    float baseRadius() const { return d_baseRadius; }
    float length() const { return d_length; }
    float boneLengthRatio() const { return d_boneLengthRatio; }
    float boneRadiusRatio() const { return d_boneRadiusRatio; }

    // How long the last drawing took to skin the mesh, in seconds of the steady clock (two
    // clock reads a frame); 0 before the first drawing. For showing the cost live.
    double lastSkinSeconds() const { return d_lastSkinSeconds; }

    // Skins the present pose into the arrays that drawing hands to GL, as drawing does before
    // it draws; what follows reads them. Needs no GL context.
    void skinMesh();
    // The volume the positions of the last skin (skinMesh or a drawing) enclose, the open base
    // closed (see kroVolumeMeter); 0 before the first. restVolume is the same of the rest
    // positions, worked out when the shape is set.
    double volume() const;
    double restVolume() const { return d_restVolume; }
    // How far the last skin pinched the tube: the least over the rings (the cap's included) of a
    // ring's spread about its centroid over its spread at rest (see kroVolumeMeter::pinch).
    double pinch() const;

protected:
    // The bone system's transform, bone lines and polygon mode; then the skinned mesh with unit
    // normals, textured when the flag is set and there is a texture. With the weight view on, the
    // mesh takes the weight colours instead of the texture and the current colour, lit as ever;
    // with the normals shown, each vertex's normal follows as an unlit line of
    // kNormalLineLength. Leaves the vertex, normal, colour and texture coordinate arrays
    // disabled, GL_TEXTURE_2D as the flag chose it and the current colour as it found it. Needs
    // the current GL context.
    void renderObject(const kroPoint3D& cameraPos, const kroQuat& cameraRot,
                      const kroTimeBase& timeBase) override;

private:
    void drawNormalLines();

    int d_numBones;
    int d_ringsPerBone;
    int d_tipRings;
    int d_sides;
    float d_baseRadius = 0.0f;
    float d_length = 0.0f;
    float d_boneLengthRatio = 0.0f;
    float d_boneRadiusRatio = 0.0f;
    const kroTextureObject* d_pTextureObject;
    bool d_textured = true;

    // Handed to GL every frame as x, y, z, 1 per vertex; sized once at construction, so
    // drawing never allocates.
    std::vector<float> d_positions;
    std::vector<float> d_normals;
    // Both ends of every normal line, x, y, z each; sized when first shown.
    std::vector<float> d_normalLines;
    double d_lastSkinSeconds = 0.0;
    // The rest positions as skinning packs the posed ones, and what the meter measures of them.
    std::vector<float> d_restPositions;
    std::vector<double> d_restSpreads;
    double d_restVolume = 0.0;
};

#endif
