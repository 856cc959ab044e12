#include "bones/kroTentacle.h"

#include "bones/kroVolumeMeter.h"
#include "image/kroTextureObject.h"
#include "math/kroAssert.h"

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {
constexpr float kTwoPi = 6.28318530717958647692f;
constexpr float kHalfPi = 1.57079632679489661923f;

// Written so that NaN fails the test and is clamped too.
float atLeast(float value, float low) {
    return value >= low ? value : low;
}

float between(float value, float low, float high) {
    return value > high ? high : atLeast(value, low);
}

float cosOf(float angle) {
    return static_cast<float>(std::cos(static_cast<double>(angle)));
}

float sinOf(float angle) {
    return static_cast<float>(std::sin(static_cast<double>(angle)));
}
} // namespace

kroTentacle::kroTentacle(const kroTextureObject* pTexture, int numBones, int ringsPerBone,
                         int tipRings, int sides, float baseRadius, float length,
                         float boneLengthRatio, float boneRadiusRatio)
    : d_numBones(numBones < 1 ? 1 : numBones), d_ringsPerBone(ringsPerBone < 1 ? 1 : ringsPerBone),
      d_tipRings(tipRings < 1 ? 1 : tipRings), d_sides(sides <= 2 ? 3 : sides),
      d_pTextureObject(pTexture) {
    const int n = d_numBones;
    const int q = d_ringsPerBone;
    const int m = d_tipRings;
    const std::uint32_t ringSize = static_cast<std::uint32_t>(d_sides) + 1;

    // Indices go to GL as 32-bit and the bone system counts vertices in an int.
    const std::int64_t vertexCount =
        (static_cast<std::int64_t>(n) * q + m) * static_cast<std::int64_t>(ringSize) + 1;
    KRO_ASSERT(vertexCount <= std::numeric_limits<int>::max());
    const std::uint32_t bodyRings = static_cast<std::uint32_t>(n) * static_cast<std::uint32_t>(q);
    const std::uint32_t rings = bodyRings + static_cast<std::uint32_t>(m);
    const std::uint32_t tip = rings * ringSize;

    d_bones.reserve(static_cast<size_t>(n));
    BoneInfo* pParent = nullptr;
    for (int j = 0; j < n; ++j) {
        BoneInfo* pBone = new BoneInfo;
        pBone->d_pParent = pParent;
        addBone(pBone);
        pParent = pBone;
    }
    for (int j = 0; j < n; ++j) {
        const size_t neighbours = (j > 0 ? 1 : 0) + (j < n - 1 ? 1 : 0);
        size_t links = (1 + neighbours) * static_cast<size_t>(q) * ringSize;
        if (j == n - 1)
            links += static_cast<size_t>(m) * ringSize + 1;
        d_bones[static_cast<size_t>(j)]->d_links.reserve(links);
    }

    d_vertices.resize(static_cast<size_t>(vertexCount));
    std::uint32_t vertex = 0;
    for (int j = 0; j < n; ++j) {
        BoneInfo* pOwn = getBone(j);
        BoneInfo* pPrevious = getBone(j - 1);
        BoneInfo* pNext = getBone(j + 1);
        for (int k = 0; k < q; ++k) {
            // The uniform quadratic B-spline basis at t; at the ends of the chain the missing
            // neighbour's share is made up by the division by the weight sum when skinning.
            const float t = static_cast<float>(k) / static_cast<float>(q);
            const float tt = t * t;
            for (std::uint32_t s = 0; s < ringSize; ++s, ++vertex) {
                if (pPrevious)
                    pPrevious->d_links.emplace_back(pPrevious, tt / 2.0f - t + 0.5f, vertex);
                pOwn->d_links.emplace_back(pOwn, t - tt + 0.5f, vertex);
                if (pNext)
                    pNext->d_links.emplace_back(pNext, tt / 2.0f, vertex);
            }
        }
    }
    BoneInfo* pLast = getBone(n - 1);
    for (; vertex <= tip; ++vertex)
        pLast->d_links.emplace_back(pLast, 1.0f, vertex);

    d_elements.reserve(rings);
    for (std::uint32_t g = 0; g + 1 < rings; ++g) {
        std::unique_ptr<ElementInfo> pStrip(new ElementInfo);
        pStrip->d_type = GL_TRIANGLE_STRIP;
        pStrip->d_indices.reserve(2 * ringSize);
        for (std::uint32_t s = 0; s < ringSize; ++s) {
            pStrip->d_indices.push_back((g + 1) * ringSize + s);
            pStrip->d_indices.push_back(g * ringSize + s);
        }
        d_elements.push_back(std::move(pStrip));
    }
    std::unique_ptr<ElementInfo> pFan(new ElementInfo);
    pFan->d_type = GL_TRIANGLE_FAN;
    pFan->d_indices.reserve(ringSize + 1);
    pFan->d_indices.push_back(tip);
    for (std::uint32_t s = 0; s < ringSize; ++s)
        pFan->d_indices.push_back((rings - 1) * ringSize + s);
    d_elements.push_back(std::move(pFan));

    // Sides 0 and S of every ring, the cap's included, lie on the seam.
    d_seams.reserve(rings);
    for (std::uint32_t g = 0; g < rings; ++g)
        d_seams.push_back({g * ringSize, g * ringSize + ringSize - 1});

    d_positions.resize(4 * d_vertices.size());
    d_normals.resize(4 * d_vertices.size());
    d_restPositions.resize(4 * d_vertices.size());
    d_restSpreads.resize(rings);

    setParameters(baseRadius, length, boneLengthRatio, boneRadiusRatio);
}

