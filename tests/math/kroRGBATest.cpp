/*
 * Builds float and byte colours, changes them through setAll, set and assignment, and reads them
 * back through their component pointers and asString. The float class works in units of 1 inside
 * and 255 in text, so its text is divided by 255 on the way in and multiplied on the way out; the
 * byte class keeps whole numbers modulo 256. Helpers compare both the values and where the
 * pointers lead, because two colours with equal values may still share one array. The death tests
 * search for the wording of the failed assertions, so renaming a variable inside such an assertion
 * breaks them.
 */
#include "math/kroRGBA.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {
void expectComponents(const kroRGBA_f& colour, float red, float green, float blue, float alpha) {
    EXPECT_EQ(*colour.d_pR, red);
    EXPECT_EQ(*colour.d_pG, green);
    EXPECT_EQ(*colour.d_pB, blue);
    EXPECT_EQ(*colour.d_pA, alpha);
}

// The expected values are int, so the bytes are promoted before comparing and an expectation of
// 300 would fail rather than wrap to 44.
void expectComponents(const kroRGBA_ub& colour, int red, int green, int blue, int alpha) {
    EXPECT_EQ(*colour.d_pR, red);
    EXPECT_EQ(*colour.d_pG, green);
    EXPECT_EQ(*colour.d_pB, blue);
    EXPECT_EQ(*colour.d_pA, alpha);
}

// Pointers copied as they are from another colour would still lead into that colour's array.
// Values alone cannot show this until one of the two changes.
void expectPointersIntoOwnArray(const kroRGBA_f& colour) {
    EXPECT_EQ(colour.d_pR, &colour.d_array[0]);
    EXPECT_EQ(colour.d_pG, &colour.d_array[1]);
    EXPECT_EQ(colour.d_pB, &colour.d_array[2]);
    EXPECT_EQ(colour.d_pA, &colour.d_array[3]);
}

void expectPointersInto(const kroRGBA_ub& colour, const GLubyte* pArray) {
    EXPECT_EQ(colour.d_pArray, pArray);
    EXPECT_EQ(colour.d_pR, pArray);
    EXPECT_EQ(colour.d_pG, pArray + 1);
    EXPECT_EQ(colour.d_pB, pArray + 2);
    EXPECT_EQ(colour.d_pA, pArray + 3);
}
} // namespace

