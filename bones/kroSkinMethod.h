#ifndef KRO_SKIN_METHOD_H
#define KRO_SKIN_METHOD_H

// How skinning blends a vertex's bones. Each method is a policy of the kernels
// (bones/kroSkinPolicies.h lists them in this order), and every kernel set holds kernels for
// each.
enum class kroSkinMethod { kLinearBlend };

constexpr int kroSkinMethodCount = 1;

#endif
