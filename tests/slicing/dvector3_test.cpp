/*
 * Pins down the double-precision vector: exact arithmetic, NaN and infinity where nothing guards a
 * zero, conversion to and from the float vector, and the printed form. Some tests compare vectors
 * through their text, so the formatting test at the end also underpins those comparisons.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "slicing/dvector3.h"

namespace {

TEST(DVector3, LengthAndDirectionOfThreeFourZero) {
    const DVector3 v(3, 4, 0);
    EXPECT_EQ(v.sqrMagnitude(), 25);
    const DVector3 n = v.normalized();
    // Exact equality is meant: 3/5 and 4/5 round to the doubles 0.6 and 0.8, while scaling by a
    // reciprocal would give 3 * 0.2 = 0.6000000000000001.
    EXPECT_EQ(n.x, 0.6);
    EXPECT_EQ(n.y, 0.8);
    EXPECT_EQ(n.z, 0);
}

TEST(DVector3, TheZeroVectorNormalisesToNaNAndPoisonsDotProducts) {
    const DVector3 n = DVector3(0, 0, 0).normalized();
    EXPECT_TRUE(std::isnan(n.x) && std::isnan(n.y) && std::isnan(n.z));
    EXPECT_TRUE(std::isnan(DVector3::Dot(n, DVector3(1, 2, 3))));
}

TEST(DVector3, CrossFollowsTheRightHandRule) {
    struct Case { DVector3 a, b, expected; };
    const Case cases[] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
        {{2, 0, 0}, {4, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const DVector3 r = DVector3::Cross(c.a, c.b);
        // Comparing text means agreement to five decimals.
        EXPECT_EQ(r.ToString(), c.expected.ToString()) << c.a.ToString() << " x " << c.b.ToString();
    }
}

TEST(DVector3, ArithmeticIsComponentWiseAndDivisionByZeroIsUnguarded) {
    const DVector3 a(1, -2, 0.5), b(0.25, 4, -1);
    EXPECT_EQ((a + b).ToString(), "(1.25000, 2.00000, -0.50000)");
    EXPECT_EQ((a - b).ToString(), "(0.75000, -6.00000, 1.50000)");
    EXPECT_EQ((a * 2.0).ToString(), "(2.00000, -4.00000, 1.00000)");
    const DVector3 q = DVector3(1, -1, 0) / 0.0;
    EXPECT_EQ(q.x, INFINITY);
    EXPECT_EQ(q.y, -INFINITY);
    // 0/0 is NaN, which equals nothing, itself included, so it needs isnan.
    EXPECT_TRUE(std::isnan(q.z));
    // Dot sums left to right: (1e20 + 1) - 1e20 is 0 in doubles, not 1.
    EXPECT_EQ(DVector3::Dot(DVector3(1e20, 1, -1e20), DVector3(1, 1, 1)), 0.0);
}

TEST(DVector3, WideningIsExactAndNarrowingRoundsToTheNearestFloat) {
    const Vector3 f(0.1f, -3.3f, 1e-30f);
    const DVector3 wide(f);
    EXPECT_EQ(wide.x, static_cast<double>(0.1f));
    EXPECT_EQ(wide.ToVector3(), f);
    // The double 0.1 is not 0.1f widened, but 0.1f is its nearest float.
    EXPECT_EQ(DVector3(0.1, 0, 0).ToVector3().x, 0.1f);
}

TEST(DVector3, ToStringWritesFiveDecimals) {
    EXPECT_EQ(DVector3(1, -2.5, 1.0 / 3.0).ToString(), "(1.00000, -2.50000, 0.33333)");
    // A tiny negative value rounds to zero but keeps its sign in the text.
    EXPECT_EQ(DVector3(0, 123456.789, -0.000004).ToString(), "(0.00000, 123456.78900, -0.00000)");
    EXPECT_EQ(DVector3(NAN, INFINITY, -INFINITY).ToString(), "(NaN, Infinity, -Infinity)");
}

}  // namespace
