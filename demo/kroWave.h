#ifndef KRO_WAVE_H
#define KRO_WAVE_H

#include "math/kroQuat.h"

class kroBoneSystem;

// The demo's wave: every bone of a chain but the first bends by the same angle about its own y
// axis, a sine of time, so the bends add up along the chain: amplitude × sin(2π × (frequency ×
// time + phase)). After the bend each such bone rolls about its own +z by twist × the same sine,
// which is where linear blend skinning pinches the tube. Amplitude and twist in degrees,
// frequency in waves a second, phase in waves; time in seconds of the scene's clock. A phase of
// 0 changes no bit of the bend, and a twist of 0 multiplies no roll in. Everything that shows or
// stores the wave (the scene's frames, the glTF export) poses bones through here, so they agree bit
// for bit.
struct kroWave {
    static constexpr double kDefaultAmplitude = 90.0;  // degrees
    static constexpr double kDefaultFrequency = 0.333; // waves a second
    static constexpr double kDefaultTwist = 0.0;       // degrees

    double d_amplitude = kDefaultAmplitude;
    double d_frequency = kDefaultFrequency;
    // What keeps the bend where it was across a change of frequency (see setFrequency).
    double d_phase = 0.0;
    double d_twist = kDefaultTwist;

    // The wave's sine at time, from -1 to 1.
    double sineAt(double time) const;
    // The bend of each bone at time, in degrees.
    float angleAt(double time) const;
    // The rotation of each bone but the first at time: the bend, then the roll.
    kroQuat bendAt(double time) const;
    // Gives every bone but the first bendAt(time); the first keeps its rotation.
    void pose(kroBoneSystem& bones, double time) const;
    // A new frequency with the phase changed so that the wave stands at time as it stood
    // before: the bend does not jump. The phase is kept within one wave.
    void setFrequency(double wavesPerSecond, double time);
};

#endif
