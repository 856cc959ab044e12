// Writes the demo's texture: a tentacle's skin as an uncompressed 24-bit TGA with lower-left
// origin. The tentacle maps s once around its circumference and t once along each bone, with
// GL_REPEAT in both directions, so every feature is a periodic function of s and t and the
// picture joins itself at s = 0 and 1 and at t = 0 and 1 without a visible seam.
//
// Usage: makeTentacleTexture OUTPUT.tga

#include "image/kroTargaHeader.h"
#include "io/kroOutput.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {
constexpr int kSize = 256;
constexpr double kTwoPi = 6.283185307179586;

struct Colour {
    double r, g, b;
};

Colour mix(const Colour& a, const Colour& b, double f) {
    return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f};
}

Colour scale(const Colour& c, double f) {
    return {c.r * f, c.g * f, c.b * f};
}

double smoothStep(double edge0, double edge1, double x) {
    const double f = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return f * f * (3.0 - 2.0 * f);
}

// Signed distance along a periodic coordinate, in [-0.5, 0.5).
double wrapped(double d) {
    return d - std::floor(d + 0.5);
}

// Suckers sit in two staggered rows along the underside (s near 0.5), two per bone in each row.
// Distances are measured with the rough proportions of one bone's patch on the mesh (about 6
// units around, 4 along) so that the suckers come out round rather than stretched.
constexpr double kAroundUnits = 6.0;
constexpr double kAlongUnits = 4.0;
constexpr double kSuckerRadius = 0.36;
constexpr double kSuckers[][2] = {{0.41, 0.0}, {0.41, 0.5}, {0.59, 0.25}, {0.59, 0.75}};

struct SuckerOffset {
    double distance; // to the nearest centre, in sucker radii
    double along;    // the t part of that offset, in sucker radii
};

// Offset in sucker radii from (s, t) to the nearest sucker centre, across the wrap.
SuckerOffset nearestSucker(double s, double t) {
    SuckerOffset nearest{1e9, 0.0};
    for (const auto& centre : kSuckers) {
        const double ds = wrapped(s - centre[0]) * kAroundUnits / kSuckerRadius;
        const double dt = wrapped(t - centre[1]) * kAlongUnits / kSuckerRadius;
        const double distance = std::sqrt(ds * ds + dt * dt);
        if (distance < nearest.distance)
            nearest = {distance, dt};
    }
    return nearest;
}

Colour skin(double s, double t) {
    const Colour back{128.0, 30.0, 58.0};
    const Colour belly{226.0, 148.0, 140.0};
    // 0 on the back (s = 0), 1 along the underside (s = 0.5).
    const double underside = 0.5 - 0.5 * std::cos(kTwoPi * s);
    Colour c = mix(back, belly, smoothStep(0.25, 0.95, underside));

    // Each bone's segment is brighter in the middle and darker towards the joints.
    const double band = 0.5 - 0.5 * std::cos(kTwoPi * t);
    c = scale(c, 0.78 + 0.27 * band);

    // Dark speckles on the back, from products of whole-period waves so they stay periodic.
    const double speckle = std::sin(kTwoPi * (7.0 * s + 2.0 * t)) *
                           std::sin(kTwoPi * (3.0 * s - 5.0 * t) + 1.3) *
                           std::sin(kTwoPi * (11.0 * s + 3.0 * t) + 0.4);
    const double spots = smoothStep(0.25, 0.45, speckle) * (1.0 - underside);
    c = mix(c, Colour{70.0, 12.0, 34.0}, 0.7 * spots);

    // A sucker: a raised pale rim lit from the tip's side, a pinker cup and a dark opening, each
    // with a soft edge a texel or two wide, and a faint shadow around it.
    const SuckerOffset sucker = nearestSucker(s, t);
    const double d = sucker.distance;
    const double light = 0.5 + 0.5 * std::clamp(sucker.along, -1.0, 1.0);
    const Colour rim = mix(Colour{214.0, 150.0, 146.0}, Colour{250.0, 212.0, 200.0}, light);
    const Colour cup = mix(Colour{206.0, 124.0, 130.0}, Colour{168.0, 84.0, 98.0}, light);
    const Colour opening{92.0, 26.0, 46.0};
    const double shadow = smoothStep(0.95, 1.05, d) * (1.0 - smoothStep(1.05, 1.3, d));
    c = mix(c, Colour{110.0, 36.0, 56.0}, 0.35 * shadow);
    c = mix(c, rim, 1.0 - smoothStep(0.92, 1.0, d));
    c = mix(c, cup, 1.0 - smoothStep(0.64, 0.72, d));
    c = mix(c, opening, 1.0 - smoothStep(0.2, 0.28, d));
    return c;
}

unsigned char toByte(double value) {
    return static_cast<unsigned char>(std::lround(std::clamp(value, 0.0, 255.0)));
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.tga\n", argv[0]);
        return 2;
    }

    // No image ID, descriptor 0: lower-left origin, no alpha bits.
    std::vector<unsigned char> file(kroTargaHeader::kSize);
    kroTargaHeader::trueColour(kSize, kSize, 24).write(file.data());

    // Texel centres: row 0 is stored first, which GL takes as t near 0.
    for (int row = 0; row < kSize; ++row) {
        const double t = (row + 0.5) / kSize;
        for (int column = 0; column < kSize; ++column) {
            const double s = (column + 0.5) / kSize;
            const Colour c = skin(s, t);
            file.push_back(toByte(c.b));
            file.push_back(toByte(c.g));
            file.push_back(toByte(c.r));
        }
    }

    // Replaced whole: a test or a running demo may be reading the texture of the last build.
    kroOutput output;
    if (!output.write(argv[1], file.data(), file.size())) {
        std::fprintf(stderr, "%s: %s\n", argv[0], output.error().c_str());
        return 1;
    }
    return 0;
}
