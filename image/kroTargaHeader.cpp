/*
 * Converts a TGA header between its struct and its 18 stored bytes. read and write both walk the
 * members through forEachField, moving a byte pointer on by each member's size, so the two cannot
 * disagree about the layout. trueColour fills in a header for an uncompressed picture after
 * checking that each value fits its field.
 */
#include "image/kroTargaHeader.h"

#include "math/kroAssert.h"

#include <cstddef>
#include <limits>
#include <type_traits>

namespace {
// The fields in file order: the one place that fixes where each field lies.
template <class Header, class Field>
constexpr void forEachField(Header& header, Field&& field) {
    field(header.d_idLength);
    field(header.d_colourMapType);
    field(header.d_imageType);
    field(header.d_colourMapFirst);
    field(header.d_colourMapLength);
    field(header.d_colourMapEntrySize);
    field(header.d_xOrigin);
    field(header.d_yOrigin);
    field(header.d_width);
    field(header.d_height);
    field(header.d_pixelDepth);
    field(header.d_descriptor);
}

// Sums the members' own sizes, six of one byte and six of two, giving 18. sizeof(kroTargaHeader)
// would not do, as it may count alignment padding that the file does not have.
constexpr int fieldBytes() {
    kroTargaHeader header;
    int bytes = 0;
    forEachField(header, [&bytes](const auto& value) { bytes += sizeof(value); });
    return bytes;
}
static_assert(fieldBytes() == kroTargaHeader::kSize, "the TGA header is 18 bytes");

// For a two-byte field 65535 passes, while 65536 and -1 fail; a cast without this check would
// silently turn 65536 into 0.
template <class Value>
bool fits(int value) {
    return value >= 0 && value <= std::numeric_limits<Value>::max();
}
} // namespace

kroTargaHeader kroTargaHeader::trueColour(int width, int height, int depth, int idLength,
                                          int descriptor) {
    KRO_ASSERT(fits<std::uint16_t>(width));
    KRO_ASSERT(fits<std::uint16_t>(height));
    KRO_ASSERT(fits<std::uint8_t>(depth));
    KRO_ASSERT(fits<std::uint8_t>(idLength));
    KRO_ASSERT(fits<std::uint8_t>(descriptor));
    kroTargaHeader header;
    header.d_idLength = static_cast<std::uint8_t>(idLength);
    header.d_imageType = kUncompressedTrueColour;
    header.d_width = static_cast<std::uint16_t>(width);
    header.d_height = static_cast<std::uint16_t>(height);
    header.d_pixelDepth = static_cast<std::uint8_t>(depth);
    header.d_descriptor = static_cast<std::uint8_t>(descriptor);
    return header;
}

kroTargaHeader kroTargaHeader::read(const unsigned char* pBytes) {
    KRO_ASSERT(pBytes != nullptr);
    kroTargaHeader header;
    forEachField(header, [&pBytes](auto& value) {
        using Value = std::remove_reference_t<decltype(value)>;
        // The low byte comes first: bytes 0x2C, 0x01 give 0x2C | 0x01 << 8 = 300.
        unsigned assembled = 0;
        for (std::size_t i = 0; i < sizeof(Value); ++i)
            assembled |= static_cast<unsigned>(pBytes[i]) << (8 * i);
        value = static_cast<Value>(assembled);
        pBytes += sizeof(Value);
    });
    return header;
}

void kroTargaHeader::write(unsigned char* pBytes) const {
    KRO_ASSERT(pBytes != nullptr);
    // The reverse of read: 300 goes out as 0x2C, then 0x01.
    forEachField(*this, [&pBytes](const auto& value) {
        for (std::size_t i = 0; i < sizeof(value); ++i)
            *pBytes++ = static_cast<unsigned char>(static_cast<unsigned>(value) >> (8 * i));
    });
}
