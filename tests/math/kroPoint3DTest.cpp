/*
 * Pins down the four-float point type: its storage, copying, arithmetic, and the vector operations
 * built on it. Storage comes first because the named components must share memory with the array
 * handed to OpenGL, and that link has to survive copies, assignments and container growth. Results
 * that small whole numbers make exact are compared with zero tolerance, while normalised ones get
 * the shared float tolerance. Degenerate input is covered too: zero vectors, collinear points and
 * a null array.
 */
#include "math/kroPoint3D.h"

#include "tests/support/kroTestMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <vector>

namespace {
// Each alias names its own value's storage, not some other value's.
void expectAliasesOwnArray(const kroPoint3D& p) {
    // Addresses are compared, not values: right after a copy, an alias into the source's array
    // would still read the correct number.
    EXPECT_EQ(&p.d_x, &p.d_array[0]);
    EXPECT_EQ(&p.d_y, &p.d_array[1]);
    EXPECT_EQ(&p.d_z, &p.d_array[2]);
    EXPECT_EQ(&p.d_w, &p.d_array[3]);
}
} // namespace

TEST(kroPoint3D, ConstructsFromComponentsAndFromArray) {
    const kroPoint3D p(1.0f, 2.0f, 3.0f, 4.0f);
    EXPECT_EQ(p.x(), 1.0f);
    EXPECT_EQ(p.y(), 2.0f);
    EXPECT_EQ(p.z(), 3.0f);
    EXPECT_EQ(p.d_w, 4.0f);

    const GLfloat array[4] = {9.0f, 8.0f, 7.0f, 6.0f};
    const kroPoint3D fromArray(array);
    EXPECT_VEC_NEAR(fromArray, kroPoint3D(9.0f, 8.0f, 7.0f, 6.0f), 0.0f);
    EXPECT_NE(fromArray.getArray(), array) << "the array is copied, not referred to";

    // A default point is the origin with w = 1, not four zeros.
    EXPECT_VEC_NEAR(kroPoint3D(), kroPoint3D(0.0f, 0.0f, 0.0f, 1.0f), 0.0f);
}

TEST(kroPoint3D, SetAndAccessorsGoThroughTheSameFloats) {
    kroPoint3D p;
    kroPoint3D& result = p.set(1.0f, 2.0f, 3.0f, 4.0f);
    EXPECT_EQ(&result, &p);
    p.x(5.0f);
    p.y(6.0f);
    p.z(7.0f);
    EXPECT_EQ(p.getArray()[0], 5.0f);
    EXPECT_EQ(p.getArray()[1], 6.0f);
    EXPECT_EQ(p.getArray()[2], 7.0f);
    // The x, y and z setters must leave w as set() stored it.
    EXPECT_EQ(p.getArray()[3], 4.0f);
    expectAliasesOwnArray(p);
}

// OpenGL reads a value through its address and an array of values with the stride of one value.
TEST(kroPoint3D, LaysOutAsAnOpenGLVectorAndClientArray) {
    const kroPoint3D points[3] = {kroPoint3D(1, 2, 3, 1), kroPoint3D(4, 5, 6, 1),
                                  kroPoint3D(7, 8, 9, 1)};
    // The array has to start at offset 0, so that the address of a point is also the address of
    // its first float.
    EXPECT_EQ(static_cast<const void*>(&points[0]), static_cast<const void*>(points[0].getArray()));
    EXPECT_EQ(static_cast<const void*>(&points[0].d_array), static_cast<const void*>(&points[0]));

    const GLubyte* pBase = reinterpret_cast<const GLubyte*>(points[0].getArray());
    // Steps by sizeof(kroPoint3D) in bytes, as a vertex array stride does. For i = 1 the floats
    // must read 4, 5, 6.
    for (int i = 0; i < 3; ++i) {
        const GLfloat* pVertex = reinterpret_cast<const GLfloat*>(
            pBase + static_cast<std::size_t>(i) * sizeof(kroPoint3D));
        EXPECT_EQ(pVertex[0], 3.0f * i + 1.0f);
        EXPECT_EQ(pVertex[1], 3.0f * i + 2.0f);
        EXPECT_EQ(pVertex[2], 3.0f * i + 3.0f);
    }
}

