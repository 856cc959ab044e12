#ifndef KRO_SKIN_METHOD_H
#define KRO_SKIN_METHOD_H

// How skinning blends a vertex's bones. Each method is a policy of the kernels
// (bones/kroSkinPolicies.h lists them in this order), and every kernel set holds kernels for
// each.
//
// kLinearBlend: the weighted sum of the bones' transforms applied to the rest position. Cheap,
// but a blend of two rotations is no rotation: a bent joint loses volume and a joint whose bones
// roll about their axes pinches the tube to a point ("candy wrapper").
//
// kDualQuaternion: the weighted sum of the bones' rigid motions as unit dual quaternions, each
// first turned to the hemisphere of the vertex's first bone, normalised by the real part's
// length: a rigid motion again, so the tube keeps its volume far better. A joint turned past
// 180 degrees takes the shorter way round, and a sharply bent joint bulges a little.
enum class kroSkinMethod { kLinearBlend, kDualQuaternion };

constexpr int kroSkinMethodCount = 2;

// "linear blend" or "dual quaternion", as the demo labels them.
constexpr const char* kroSkinMethodLabel(kroSkinMethod method) {
    return method == kroSkinMethod::kDualQuaternion ? "dual quaternion" : "linear blend";
}

#endif
