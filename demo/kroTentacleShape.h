#ifndef KRO_TENTACLE_SHAPE_H
#define KRO_TENTACLE_SHAPE_H

class kroTentacle;

// The largest base radius and length a shape may have: ten times what the parameter bars and the
// panel's sliders span.
inline constexpr double kroMaxBaseRadius = 100.0;
inline constexpr double kroMaxLength = 1000.0;

// Gives tentacle the four shape values as the demo takes them from its keys, its panel and the
// command line, in double: an infinite or NaN value is refused and the tentacle's own kept, a
// finite one is clamped (base radius 0 to kroMaxBaseRadius, length 0 to kroMaxLength, the two
// ratios 0 to 1) and stored as a float, so that the tentacle always stays finite and drawable.
void kroShapeTentacle(kroTentacle& tentacle, double baseRadius, double length,
                      double boneLengthRatio, double boneRadiusRatio);

#endif
