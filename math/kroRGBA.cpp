/*
 * Converts colours between four components and their comma-separated text, for floats held in the
 * value and for bytes that are either owned or viewed. Parsing goes from set through
 * findColourFields, which locates the fields, to a leading-number conversion of each and then
 * setAll. setAll writes through the component pointers, so these must be aimed at storage before
 * it is called. asString goes the other way, formatting into a static buffer and normally
 * returning a copy of it.
 */
#include "math/kroRGBA.h"

#include "math/kroAssert.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// Where the red, green, blue and alpha fields of a colour text begin.
struct ColourFields {
    const char* pStart[4];
};

// The results point into pText, so they are usable only while that text lives. No field is cut
// out: each conversion stops by itself at the comma that follows. "255,0,127.5,255" gives fields
// at offsets 0, 4, 6 and 12.
ColourFields findColourFields(const char* pText) {
    KRO_ASSERT(pText != 0);
    const char* pCommaPos1 = std::strchr(pText, ',');
    KRO_ASSERT(pCommaPos1 != 0);
    const char* pCommaPos2 = std::strchr(pCommaPos1 + 1, ',');
    KRO_ASSERT(pCommaPos2 != 0);
    const char* pCommaPos3 = std::strchr(pCommaPos2 + 1, ',');
    KRO_ASSERT(pCommaPos3 != 0);
    return ColourFields{{pText, pCommaPos1 + 1, pCommaPos2 + 1, pCommaPos3 + 1}};
}

// The leading-number conversions of atof and atoi, without their undefined behaviour on numbers
// out of range: strtod gives infinity there and strtol the nearest long.
double leadingDouble(const char* pField) {
    return std::strtod(pField, nullptr);
}

// The low 8 bits of the leading integer, so 300 gives 44 and -1 gives 255.
GLubyte leadingByte(const char* pField) {
    // strtol saturates before the narrowing, so a number above the range of long gives 255 and one
    // below it gives 0. "127.5" stops at the point and gives 127.
    return static_cast<GLubyte>(std::strtol(pField, nullptr, 10));
}
} // namespace

kroRGBA_f::kroRGBA_f(const GLfloat* pArray)
    : d_array{}, d_pR(&d_array[0]), d_pG(&d_array[1]), d_pB(&d_array[2]), d_pA(&d_array[3]) {
    KRO_ASSERT(pArray != 0);
    setAll(pArray[0], pArray[1], pArray[2], pArray[3]);
}

kroRGBA_f::kroRGBA_f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha)
    : d_array{}, d_pR(&d_array[0]), d_pG(&d_array[1]), d_pB(&d_array[2]), d_pA(&d_array[3]) {
    setAll(red, green, blue, alpha);
}

// An implicit copy would take over the source's pointers and so refer to the source's floats; here
// each is aimed at this value's own array.
kroRGBA_f::kroRGBA_f(const kroRGBA_f& copyFrom)
    : d_array{copyFrom.d_array[0], copyFrom.d_array[1], copyFrom.d_array[2], copyFrom.d_array[3]},
      d_pR(&d_array[0]), d_pG(&d_array[1]), d_pB(&d_array[2]), d_pA(&d_array[3]) {}

kroRGBA_f::kroRGBA_f(const char* pText)
    : d_array{}, d_pR(&d_array[0]), d_pG(&d_array[1]), d_pB(&d_array[2]), d_pA(&d_array[3]) {
    set(pText);
}

kroRGBA_f::kroRGBA_f(const std::string& text) : kroRGBA_f(text.c_str()) {}

kroRGBA_f& kroRGBA_f::operator=(const kroRGBA_f& copyFrom) {
    return setAll(copyFrom.d_array[0], copyFrom.d_array[1], copyFrom.d_array[2],
                  copyFrom.d_array[3]);
}

kroRGBA_f& kroRGBA_f::set(const char* pText) {
    const ColourFields fields = findColourFields(pText);
    return setAll(static_cast<GLfloat>(leadingDouble(fields.pStart[0]) / 255.0),
                  static_cast<GLfloat>(leadingDouble(fields.pStart[1]) / 255.0),
                  static_cast<GLfloat>(leadingDouble(fields.pStart[2]) / 255.0),
                  static_cast<GLfloat>(leadingDouble(fields.pStart[3]) / 255.0));
}

