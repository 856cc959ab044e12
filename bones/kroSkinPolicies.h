#ifndef KRO_SKIN_POLICIES_H
#define KRO_SKIN_POLICIES_H

#include "bones/kroSkinDualQuat.h"
#include "bones/kroSkinLinearBlend.h"
#include "bones/kroSkinMethod.h"

#include <cstddef>

// Every blend policy, in kroSkinMethod's order: the table makes each bone's frame values with
// the policy of the method it skins with, and every kernel set compiles its kernels once for
// each policy here. A policy gives
//   kMethod                          its method;
//   kValues                          the number of frame values of one bone;
//   frameValues(pose, pValues)       them, from the bone's pose (kroSkinKernels::BonePose);
//   Vertex<T>(rest), add(bone, factor), posed()
//                                    a vertex's blend of its bones, T's lanes at a time, every
//                                    lane doing the one-vertex steps in the same order.

namespace {
template <class... Policies>
struct kroSkinPolicyList {
    static constexpr std::size_t kCount = sizeof...(Policies);
    // The most frame values any policy gives a bone.
    static constexpr int kMaxValues = [] {
        int most = 0;
        for (int values : {static_cast<int>(Policies::kValues)...})
            most = values > most ? values : most;
        return most;
    }();

    // Each policy is in the place of its method.
    static constexpr bool inMethodOrder() {
        int place = 0;
        bool ordered = true;
        for (kroSkinMethod method : {Policies::kMethod...})
            ordered = ordered && static_cast<int>(method) == place++;
        return ordered;
    }
};

using kroSkinPolicies = kroSkinPolicyList<kroSkinLinearBlend, kroSkinDualQuat>;

static_assert(kroSkinPolicies::kCount == kroSkinMethodCount && kroSkinPolicies::inMethodOrder(),
              "one policy for every method, in kroSkinMethod's order");
} // namespace

#endif