TEST(kroPoint3D, CopiesAreIndependentOfTheirSource) {
    kroPoint3D source(1.0f, 2.0f, 3.0f, 1.0f);
    kroPoint3D copy(source);
    expectAliasesOwnArray(copy);
    // Writes go in both directions, first to the copy and then to the source, since shared storage
    // could show up either way.
    copy.x(10.0f);
    EXPECT_EQ(source.x(), 1.0f);
    source.y(20.0f);
    EXPECT_EQ(copy.y(), 2.0f);

    kroPoint3D assigned(0.0f, 0.0f, 0.0f, 1.0f);
    // Assignment must copy the four values without rebinding the target's aliases to the source's
    // array.
    kroPoint3D& result = (assigned = source);
    EXPECT_EQ(&result, &assigned);
    expectAliasesOwnArray(assigned);
    EXPECT_VEC_NEAR(assigned, kroPoint3D(1.0f, 20.0f, 3.0f, 1.0f), 0.0f);
    assigned.z(30.0f);
    EXPECT_EQ(source.z(), 3.0f);
    source.x(40.0f);
    EXPECT_EQ(assigned.x(), 1.0f);

    // Self-assignment must keep the values, including the z of 30 written above. Going through a
    // reference avoids the compiler's warning about a plain self-assignment.
    kroPoint3D& self = assigned;
    assigned = self;
    EXPECT_VEC_NEAR(assigned, kroPoint3D(1.0f, 20.0f, 30.0f, 1.0f), 0.0f);
}

// A growing container copies its values into new storage; every moved value must still alias
// itself, or the old storage would be read after it is freed.
TEST(kroPoint3D, ValuesKeepTheirAliasesWhenAContainerGrows) {
    // No capacity is reserved, so the 40 insertions force several reallocations, with the elements
    // moved to new storage.
    std::vector<kroPoint3D> points;
    for (int i = 0; i < 40; ++i)
        points.push_back(kroPoint3D(static_cast<GLfloat>(i), 0.0f, 0.0f, 1.0f));
    for (int i = 0; i < 40; ++i) {
        expectAliasesOwnArray(points[static_cast<std::size_t>(i)]);
        EXPECT_EQ(points[static_cast<std::size_t>(i)].x(), static_cast<GLfloat>(i));
    }
}

TEST(kroPoint3D, ArithmeticActsOnAllFourComponents) {
    const kroPoint3D a(1.0f, 2.0f, 3.0f, 1.0f);
    const kroPoint3D b(4.0f, 5.0f, 6.0f, 1.0f);
    // w takes part like the other components: two points add up to w = 2, and their difference has
    // w = 0, as a direction does.
    EXPECT_VEC_NEAR(a + b, kroPoint3D(5.0f, 7.0f, 9.0f, 2.0f), 0.0f);
    EXPECT_VEC_NEAR(a - b, kroPoint3D(-3.0f, -3.0f, -3.0f, 0.0f), 0.0f);
    EXPECT_VEC_NEAR(a * 2.5f, kroPoint3D(2.5f, 5.0f, 7.5f, 2.5f), 0.0f);
    EXPECT_VEC_NEAR(a, kroPoint3D(1.0f, 2.0f, 3.0f, 1.0f), 0.0f) << "operands are unchanged";

    kroPoint3D p = a;
    // Compound operators must return the object itself so that calls can be chained. p carries its
    // value from step to step: a + b, then back to b, then half of b.
    EXPECT_EQ(&(p += b), &p);
    EXPECT_VEC_NEAR(p, kroPoint3D(5.0f, 7.0f, 9.0f, 2.0f), 0.0f);
    EXPECT_EQ(&(p -= a), &p);
    EXPECT_VEC_NEAR(p, kroPoint3D(4.0f, 5.0f, 6.0f, 1.0f), 0.0f);
    EXPECT_EQ(&(p *= 0.5f), &p);
    EXPECT_VEC_NEAR(p, kroPoint3D(2.0f, 2.5f, 3.0f, 0.5f), 0.0f);
}

