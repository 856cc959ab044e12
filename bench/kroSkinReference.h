#ifndef KRO_SKIN_REFERENCE_H
#define KRO_SKIN_REFERENCE_H

#include "bones/kroBoneSystem.h"
#include "math/kroPoint3D.h"

#include <vector>

// The first skinning of the bone system, kept as the yardstick of the benchmarks: every frame it
// recomputes the weight sums, checks every index, scatters each link into 48-byte records and
// normalises through kroPoint3D. Its positions are those of kroBoneSystem::skin bit for bit; its
// normals are too, except on a tube's seam, where each of the two seam vertices sees only the
// faces on its own side.
void kroSkinReference(const kroBoneSystem& mesh, std::vector<kroPoint3D>& positions,
                      std::vector<kroPoint3D>& normals);

#endif
