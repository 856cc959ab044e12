#ifndef KRO_WAVE_H
#define KRO_WAVE_H

#include "math/kroQuat.h"

class kroBoneSystem;

// The demo's wave: every bone of a chain but the first bends by the same angle about its own y
// axis, a sine of time, so the bends add up along the chain. Amplitude in degrees, frequency in
// waves a second; time in seconds since the demo started. Everything that shows or stores the
// wave (the scene's frames, the glTF export) poses bones through here, so they agree bit for bit.
struct kroWave {
    static constexpr double kDefaultAmplitude = 90.0;  // degrees
    static constexpr double kDefaultFrequency = 0.333; // waves a second

    double d_amplitude = kDefaultAmplitude;
    double d_frequency = kDefaultFrequency;

    // The bend of each bone at time, in degrees.
    float angleAt(double time) const;
    // The rotation of each bone but the first at time.
    kroQuat bendAt(double time) const;
    // Gives every bone but the first bendAt(time); the first keeps its rotation.
    void pose(kroBoneSystem& bones, double time) const;
};

#endif