TEST(kroPoint3D, CompoundOperatorsMayTakeTheValueItself) {
    kroPoint3D p(1.0f, 2.0f, 3.0f, 1.0f);
    // Through a reference, as aliasing reaches an operator in real code (and a compiler warns
    // about the plain p += p).
    const kroPoint3D& same = p;
    // The operand changes along with p, so the sum doubles every component and the difference then
    // leaves zero in all four, w included.
    p += same;
    EXPECT_VEC_NEAR(p, kroPoint3D(2.0f, 4.0f, 6.0f, 2.0f), 0.0f);
    p -= same;
    EXPECT_VEC_NEAR(p, kroPoint3D(0.0f, 0.0f, 0.0f, 0.0f), 0.0f);
}

TEST(kroPoint3D, LengthIgnoresW) {
    const kroPoint3D p(3.0f, 4.0f, 12.0f, 9.0f);
    // 9 + 16 + 144 = 169, whose root is 13. Counting w would add 81 and spoil the exact result.
    EXPECT_EQ(kroPoint3D::length(p), 13.0);
    EXPECT_EQ(p.length(), 13.0);
}

// Squares of large floats overflow in single precision; the length is taken in double.
TEST(kroPoint3D, LengthDoesNotOverflowForLargeComponents) {
    const kroPoint3D p(3e30f, 4e30f, 0.0f, 1.0f);
    // 3e30 squared is 9e60, far above the float limit of about 3.4e38. Dividing by the expected
    // 5e30 turns the tolerance into a relative one.
    EXPECT_NEAR(p.length() / 5e30, 1.0, 1e-7);
}

TEST(kroPoint3D, NormalizeScalesXYZAndKeepsW) {
    struct Case {
        kroPoint3D input;
        kroPoint3D expected;
    };
    // The 1e-30 case guards the small end: its squares, 1e-60, would become zero in single
    // precision and the vector would be mistaken for the zero vector.
    const Case cases[] = {
        {kroPoint3D(3.0f, 0.0f, 4.0f, 5.0f), kroPoint3D(0.6f, 0.0f, 0.8f, 5.0f)},
        {kroPoint3D(0.0f, -2.0f, 0.0f, 1.0f), kroPoint3D(0.0f, -1.0f, 0.0f, 1.0f)},
        {kroPoint3D(1e-30f, 1e-30f, 1e-30f, 1.0f),
         kroPoint3D(0.57735027f, 0.57735027f, 0.57735027f, 1.0f)},
        // No division by zero: the zero vector becomes the z axis.
        {kroPoint3D(0.0f, 0.0f, 0.0f, 5.0f), kroPoint3D(0.0f, 0.0f, 1.0f, 5.0f)},
    };
    for (const Case& c : cases) {
        // normalize works in place, so each form gets its own copy of the input.
        kroPoint3D p = c.input;
        kroPoint3D::normalize(p);
        EXPECT_VEC_NEAR(p, c.expected, kFloatTolerance);
        kroPoint3D q = c.input;
        q.normalize();
        EXPECT_VEC_NEAR(q, p, 0.0f) << "member and class-level forms agree";
    }
}

// Each component is divided by the double-precision length and only then rounded to a float.
TEST(kroPoint3D, NormalizeDividesInDoublePrecision) {
    kroPoint3D p(1.0f, 1.0f, 1.0f, 1.0f);
    p.normalize();
    // Rounds once, at the very end, as the method must. Rounding the length to a float first could
    // change the last bit, and the exact comparisons below would catch that.
    const float expected = static_cast<float>(1.0 / std::sqrt(3.0));
    EXPECT_EQ(p.x(), expected);
    EXPECT_EQ(p.y(), expected);
    EXPECT_EQ(p.z(), expected);
}

