// The painter: anti-aliased coverage, premultiplied mixing, clips, erasing, the turn of the rows into a
// Picture, edge colour for filtering, pictures drawn into pictures, and text placed on its anchor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/paint/painter.h"

namespace {

using namespace Art;

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};

// A pixel in the painter's top-down coordinates, read from the bottom-first picture.
Color32 topDown(const Picture& p, int x, int y) { return p.pixel(x, p.height() - 1 - y); }

TEST(Painter, PictureRowsTurnOverSoTheTopOfTheDrawingIsTheTopOfThePicture) {
    Painter p(4, 6);
    p.fill(Shape::rect({0, 0, 4, 1}), kRed);   // the top row, as drawn
    const Picture picture = p.toPicture();
    ASSERT_EQ(picture.width(), 4);
    ASSERT_EQ(picture.height(), 6);
    EXPECT_EQ(picture.pixel(2, 5), kRed);      // a Picture's last row is its top
    EXPECT_EQ(picture.pixel(2, 0).a, 0);
}

TEST(Painter, EdgesAreAntiAliasedAndInsidesSolid) {
    Painter p(64, 64);
    p.fill(Shape::circle({32, 32}, 20), kBlue);
    const Picture picture = p.toPicture();
    EXPECT_EQ(topDown(picture, 32, 32), kBlue);
    EXPECT_EQ(topDown(picture, 2, 2).a, 0);
    // Some pixel on the rim is partly covered: neither empty nor full.
    int partial = 0;
    for (int x = 0; x < 64; ++x) {
        const int a = topDown(picture, x, 32).a;
        if (a > 0 && a < 255) ++partial;
    }
    EXPECT_GE(partial, 2);   // one on each side
}

TEST(Painter, LargeShapesCoverTheSamePixelsAsTheirDistancesSay) {
    // The tile shortcut must agree with the shape at every pixel, also with a clip that cuts across.
    Painter p(300, 200);
    p.clip(Shape::circle({150, 100}, 90));
    p.fill(Shape::roundedRect({20, 20, 260, 160}, 40), kRed);
    p.stroke(Shape::circle({150, 100}, 60), 6, kBlue);
    const Picture picture = p.toPicture();
    for (int y = 0; y < 200; y += 3)
        for (int x = 0; x < 300; x += 3) {
            const Vector2 c{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
            const float clip = Shape::circle({150, 100}, 90).distance(c);
            const float ring = std::abs(Shape::circle({150, 100}, 60).distance(c)) - 3;
            const float body = Shape::roundedRect({20, 20, 260, 160}, 40).distance(c);
            const Color32 px = topDown(picture, x, y);
            if (clip > 0.5f) {
                EXPECT_EQ(px.a, 0) << x << "," << y;
            } else if (clip < -0.5f && ring < -0.5f) {
                EXPECT_EQ(px, kBlue) << x << "," << y;
            } else if (clip < -0.5f && ring > 0.5f && body < -0.5f) {
                EXPECT_EQ(px, kRed) << x << "," << y;
            }
        }
}

TEST(Painter, ClipsHoldUntilRestoreAndEraseCutsHoles) {
    Painter p(40, 20);
    p.save();
    p.clip(Shape::rect({0, 0, 20, 20}));
    p.fillAll(kRed);
    p.restore();
    p.fill(Shape::rect({30, 0, 10, 20}), kBlue);   // after restore: no clip
    p.fill(Shape::rect({0, 0, 5, 5}), Color32{0, 0, 0, 255}, 0, Blend::Erase);
    const Picture picture = p.toPicture();
    EXPECT_EQ(topDown(picture, 10, 10), kRed);
    EXPECT_EQ(topDown(picture, 25, 10).a, 0);
    EXPECT_EQ(topDown(picture, 35, 10), kBlue);
    EXPECT_EQ(topDown(picture, 2, 2).a, 0);
}

TEST(Painter, OpacityAndAddedLightMix) {
    Painter p(3, 1);
    p.fillAll(Color32{100, 0, 0, 255});
    p.fill(Shape::rect({1, 0, 1, 1}), Color32{0, 100, 0, 255}, 0, Blend::Add);
    p.setOpacity(0.5f);
    p.fill(Shape::rect({2, 0, 1, 1}), Color32{0, 0, 255, 255});
    const Picture picture = p.toPicture();
    EXPECT_NEAR(picture.pixel(1, 0).r, 100, 1);
    EXPECT_NEAR(picture.pixel(1, 0).g, 100, 1);
    EXPECT_NEAR(picture.pixel(2, 0).r, 50, 1);
    EXPECT_NEAR(picture.pixel(2, 0).b, 128, 1);
}

TEST(Painter, ClearPixelsNextToAShapeTakeItsColourSoFilteringDoesNotDarkenEdges) {
    Painter p(10, 10);
    p.fill(Shape::rect({0, 0, 5, 10}), Color32{200, 100, 50, 255});
    const Picture picture = p.toPicture();
    const Color32 beside = topDown(picture, 6, 5);   // two pixels right of the edge
    EXPECT_EQ(beside.a, 0);
    EXPECT_EQ(beside.r, 200);
    EXPECT_EQ(beside.g, 100);
    EXPECT_EQ(topDown(picture, 9, 5), (Color32{0, 0, 0, 0}));   // farther out: left alone
}

TEST(Painter, PicturesDrawnIntoPicturesKeepTheirOrientationAndTint) {
    Painter source(2, 2);
    source.fill(Shape::rect({0, 0, 1, 1}), kRed);   // top left
    source.fill(Shape::rect({1, 1, 1, 1}), Color32{255, 255, 255, 255});   // bottom right
    const Picture small = source.toPicture();
    Painter p(8, 8);
    p.drawPicture(small, {0, 0, 8, 8}, Color32{255, 255, 0, 255});
    const Picture picture = p.toPicture();
    EXPECT_EQ(topDown(picture, 1, 1), kRed);
    EXPECT_EQ(topDown(picture, 6, 6), (Color32{255, 255, 0, 255}));   // white tinted yellow
    EXPECT_EQ(topDown(picture, 6, 1).a, 0);
}

TEST(PainterText, CapitalsAreCentredOnTheAnchorAndAlignmentMovesTheLine) {
    TextStyle style;
    style.size = 100;
    for (const TextAlign align : {TextAlign::Left, TextAlign::Centre, TextAlign::Right}) {
        style.align = align;
        Painter p(400, 200);
        p.text("HI", {200, 100}, style, Color32{255, 255, 255, 255});
        const Picture picture = p.toPicture();
        int top = 200, bottom = -1, left = 400, right = -1;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 400; ++x)
                if (topDown(picture, x, y).a > 128) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        ASSERT_GE(bottom, 0);
        EXPECT_NEAR((top + bottom + 1) * 0.5f, 100, 1.5f);
        const float expected = align == TextAlign::Left ? static_cast<float>(left)
                             : align == TextAlign::Right ? static_cast<float>(right)
                                                         : static_cast<float>(left + right) * 0.5f;
        EXPECT_NEAR(expected, 200, align == TextAlign::Centre ? 3 : 12);
    }
}

}  // namespace
