#include "demo/kroTentacleShape.h"

#include "bones/kroTentacle.h"

#include <cmath>

namespace {
// Written so that NaN fails the test and is clamped to low.
double clampedTo(double value, double low, double high) {
    return value > high ? high : (value >= low ? value : low);
}
} // namespace

void kroShapeTentacle(kroTentacle& tentacle, double baseRadius, double length,
                      double boneLengthRatio, double boneRadiusRatio) {
    // An infinite or NaN value would make the rest geometry infinite or NaN, and no later step
    // could bring it back (inf - 1 is inf). A finite one is clamped in double, before it can
    // overflow a float.
    const auto finiteOr = [](double value, double stored) {
        return std::isfinite(value) ? value : stored;
    };
    baseRadius = clampedTo(finiteOr(baseRadius, tentacle.baseRadius()), 0.0, kroMaxBaseRadius);
    length = clampedTo(finiteOr(length, tentacle.length()), 0.0, kroMaxLength);
    boneLengthRatio = clampedTo(finiteOr(boneLengthRatio, tentacle.boneLengthRatio()), 0.0, 1.0);
    boneRadiusRatio = clampedTo(finiteOr(boneRadiusRatio, tentacle.boneRadiusRatio()), 0.0, 1.0);
    tentacle.setParameters(static_cast<float>(baseRadius), static_cast<float>(length),
                           static_cast<float>(boneLengthRatio),
                           static_cast<float>(boneRadiusRatio));
}
