// Paint: gradients mixed premultiplied.
#include <gtest/gtest.h>

#include "platform/paint/painter.h"

namespace {

using namespace Art;

constexpr Color32 kRed{255, 0, 0, 255};

TEST(Paint, GradientsIntoTransparencyKeepTheirHue) {
    Painter p(101, 1);
    p.fillAll(Paint::linear({0, 0}, {101, 0}, {{0, kRed}, {1, Color32{255, 0, 0, 0}}}));
    const Picture picture = p.toPicture();
    const Color32 mid = picture.pixel(50, 0);
    EXPECT_NEAR(mid.a, 128, 4);
    EXPECT_GE(mid.r, 250);   // still red, not darkened towards black
    EXPECT_EQ(mid.g, 0);
}

}  // namespace
