/*
 * Tests the colour map's gradient against a separate palette, at and beyond its ends, between
 * entries and for an even rise in lightness, then the bone colours and the conversion of floats to
 * bytes. One helper scales a colour's components to 0..255 and compares them with integers; the
 * other reduces a colour to a single lightness figure, so that the gradient can be checked as an
 * order.
 */
#include "math/kroColourMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {
void expectBytes(const kroColourMap::RGB& colour, int red, int green, int blue, int tolerance) {
    EXPECT_NEAR(colour.d_red * 255.0f, red, tolerance);
    EXPECT_NEAR(colour.d_green * 255.0f, green, tolerance);
    EXPECT_NEAR(colour.d_blue * 255.0f, blue, tolerance);
}

// CIE lightness L* (0 to 100) of an sRGB colour.
double lightness(const kroColourMap::RGB& c) {
    // Undoes the sRGB transfer curve, because the luminance weights below apply to linear light,
    // not to encoded components.
    auto linear = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    const double y =
        0.2126 * linear(c.d_red) + 0.7152 * linear(c.d_green) + 0.0722 * linear(c.d_blue);
    // The cube root and the straight line meet at L* = 8, where y is 216/24389. White has y = 1
    // and gives 116 - 16 = 100.
    return y > 216.0 / 24389.0 ? 116.0 * std::cbrt(y) - 16.0 : y * 24389.0 / 27.0;
}
} // namespace

// The ten-colour viridis palette that R's viridisLite publishes (#440154 ... #FDE725), at the
// values i / 9: a source apart from the 256-entry table.
TEST(kroColourMap, ViridisMatchesTheTenColourPaletteAndItsEnds) {
    const int palette[10][3] = {{0x44, 0x01, 0x54}, {0x48, 0x28, 0x78}, {0x3E, 0x4A, 0x89},
                                {0x31, 0x68, 0x8E}, {0x26, 0x82, 0x8E}, {0x1F, 0x9E, 0x89},
                                {0x35, 0xB7, 0x79}, {0x6D, 0xCD, 0x59}, {0xB4, 0xDE, 0x2C},
                                {0xFD, 0xE7, 0x25}};
    // Most of these values fall between table entries: 1/9 lies at 255/9 = 28.33. The tolerance of
    // one byte step leaves room for the interpolation and for rounding in both tables.
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE("value " + std::to_string(i) + "/9");
        expectBytes(kroColourMap::viridis(static_cast<float>(i) / 9.0f), palette[i][0],
                    palette[i][1], palette[i][2], 1);
    }
    struct Case {
        const char* d_name;
        float d_value;
        int d_entry;
    };
    const Case ends[] = {{"0", 0.0f, 0},
                         {"1", 1.0f, 255},
                         {"below", -3.0f, 0},
                         {"above", 7.0f, 255},
                         {"NaN", std::numeric_limits<float>::quiet_NaN(), 0}};
    // Out-of-range values must land on an end entry and NaN on entry 0, here with no tolerance at
    // all.
    for (const Case& c : ends) {
        SCOPED_TRACE(c.d_name);
        const unsigned char* entry = kroColourMap::kViridis[c.d_entry];
        expectBytes(kroColourMap::viridis(c.d_value), entry[0], entry[1], entry[2], 0);
    }
    // Halfway between two entries, halfway between their colours.
    const kroColourMap::RGB half = kroColourMap::viridis(100.5f / 255.0f);
    const unsigned char* a = kroColourMap::kViridis[100];
    const unsigned char* b = kroColourMap::kViridis[101];
    EXPECT_NEAR(half.d_green * 255.0f, (a[1] + b[1]) / 2.0f, 1e-3f);
}

// What makes the map readable as an order: it grows lighter all the way, at a pace that stays
// even (8-bit entries only hold it to within a step of rounding between neighbours).
TEST(kroColourMap, ViridisGrowsLighterEvenlyFromEndToEnd) {
    constexpr int kSpan = 8;
    // Comparing entries eight apart evens out the 8-bit rounding. The bounds allow an average rise
    // of about 0.19 to 0.56 L* per entry.
    for (int i = 0; i + kSpan < kroColourMap::kViridisEntries; ++i) {
        const double low = lightness(kroColourMap::viridis(static_cast<float>(i) / 255.0f));
        const double high =
            lightness(kroColourMap::viridis(static_cast<float>(i + kSpan) / 255.0f));
        EXPECT_GT(high - low, 1.5) << "entries " << i << " to " << i + kSpan;
        EXPECT_LT(high - low, 4.5) << "entries " << i << " to " << i + kSpan;
    }
}

TEST(kroColourMap, BonesNearEachOtherInAChainLookApart) {
    for (int i = 0; i < 32; ++i) {
        SCOPED_TRACE("bone " + std::to_string(i));
        const kroColourMap::RGB colour = kroColourMap::bone(i);
        for (float component : {colour.d_red, colour.d_green, colour.d_blue}) {
            EXPECT_GE(component, 0.0f);
            EXPECT_LE(component, 1.0f);
        }
        EXPECT_GT(std::fmax(colour.d_red, std::fmax(colour.d_green, colour.d_blue)), 0.9f);
        // Compares with the next bone and the one after it, as a parent and grandchild would meet
        // in a chain. The last pass reaches bone 33.
        for (int other = i + 1; other <= i + 2; ++other) {
            const kroColourMap::RGB next = kroColourMap::bone(other);
            const float distance = std::fabs(colour.d_red - next.d_red) +
                                   std::fabs(colour.d_green - next.d_green) +
                                   std::fabs(colour.d_blue - next.d_blue);
            // The distance is the sum of three component differences, so it can range from 0 to 3.
            EXPECT_GT(distance, 0.4f) << "and bone " << other;
        }
    }
}

TEST(kroColourMap, BytesRoundToTheNearestAndClamp) {
    EXPECT_EQ(kroColourMap::toByte(0.0f), 0);
    EXPECT_EQ(kroColourMap::toByte(1.0f), 255);
    // 0.5 * 255 is 127.5, which must go up to 128; plain truncation would give 127.
    EXPECT_EQ(kroColourMap::toByte(0.5f), 128);
    EXPECT_EQ(kroColourMap::toByte(100.4f / 255.0f), 100);
    EXPECT_EQ(kroColourMap::toByte(-1.0f), 0);
    EXPECT_EQ(kroColourMap::toByte(2.0f), 255);
    EXPECT_EQ(kroColourMap::toByte(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(kroColourMapDeathTest, ABoneBeforeTheFirstIsAnError) {
    EXPECT_DEATH(kroColourMap::bone(-1), "index >= 0");
}
