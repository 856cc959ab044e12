#include "demo/kroWave.h"

#include "bones/kroBoneSystem.h"
#include "math/kroConstants.h"

#include <cmath>

double kroWave::sineAt(double time) const {
    // In double until the end: the phase of a demo that has run for days still has its fraction.
    return std::sin(2.0 * ((time * d_frequency + d_phase) * kroPi));
}

float kroWave::angleAt(double time) const {
    return static_cast<float>(sineAt(time) * d_amplitude);
}

kroQuat kroWave::bendAt(double time) const {
    kroQuat rotation(angleAt(time), 0.0f, 1.0f, 0.0f);
    // Even a roll of 0 degrees would round the bend: without a twist none is multiplied in.
    if (d_twist != 0.0)
        rotation.postMult(kroQuat(static_cast<float>(sineAt(time) * d_twist), 0.0f, 0.0f, 1.0f));
    return rotation;
}

void kroWave::pose(kroBoneSystem& bones, double time) const {
    const kroQuat bend = bendAt(time);
    for (int i = 1; i < bones.countBones(); ++i)
        bones.getBone(i)->d_rotation = bend;
}

void kroWave::setFrequency(double wavesPerSecond, double time) {
    if (wavesPerSecond == d_frequency)
        return;
    // The same waves done at time: f t + φ = f' t + φ'. Only the fraction matters to the sine.
    const double phase = time * d_frequency + d_phase - time * wavesPerSecond;
    d_phase = phase - std::floor(phase);
    d_frequency = wavesPerSecond;
}
