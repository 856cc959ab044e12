#include "app/kroMeterReadings.h"

#include "bones/kroTentacle.h"
#include "math/kroAssert.h"

void kroMeterReadings::add(kroSkinMethod method, const kroTentacle& tentacle) {
    KRO_ASSERT(d_count < kMaxReadings);
    const double rest = tentacle.restVolume();
    // A tentacle of no volume at rest (radius or length 0) keeps all of it.
    d_readings[static_cast<size_t>(d_count++)] = {
        method, rest > 0.0 ? tentacle.volume() / rest : 1.0, tentacle.pinch()};
}

const kroMeterReadings::Reading& kroMeterReadings::reading(int index) const {
    KRO_ASSERT(index >= 0 && index < d_count);
    return d_readings[static_cast<size_t>(index)];
}