std::string kroRGBA_f::asString() const {
    static const char kFormat[] = "%f,%f,%f,%f";
    static char smallBuffer[100];
    const double red = *d_pR * 255.0;
    const double green = *d_pG * 255.0;
    const double blue = *d_pB * 255.0;
    const double alpha = *d_pA * 255.0;
    const int length =
        std::snprintf(smallBuffer, sizeof smallBuffer, kFormat, red, green, blue, alpha);
    if (length < 0)
        return std::string();
    // snprintf returns the length the whole text needs, even when it had to cut it. A length of
    // exactly 100 does not fit either, because the terminator takes a byte, hence the strict
    // comparison.
    if (static_cast<std::size_t>(length) < sizeof smallBuffer)
        return std::string(smallBuffer, static_cast<std::size_t>(length));
    // Components within 0 to 1 need at most 43 characters, but a float of up to 3.4e38 times 255
    // has 41 digits before the point: such a text is formatted again, whole, into a string of
    // its own size rather than cut short.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(&text[0], text.size(), kFormat, red, green, blue, alpha);
    // Drops the extra character that made room for snprintf's terminator.
    text.resize(static_cast<std::size_t>(length));
    return text;
}

kroRGBA_f& kroRGBA_f::setAll(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
    *d_pR = red;
    *d_pG = green;
    *d_pB = blue;
    *d_pA = alpha;
    return *this;
}

kroRGBA_ub::kroRGBA_ub(GLubyte* pArray, bool ownArray)
    : d_pArray(0), d_ownArray(ownArray), d_pR(0), d_pG(0), d_pB(0), d_pA(0) {
    KRO_ASSERT(pArray != 0);
    if (d_ownArray) {
        // The caller keeps its own four bytes and stays responsible for them; the destructor frees
        // only this copy.
        d_pArray = new GLubyte[4];
        std::memcpy(d_pArray, pArray, 4);
    } else {
        d_pArray = pArray;
    }
    pointComponentsAtArray();
}

kroRGBA_ub::kroRGBA_ub(GLubyte red, GLubyte green, GLubyte blue, GLubyte alpha)
    : d_pArray(new GLubyte[4]), d_ownArray(true), d_pR(0), d_pG(0), d_pB(0), d_pA(0) {
    pointComponentsAtArray();
    setAll(red, green, blue, alpha);
}

// Starts with d_ownArray false and null pointers, so that the assignment's assertion holds just
// for another view, whose pointers it then takes over.
kroRGBA_ub::kroRGBA_ub(const kroRGBA_ub& copyFrom)
    : d_pArray(0), d_ownArray(false), d_pR(0), d_pG(0), d_pB(0), d_pA(0) {
    *this = copyFrom;
}

kroRGBA_ub::kroRGBA_ub(const char* pText)
    : d_pArray(new GLubyte[4]()), d_ownArray(true), d_pR(0), d_pG(0), d_pB(0), d_pA(0) {
    // Has to come before set, which ends in writes through d_pR to d_pA, still null at this point.
    pointComponentsAtArray();
    set(pText);
}

kroRGBA_ub::kroRGBA_ub(const std::string& text) : kroRGBA_ub(text.c_str()) {}

kroRGBA_ub::~kroRGBA_ub() {
    d_pR = d_pG = d_pB = d_pA = 0;
    if (d_ownArray) {
        delete[] d_pArray;
        d_pArray = 0;
        d_ownArray = false;
    }
}

kroRGBA_ub& kroRGBA_ub::operator=(const kroRGBA_ub& copyFrom) {
    KRO_ASSERT(d_ownArray == copyFrom.d_ownArray);
    if (d_ownArray)
        return setAll(*copyFrom.d_pR, *copyFrom.d_pG, *copyFrom.d_pB, *copyFrom.d_pA);
    // Re-aims this view without writing to the bytes it showed before. An owner, handled above,
    // keeps its allocation and takes over values only, so assigning it to itself changes nothing.
    d_pArray = copyFrom.d_pArray;
    d_pR = copyFrom.d_pR;
    d_pG = copyFrom.d_pG;
    d_pB = copyFrom.d_pB;
    d_pA = copyFrom.d_pA;
    return *this;
}

kroRGBA_ub& kroRGBA_ub::set(const char* pText) {
    const ColourFields fields = findColourFields(pText);
    return setAll(leadingByte(fields.pStart[0]), leadingByte(fields.pStart[1]),
                  leadingByte(fields.pStart[2]), leadingByte(fields.pStart[3]));
}

std::string kroRGBA_ub::asString() const {
    // "255,255,255,255" is the longest text, far inside the buffer.
    static char smallBuffer[100];
    const int length =
        std::snprintf(smallBuffer, sizeof smallBuffer, "%d,%d,%d,%d", *d_pR, *d_pG, *d_pB, *d_pA);
    // A negative return from snprintf signals a failure and gives an empty text.
    return std::string(smallBuffer, length > 0 ? static_cast<std::size_t>(length) : 0);
}

kroRGBA_ub& kroRGBA_ub::setAll(GLubyte red, GLubyte green, GLubyte blue, GLubyte alpha) {
    *d_pR = red;
    *d_pG = green;
    *d_pB = blue;
    *d_pA = alpha;
    return *this;
}

void kroRGBA_ub::pointComponentsAtArray() {
    d_pR = &d_pArray[0];
    d_pG = &d_pArray[1];
    d_pB = &d_pArray[2];
    d_pA = &d_pArray[3];
}