kroTentacle::~kroTentacle() = default;

void kroTentacle::setParameters(float baseRadius, float length, float boneLengthRatio,
                                float boneRadiusRatio) {
    d_baseRadius = atLeast(baseRadius, 0.0f);
    d_length = atLeast(length, 0.0f);
    d_boneLengthRatio = between(boneLengthRatio, 0.0f, 1.0f);
    d_boneRadiusRatio = between(boneRadiusRatio, 0.0f, 1.0f);

    // The rings are laid out for the chain built here; dropBone leaves fewer bones than rings.
    KRO_ASSERT(countBones() == d_numBones &&
               "a tentacle cannot be reshaped after dropBone: its rings need every bone it was "
               "built with");
    const int n = d_numBones;
    const int q = d_ringsPerBone;
    const int m = d_tipRings;
    const int sides = d_sides;
    const double rho = d_boneLengthRatio;

    // A geometric chain of bone lengths summing to L; within a bone the texture step shrinks
    // by kappa from ring to ring, so that over the bone's rings it also shrinks by rho and t
    // advances by exactly one per bone.
    float firstLength = d_length / static_cast<float>(n);
    const float kappa = static_cast<float>(std::pow(rho, 1.0 / (static_cast<double>(q) * q)));
    float firstStep = 1.0f / static_cast<float>(q);
    if (d_boneLengthRatio < 1.0f)
        firstLength = static_cast<float>(d_length * (1.0 - rho) / (1.0 - std::pow(rho, n)));
    // A ratio just below 1 can round kappa to exactly 1, and the geometric step would be 0 / 0;
    // the steps are then equal to float precision anyway.
    if (kappa != 1.0f)
        firstStep = static_cast<float>((1.0 - kappa) / (1.0 - std::pow(kappa, q)));
    const float tau = static_cast<float>(std::pow(static_cast<double>(d_boneRadiusRatio), 1.0 / q));

    float boneLength = firstLength;
    float boneRadius = d_baseRadius;
    float ringRadius = d_baseRadius;
    float chainZ = 0.0f;
    float t = 0.0f;
    size_t vertex = 0;
    auto writeRing = [&](float radius, float z) {
        for (int s = 0; s <= sides; ++s, ++vertex) {
            const float u = static_cast<float>(s) / static_cast<float>(sides);
            const float alpha = u * kTwoPi;
            d_vertices[vertex].d_position.set(radius * cosOf(alpha), radius * sinOf(alpha), z,
                                              1.0f);
            d_vertices[vertex].d_texCoord.set(u, t, 0.0f, 1.0f);
        }
    };

    for (int j = 0; j < n; ++j) {
        BoneInfo& bone = *d_bones[static_cast<size_t>(j)];
        bone.d_length = boneLength;
        bone.d_radius = boneRadius;
        if (bone.d_pParent)
            bone.d_start = bone.d_pParent->d_end;
        else
            bone.d_start.set(0.0f, 0.0f, 0.0f, 1.0f);
        bone.d_end.set(bone.d_start.d_array[0], bone.d_start.d_array[1],
                       bone.d_start.d_array[2] + bone.d_length, 1.0f);
        boneLength *= d_boneLengthRatio;
        boneRadius *= d_boneRadiusRatio;

        t = static_cast<float>(j);
        // The ring spacing stays even along the bone; only the texture step shrinks.
        const float spacing = bone.d_length * firstStep;
        float step = firstStep;
        float z = chainZ;
        for (int k = 0; k < q; ++k) {
            writeRing(ringRadius, z);
            ringRadius *= tau;
            z += spacing;
            t += step;
            step *= kappa;
        }
        chainZ += bone.d_length;
    }

    const float capRadius = ringRadius;
    for (int i = 0; i < m; ++i) {
        const float phi = static_cast<float>(i) / static_cast<float>(m) * kHalfPi;
        writeRing(capRadius * cosOf(phi), d_length + capRadius * sinOf(phi));
        t += d_boneLengthRatio / static_cast<float>(m);
    }
    d_vertices[vertex].d_position.set(0.0f, 0.0f, d_length + capRadius, 1.0f);
    d_vertices[vertex].d_texCoord.set(0.5f, t, 0.0f, 1.0f);
    updateBindings();

    for (size_t v = 0; v < d_vertices.size(); ++v)
        std::copy_n(d_vertices[v].d_position.d_array, 4, &d_restPositions[4 * v]);
    const std::uint32_t ringSize = static_cast<std::uint32_t>(sides) + 1;
    d_restVolume = kroVolumeMeter::volume(*this, d_restPositions.data(), ringSize);
    for (size_t g = 0; g < d_restSpreads.size(); ++g)
        d_restSpreads[g] = kroVolumeMeter::ringSpread(d_restPositions.data(),
                                                      static_cast<std::uint32_t>(g), ringSize);
}

