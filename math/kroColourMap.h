#ifndef KRO_COLOUR_MAP_H
#define KRO_COLOUR_MAP_H

// Colours for showing values on a mesh. viridis is a perceptual map: equal steps of the value look
// like equal steps of colour, and lightness rises steadily from dark blue-violet at 0 to yellow at
// 1, so the order reads also without colour vision. bone gives a chain's bones colours of their
// own that differ most between neighbours, to be blended where a vertex follows several.
class kroColourMap {
public:
    // Red, green, blue from 0 to 1.
    struct RGB {
        float d_red;
        float d_green;
        float d_blue;
    };

    // The published viridis map as 256 colours of 8 bits, entry i for the value i / 255.
    static constexpr int kViridisEntries = 256;
    static const unsigned char kViridis[kViridisEntries][3];

    // The map at value, linearly between its two nearest entries; values outside 0 to 1 (NaN
    // counting as below) take the colour of the nearer end.
    static RGB viridis(float value);

    // The colour of bone index (at least 0): hues a golden angle apart, so that no two bones
    // near each other in a chain look alike, at a saturation and brightness that stay clear
    // when lit.
    static RGB bone(int index);

    // A colour component from 0 to 1 as a byte, rounded to the nearest.
    static unsigned char toByte(float component);
};

#endif
