// Coverage masks: blurred and extruded copies.
#include <gtest/gtest.h>

#include "platform/paint/coverage_mask.h"

namespace {

using namespace Art;

TEST(CoverageMask, BlurSpreadsAndExtrudeJoinsTheCopies) {
    CoverageMask dot(1, 1, {0, 0});
    dot.values[0] = 255;
    // Blurring by 2 adds 6 pixels on each side: 1 + 2 x 6 = 13. The offset of -6 keeps the dot in
    // place, now at (6, 6).
    const CoverageMask soft = dot.blurred(2);
    EXPECT_EQ(soft.width, 13);
    EXPECT_EQ(soft.offset, (Vector2{-6, -6}));
    EXPECT_GT(soft.at(6, 6), soft.at(8, 6));
    EXPECT_GT(soft.at(8, 6), 0);
    // Copies sit at steps 1 to 3, without the original.
    const CoverageMask side = dot.extruded({0, 1}, 3);
    EXPECT_EQ(side.height, 3);
    EXPECT_EQ(side.offset, (Vector2{0, 1}));
    EXPECT_EQ(side.at(0, 0), 255);
    EXPECT_EQ(side.at(0, 2), 255);
}

}  // namespace