TEST(kroPoint3D, CrossProductIsRightHandedAndSetsWToOne) {
    struct Case {
        kroPoint3D a;
        kroPoint3D b;
        kroPoint3D expected;
    };
    // First case by hand: (2*6 - 3*5, 3*4 - 1*6, 1*5 - 2*4) = (-3, 6, -3). Parallel vectors give
    // zero in x, y and z but still w = 1.
    const Case cases[] = {
        {kroPoint3D(1, 2, 3, 1), kroPoint3D(4, 5, 6, 1), kroPoint3D(-3, 6, -3, 1)},
        {kroPoint3D(1, 0, 0, 7), kroPoint3D(0, 1, 0, 7), kroPoint3D(0, 0, 1, 1)},
        {kroPoint3D(0, 1, 0, 0), kroPoint3D(1, 0, 0, 0), kroPoint3D(0, 0, -1, 1)},
        {kroPoint3D(0, 2, 0, 1), kroPoint3D(0, 0, 3, 1), kroPoint3D(6, 0, 0, 1)},
        {kroPoint3D(2, 4, 6, 1), kroPoint3D(1, 2, 3, 1), kroPoint3D(0, 0, 0, 1)},
    };
    for (const Case& c : cases) {
        EXPECT_VEC_NEAR(kroPoint3D::crossProduct(c.a, c.b), c.expected, 0.0f);
        EXPECT_VEC_NEAR(c.a.crossProduct(c.b), c.expected, 0.0f);
    }
}

TEST(kroPoint3D, PlaneNormalFacesTheCounterClockwiseSide) {
    struct Case {
        kroPoint3D p0;
        kroPoint3D p1;
        kroPoint3D p2;
        kroPoint3D expected;
    };
    // The normal follows (p1 - p0) x (p2 - p0), so swapping p1 and p2 flips it. In the third case
    // the edges (2, 0, 0) and (0, 0, 4) give (0, -8, 0), which normalises to (0, -1, 0).
    const Case cases[] = {
        {kroPoint3D(0, 0, 0, 1), kroPoint3D(1, 0, 0, 1), kroPoint3D(0, 1, 0, 1),
         kroPoint3D(0, 0, 1, 1)},
        {kroPoint3D(0, 0, 0, 1), kroPoint3D(0, 1, 0, 1), kroPoint3D(1, 0, 0, 1),
         kroPoint3D(0, 0, -1, 1)},
        {kroPoint3D(1, 1, 1, 1), kroPoint3D(3, 1, 1, 1), kroPoint3D(1, 1, 5, 1),
         kroPoint3D(0, -1, 0, 1)},
        // The points' w takes no part, and the result is a point with w = 1.
        {kroPoint3D(0, 0, 0, 3), kroPoint3D(0, 2, 0, 0), kroPoint3D(0, 0, 2, 5),
         kroPoint3D(1, 0, 0, 1)},
        // Collinear and coincident points have no plane: the z axis stands in.
        {kroPoint3D(0, 0, 0, 1), kroPoint3D(1, 1, 1, 1), kroPoint3D(2, 2, 2, 1),
         kroPoint3D(0, 0, 1, 1)},
        {kroPoint3D(4, 4, 4, 1), kroPoint3D(4, 4, 4, 1), kroPoint3D(4, 4, 4, 1),
         kroPoint3D(0, 0, 1, 1)},
    };
    for (const Case& c : cases)
        EXPECT_VEC_NEAR(kroPoint3D::normalFrom3PointPlane(c.p0, c.p1, c.p2), c.expected,
                        kFloatTolerance);
}

TEST(kroPoint3DDeathTest, NullArrayStopsAtTheAssertion) {
    const GLfloat* pArray = nullptr;
    // The quoted pArray in the pattern is the text of the condition asserted in the constructor,
    // not the name of this local variable.
    EXPECT_DEATH(kroPoint3D p(pArray), "\"pArray\".*kroPoint3D\\.cpp.*kroPoint3D::kroPoint3D\\(");
}