TEST(kroRGBA_f, ConstructorsKeepTheirOwnCopy) {
    GLfloat array[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    const kroRGBA_f fromArray(array);
    // Had the colour kept the address instead of the four floats, red would now read 9.
    array[0] = 9.0f;
    expectComponents(fromArray, 0.1f, 0.2f, 0.3f, 0.4f);
    expectPointersIntoOwnArray(fromArray);

    kroRGBA_f source(0.5f, 0.6f, 0.7f, 0.8f);
    kroRGBA_f copy(source);
    expectPointersIntoOwnArray(copy);
    *copy.d_pR = 0.0f;
    EXPECT_EQ(*source.d_pR, 0.5f);

    kroRGBA_f assigned(0, 0, 0, 0);
    EXPECT_EQ(&(assigned = source), &assigned);
    expectPointersIntoOwnArray(assigned);
    *source.d_pG = 0.0f;
    expectComponents(assigned, 0.5f, 0.6f, 0.7f, 0.8f);
}

TEST(kroRGBA_f, SetAllStoresWithoutClamping) {
    kroRGBA_f colour(0, 0, 0, 0);
    EXPECT_EQ(&colour.setAll(2.0f, -1.0f, 0.25f, 1.0f), &colour);
    expectComponents(colour, 2.0f, -1.0f, 0.25f, 1.0f);
    // Each component times 255: 2 gives 510, -1 gives -255 and 0.25 gives 63.75.
    EXPECT_EQ(colour.asString(), "510.000000,-255.000000,63.750000,255.000000");
}

TEST(kroRGBA_f, ParsesTheTextIn255Units) {
    struct Case {
        const char* text;
        float red, green, blue, alpha;
    };
    // Each number is divided by 255, so 51 gives 0.2 and -25.5 gives -0.1, with no clamping at
    // either end. Exponents and hexadecimal floats count as numbers too: 0x1p4 is 16. The
    // comparison is exact, so the division must round to the very float written here.
    const Case cases[] = {
        {"255,0,127.5,255", 1.0f, 0.0f, 0.5f, 1.0f},
        {"255,255,255,255", 1.0f, 1.0f, 1.0f, 1.0f},
        {" 51, 102 ,-25.5,510", 0.2f, 0.4f, -0.1f, 2.0f},
        // Fields that do not start with a number read as 0; text after alpha is ignored.
        {"x,,abc,25.5,1,2", 0.0f, 0.0f, 0.0f, 0.1f},
        {"1e2,2.55e2,0x1p4,0", static_cast<float>(100 / 255.0), 1.0f,
         static_cast<float>(16 / 255.0), 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        expectComponents(kroRGBA_f(c.text), c.red, c.green, c.blue, c.alpha);
        expectComponents(kroRGBA_f(std::string(c.text)), c.red, c.green, c.blue, c.alpha);
        // Starting from 9 shows that set overwrites all four components, also those whose field
        // reads as 0.
        kroRGBA_f colour(9, 9, 9, 9);
        EXPECT_EQ(&colour.set(c.text), &colour);
        expectComponents(colour, c.red, c.green, c.blue, c.alpha);
    }
}

// Overflowing numbers are where atof has undefined behaviour.
TEST(kroRGBA_f, OutOfRangeNumbersReadAsInfinity) {
    // 1e999 is beyond even a double, and dividing infinity by 255 leaves it infinite with its
    // sign.
    const kroRGBA_f colour("1e999,-1e999,0,0");
    EXPECT_TRUE(std::isinf(*colour.d_pR) && *colour.d_pR > 0);
    EXPECT_TRUE(std::isinf(*colour.d_pG) && *colour.d_pG < 0);
}

TEST(kroRGBA_f, WritesSixDecimalsIn255Units) {
    const std::string text = kroRGBA_f(1.0f, 0.0f, 0.5f, 1.0f).asString();
    EXPECT_EQ(text, "255.000000,0.000000,127.500000,255.000000");
    // Fields of 10, 8, 10 and 10 characters plus three commas: no terminator or rest of a buffer
    // may be counted in.
    EXPECT_EQ(text.size(), 41u);
    EXPECT_EQ(kroRGBA_f("255,255,255,255").asString(),
              "255.000000,255.000000,255.000000,255.000000");
    EXPECT_EQ(kroRGBA_f("12.5,0,7,63.75").asString(), "12.500000,0.000000,7.000000,63.750000");
}

TEST(kroRGBA_f, EachTextIsANewString) {
    kroRGBA_f colour(1.0f, 1.0f, 1.0f, 1.0f);
    const std::string first = colour.asString();
    colour.setAll(0, 0, 0, 0);
    const std::string second = colour.asString();
    EXPECT_EQ(first, "255.000000,255.000000,255.000000,255.000000");
    EXPECT_EQ(second, "0.000000,0.000000,0.000000,0.000000");
}

// Four such components need far more than the 100-character scratch buffer; the text must
// still be whole and exact, never cut off or written past the buffer.
TEST(kroRGBA_f, HugeComponentsStillGiveTheWholeText) {
    struct Case {
        float red, green, blue, alpha;
    };
    // 1e30 times 255 has 33 digits before the point, 40 characters with the decimals, so the first
    // case needs 163. The last case needs only 67 and covers a huge value that still fits.
    const Case cases[] = {
        {1e30f, 1e30f, 1e30f, 1e30f},
        {3.4028235e38f, -3.4028235e38f, 0.5f, 1e20f},
        {1e30f, 0, 0, 0},
    };
    for (const Case& c : cases) {
        char expected[1000];
        // The factor is a double because the largest float times 255 no longer fits a float; in
        // float arithmetic the expected text would read inf.
        std::snprintf(expected, sizeof expected, "%f,%f,%f,%f", c.red * 255.0, c.green * 255.0,
                      c.blue * 255.0, c.alpha * 255.0);
        EXPECT_EQ(kroRGBA_f(c.red, c.green, c.blue, c.alpha).asString(), expected);
    }
    const std::string text = kroRGBA_f(1e30f, 1e30f, 1e30f, 1e30f).asString();
    EXPECT_GT(text.size(), 100u);
    // The text reads back as the same colour.
    const kroRGBA_f parsed(text);
    expectComponents(parsed, 1e30f, 1e30f, 1e30f, 1e30f);
}

TEST(kroRGBA_ub, OwnerCopiesTheBytesItIsGiven) {
    GLubyte bytes[4] = {1, 2, 3, 4};
    {
        kroRGBA_ub owner(bytes);
        EXPECT_TRUE(owner.d_ownArray);
        EXPECT_NE(owner.d_pArray, bytes);
        expectPointersInto(owner, owner.d_pArray);
        expectComponents(owner, 1, 2, 3, 4);
        owner.setAll(9, 9, 9, 9);
        // The owner now holds 9s, and the caller's bytes must not have followed.
        EXPECT_EQ(bytes[0], 1);
    }
    const kroRGBA_ub fromBytes(10, 20, 30, 40);
    EXPECT_TRUE(fromBytes.d_ownArray);
    expectPointersInto(fromBytes, fromBytes.d_pArray);
    expectComponents(fromBytes, 10, 20, 30, 40);
}

TEST(kroRGBA_ub, ViewWritesIntoTheOwnersBytesAndLeavesThemAllocated) {
    GLubyte* pBytes = new GLubyte[4]{1, 2, 3, 4};
    {
        kroRGBA_ub view(pBytes, false);
        EXPECT_FALSE(view.d_ownArray);
        expectPointersInto(view, pBytes);
        expectComponents(view, 1, 2, 3, 4);
        view.setAll(5, 6, 7, 8);
        EXPECT_EQ(pBytes[0], 5);
        EXPECT_EQ(pBytes[3], 8);
        // Parsing writes into the viewed bytes as well, so byte 1 goes from 6 to 101 without a new
        // array.
        view.set("100,101,102,103");
        EXPECT_EQ(pBytes[1], 101);
    }
    // Still ours to read and free: under AddressSanitizer a freeing view fails right here.
    EXPECT_EQ(pBytes[2], 102);
    delete[] pBytes;
}

TEST(kroRGBA_ub, CopiesOfAViewAreViewsOfTheSameBytes) {
    GLubyte bytes[4] = {1, 2, 3, 4};
    GLubyte otherBytes[4] = {5, 6, 7, 8};
    // A const view fixes its pointers, not the bytes behind them, which is why the write through
    // copy below shows up in it.
    const kroRGBA_ub view(bytes, false);
    kroRGBA_ub copy(view);
    EXPECT_FALSE(copy.d_ownArray);
    expectPointersInto(copy, bytes);
    copy.setAll(11, 12, 13, 14);
    expectComponents(view, 11, 12, 13, 14);

    kroRGBA_ub other(otherBytes, false);
    // Between views, assignment moves the pointers: other lets go of otherBytes and now leads to
    // bytes.
    EXPECT_EQ(&(other = view), &other);
    expectPointersInto(other, bytes);
    EXPECT_EQ(otherBytes[0], 5) << "a view takes over the source's bytes, it copies nothing";
}

TEST(kroRGBA_ub, AssigningOwnersCopiesValuesAndKeepsArraysApart) {
    kroRGBA_ub a(1, 2, 3, 4);
    kroRGBA_ub b(5, 6, 7, 8);
    // Assigning between owners must fill the array b already has. Another address afterwards would
    // mean that it was replaced or is shared with a.
    GLubyte* const pBArray = b.d_pArray;
    EXPECT_EQ(&(b = a), &b);
    expectPointersInto(b, pBArray);
    expectComponents(b, 1, 2, 3, 4);
    a.setAll(9, 9, 9, 9);
    expectComponents(b, 1, 2, 3, 4);

    // An assignment that released its own array before copying would read freed bytes here.
    kroRGBA_ub& self = b;
    b = self;
    expectComponents(b, 1, 2, 3, 4);
}

TEST(kroRGBA_ub, ParsesIntegersModulo256) {
    struct Case {
        const char* text;
        int red, green, blue, alpha;
    };
    // Only the low byte is kept: 300 - 256 = 44, -1 becomes 255 and 256 becomes 0. Reading stops
    // at the first character that cannot belong to an integer, so 7.9 gives 7. The largest long
    // ends in a byte of 255 and the smallest in 0, which explains the last case.
    const Case cases[] = {
        {"255,0,128,255", 255, 0, 128, 255},
        {"300,-1,256,0", 44, 255, 0, 0},
        // Blanks before a number are skipped and blanks after it end it.
        {"10, 20 ,30,40", 10, 20, 30, 40},
        {"1,2,3,4,5", 1, 2, 3, 4},
        {"7.9,x,,12abc", 7, 0, 0, 12},
        // Beyond the integer range, where atoi has undefined behaviour: the nearest long.
        {"99999999999999999999999,-99999999999999999999999,0,0", 255, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        expectComponents(kroRGBA_ub(c.text), c.red, c.green, c.blue, c.alpha);
        expectComponents(kroRGBA_ub(std::string(c.text)), c.red, c.green, c.blue, c.alpha);
        kroRGBA_ub colour(0, 0, 0, 0);
        EXPECT_EQ(&colour.set(std::string(c.text)), &colour);
        expectComponents(colour, c.red, c.green, c.blue, c.alpha);
    }
}

TEST(kroRGBA_ub, WritesDecimalBytes) {
    EXPECT_EQ(kroRGBA_ub(255, 0, 128, 255).asString(), "255,0,128,255");
    EXPECT_EQ(kroRGBA_ub("300,-1,256,7").asString(), "44,255,0,7");
    GLubyte bytes[4] = {0, 1, 2, 3};
    EXPECT_EQ(kroRGBA_ub(bytes, false).asString(), "0,1,2,3");
}

TEST(kroRGBADeathTest, NullArraysStopAtTheAssertion) {
    // The pointer types choose the array constructors; a bare nullptr would fit more than one
    // constructor.
    const GLfloat* pFloats = nullptr;
    GLubyte* pBytes = nullptr;
    EXPECT_DEATH(kroRGBA_f colour(pFloats),
                 "\"pArray != 0\".*kroRGBA\\.cpp.*kroRGBA_f::kroRGBA_f\\(");
    EXPECT_DEATH(kroRGBA_ub colour(pBytes), "\"pArray != 0\".*kroRGBA_ub::kroRGBA_ub\\(");
    EXPECT_DEATH(kroRGBA_ub colour(pBytes, false), "\"pArray != 0\"");
}

TEST(kroRGBADeathTest, MissingCommasNameTheFirstMissingOne) {
    struct Case {
        const char* text;
        const char* message;
    };
    // The commas are looked for from left to right, so "1,2 3 4" passes the first check and stops
    // at the second.
    const Case cases[] = {
        {"", "\"pCommaPos1 != 0\""},
        {"1 2 3 4", "\"pCommaPos1 != 0\""},
        {"1,2 3 4", "\"pCommaPos2 != 0\""},
        {"1,2,3", "\"pCommaPos3 != 0\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DEATH(kroRGBA_f colour(c.text), c.message);
        EXPECT_DEATH(kroRGBA_ub colour(c.text), c.message);
    }
    const char* pText = nullptr;
    EXPECT_DEATH(kroRGBA_f colour(pText), "\"pText != 0\"");
}

TEST(kroRGBADeathTest, OwnersAndViewsDoNotMix) {
    GLubyte bytes[4] = {1, 2, 3, 4};
    const char* const kMessage = "\"d_ownArray == copyFrom.d_ownArray\"";
    // Copy construction accepts views only. A second owner is made by constructing one and then
    // assigning to it.
    EXPECT_DEATH(
        {
            kroRGBA_ub owner(1, 2, 3, 4);
            kroRGBA_ub copy(owner);
        },
        kMessage);
    // Both directions must stop: an owner holding a view's pointer would free bytes it never
    // allocated, and a view of an owner's array would dangle once that owner is gone.
    EXPECT_DEATH(
        {
            kroRGBA_ub owner(1, 2, 3, 4);
            kroRGBA_ub view(bytes, false);
            owner = view;
        },
        kMessage);
    EXPECT_DEATH(
        {
            kroRGBA_ub owner(1, 2, 3, 4);
            kroRGBA_ub view(bytes, false);
            view = owner;
        },
        kMessage);
}