void kroTentacle::skinMesh() {
    skin(d_positions, d_normals);
}

double kroTentacle::volume() const {
    return kroVolumeMeter::volume(*this, d_positions.data(),
                                  static_cast<std::uint32_t>(d_sides) + 1);
}

double kroTentacle::pinch() const {
    return kroVolumeMeter::pinch(d_positions.data(), d_restSpreads.data(),
                                 static_cast<std::uint32_t>(d_restSpreads.size()),
                                 static_cast<std::uint32_t>(d_sides) + 1);
}

void kroTentacle::renderObject(const kroPoint3D& cameraPos, const kroQuat& cameraRot,
                               const kroTimeBase& timeBase) {
    kroBoneSystem::renderObject(cameraPos, cameraRot, timeBase);
    const std::chrono::steady_clock::time_point skinStart = std::chrono::steady_clock::now();
    skinMesh();
    d_lastSkinSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - skinStart).count();

    constexpr GLsizei stride = 4 * sizeof(float);
    // Nothing of the weight view is looked at while it is off.
    const bool weighted = getWeightView() != kWeightsOff;
    // The weights' colours would be mixed with the texture's: they replace it.
    const bool textured = d_textured && d_pTextureObject && !weighted;
    if (textured) {
        d_pTextureObject->select();
        glEnable(GL_TEXTURE_2D);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        // Straight from the vertex records, so that GL draws the coordinates as they are now.
        glTexCoordPointer(2, GL_FLOAT, static_cast<GLsizei>(sizeof(VertInfo)),
                          d_vertices.data()->d_texCoord.d_array);
    } else {
        glDisable(GL_TEXTURE_2D);
    }
    glEnableClientState(GL_NORMAL_ARRAY);
    glNormalPointer(GL_FLOAT, stride, d_normals.data());
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, stride, d_positions.data());
    GLfloat colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    if (weighted) {
        // A colour array leaves the current colour undefined after the drawing, and the
        // colour material at the last vertex's colour: both are set back after it.
        glGetFloatv(GL_CURRENT_COLOR, colour);
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_UNSIGNED_BYTE, 0, weightColours().data());
    }

    for (const std::unique_ptr<ElementInfo>& pElement : d_elements)
        glDrawElements(pElement->d_type, static_cast<GLsizei>(pElement->d_indices.size()),
                       GL_UNSIGNED_INT, pElement->d_indices.data());

    if (weighted) {
        glDisableClientState(GL_COLOR_ARRAY);
        glColor4fv(colour);
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    if (textured)
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    if (d_showNormals)
        drawNormalLines();
}

void kroTentacle::drawNormalLines() {
    const size_t vertexCount = d_vertices.size();
    d_normalLines.resize(6 * vertexCount);
    // From what skinning gave this frame: the lines show the normals the mesh was lit with.
    const float* pPosition = d_positions.data();
    const float* pNormal = d_normals.data();
    float* pLine = d_normalLines.data();
    for (size_t v = 0; v < vertexCount; ++v, pPosition += 4, pNormal += 4, pLine += 6) {
        for (int c = 0; c < 3; ++c) {
            pLine[c] = pPosition[c];
            pLine[3 + c] = pPosition[c] + kNormalLineLength * pNormal[c];
        }
    }
    // The line colour must not become the colour material's, which a pop of the current colour
    // would not set back.
    GLfloat colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    glGetFloatv(GL_CURRENT_COLOR, colour);
    glPushAttrib(GL_ENABLE_BIT);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glColor3f(0.0f, 1.0f, 1.0f);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 3 * sizeof(float), d_normalLines.data());
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(2 * vertexCount));
    glDisableClientState(GL_VERTEX_ARRAY);
    glPopAttrib();
    glColor4fv(colour);
}
