#ifndef KRO_METER_READINGS_H
#define KRO_METER_READINGS_H

#include "bones/kroSkinMethod.h"

#include <array>

class kroTentacle;

// What the panel's volume meter shows: for each method on screen (one, or both in the compare
// view, left half first), how much of its rest volume the tentacle keeps and its pinch (see
// kroTentacle::volume and pinch), read from the skin that drew it. A fixed store: reading a
// frame's meter allocates nothing.
class kroMeterReadings {
public:
    struct Reading {
        kroSkinMethod d_method = kroSkinMethod::kLinearBlend;
        double d_keeps = 1.0; // volume over rest volume
        double d_pinch = 1.0;
    };
    static constexpr int kMaxReadings = 2;

    // The tentacle's last skin, as method drew it; beyond kMaxReadings stops the program.
    void add(kroSkinMethod method, const kroTentacle& tentacle);
    int count() const { return d_count; }
    // Index 0 to count() - 1.
    const Reading& reading(int index) const;

private:
    std::array<Reading, kMaxReadings> d_readings{};
    int d_count = 0;
};

#endif
