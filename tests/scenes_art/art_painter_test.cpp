// The art toolkit: signed distances of the shapes, anti-aliased coverage, premultiplied mixing,
// clips, erasing, the turn of the rows into a Picture, edge colour for filtering, text and pictures
// drawn into pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "scenes/art/painter.h"

namespace {

using namespace Art;

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};

// A pixel in the painter's top-down coordinates, read from the bottom-first picture.
Color32 topDown(const Picture& p, int x, int y) { return p.pixel(x, p.height() - 1 - y); }

// One point measured against one shape: the distance is negative inside, positive outside and
// counted to the nearest edge. The text in `what` names the case when it fails.
struct DistanceCase {
    const char* what;
    Shape shape;
    Vector2 point;
    float distance;
};

TEST(ArtShape, DistancesAreSignedAndInPixels) {
    const Shape concave = Shape::polygon({{0, 0}, {40, 0}, {40, 40}, {20, 10}, {0, 40}});   // a notch from below
    const DistanceCase cases[] = {
        {"rect centre", Shape::rect({0, 0, 20, 10}), {10, 5}, -5},
        {"rect right of it", Shape::rect({0, 0, 20, 10}), {25, 5}, 5},
        {"rounded corner, outside on the diagonal", Shape::roundedRect({0, 0, 20, 20}, 5), {-3, -3}, std::sqrt(2.0f) * 8 - 5},
        {"radius larger than half the side is clamped", Shape::roundedRect({0, 0, 10, 10}, 50), {5, 5}, -5},
        {"circle inside", Shape::circle({0, 0}, 10), {3, 4}, -5},
        {"circle outside", Shape::circle({0, 0}, 10), {0, 13}, 3},
        {"capsule beside its middle", Shape::capsule({0, 0}, {10, 0}, 2), {5, 5}, 3},
        {"capsule past its end", Shape::capsule({0, 0}, {10, 0}, 2), {13, 4}, 3},
        {"concave polygon, in the notch", concave, {20, 30}, 400 / std::sqrt(1300.0f)},   // to the notch's side
        {"concave polygon, inside an arm", concave, {5, 5}, -5},
        {"half plane, the side the normal points to", Shape::halfPlane({0, 0}, {0, 1}), {7, 4}, 4},
        {"half plane, the other side", Shape::halfPlane({0, 0}, {0, 2}), {7, -4}, -4},
        {"arc on its ring", Shape::arc({0, 0}, 10, 0, 90, 2), {0, 10}, -2},   // clockwise on screen: +x to +y
        {"arc beyond its sweep", Shape::arc({0, 0}, 10, 0, 90, 2), {0, -10}, std::hypot(10.0f, 10.0f) - 2},
        {"stripe centre", Shape::stripes({0, 0}, 0, 10, 4), {33, 0}, -2},
        {"between stripes", Shape::stripes({0, 0}, 0, 10, 4), {33, 5}, 3},
        {"on a ray", Shape::rays({0, 0}, 4, 10, 0), {50, 0}, -50 * std::sin(10 * 3.14159265f / 180)},
        {"between rays", Shape::rays({0, 0}, 4, 10, 0), {30, 30}, 42.4264f * std::sin(35 * 3.14159265f / 180)},
    };
    // Worked by hand: the rounded corner has its centre at (5, 5), so (-3, -3) is 8 * sqrt(2) - 5
    // = 6.31 away. The capsule's end at (10, 0) is 5 from (13, 4), less its radius 2 gives 3.
    // Stripes repeat every 10 and are 4 wide, so halfway between two the distance is 5 - 2 = 3.
    // The half plane with normal (0, 2) still gives -4, so the normal's length must not scale the
    // result.
    for (const DistanceCase& c : cases) EXPECT_NEAR(c.shape.distance(c.point), c.distance, 0.02f) << c.what;
}

TEST(ArtShape, ArcBoundsHoldOnlyTheSweptPart) {
    // The last argument is half the thickness: the far side is 100 + 50 + 5 = 155 and the near
    // side 100 - 5 = 95, where the arc's ends stick out. Bounds of the full ring would begin at
    // 45.
    const Bounds b = Shape::arc({100, 100}, 50, 0, 90, 5).bounds();   // from +x round to +y (screen down)
    EXPECT_NEAR(b.minX, 95, 0.01f);
    EXPECT_NEAR(b.maxX, 155, 0.01f);
    EXPECT_NEAR(b.minY, 95, 0.01f);
    EXPECT_NEAR(b.maxY, 155, 0.01f);
}

TEST(ArtPainter, PictureRowsTurnOverSoTheTopOfTheDrawingIsTheTopOfThePicture) {
    Painter p(4, 6);
    p.fill(Shape::rect({0, 0, 4, 1}), kRed);   // the top row, as drawn
    const Picture picture = p.toPicture();
    ASSERT_EQ(picture.width(), 4);
    ASSERT_EQ(picture.height(), 6);
    EXPECT_EQ(picture.pixel(2, 5), kRed);      // a Picture's last row is its top
    EXPECT_EQ(picture.pixel(2, 0).a, 0);
}

TEST(ArtPainter, EdgesAreAntiAliasedAndInsidesSolid) {
    Painter p(64, 64);
    p.fill(Shape::circle({32, 32}, 20), kBlue);
    const Picture picture = p.toPicture();
    EXPECT_EQ(topDown(picture, 32, 32), kBlue);
    EXPECT_EQ(topDown(picture, 2, 2).a, 0);
    // Some pixel on the rim is partly covered: neither empty nor full.
    int partial = 0;
    // The rim meets this row near x = 12 and x = 52, so the scan passes one edge on the way in and
    // one on the way out.
    for (int x = 0; x < 64; ++x) {
        const int a = topDown(picture, x, 32).a;
        if (a > 0 && a < 255) ++partial;
    }
    EXPECT_GE(partial, 2);   // one on each side
}

TEST(ArtPainter, LargeShapesCoverTheSamePixelsAsTheirDistancesSay) {
    // The tile shortcut must agree with the shape at every pixel, also with a clip that cuts across.
    Painter p(300, 200);
    // The clip has to be set before the drawing, as it limits only what is drawn after it.
    p.clip(Shape::circle({150, 100}, 90));
    p.fill(Shape::roundedRect({20, 20, 260, 160}, 40), kRed);
    p.stroke(Shape::circle({150, 100}, 60), 6, kBlue);
    const Picture picture = p.toPicture();
    for (int y = 0; y < 200; y += 3)
        for (int x = 0; x < 300; x += 3) {
            // Coverage is judged at the pixel's centre, hence the half pixel added to both
            // coordinates.
            const Vector2 c{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
            const float clip = Shape::circle({150, 100}, 90).distance(c);
            // A stroke 6 wide reaches 3 to each side of the outline. Pixel (150, 39) has its
            // centre about 60.5 from the middle, so the ring's distance is 0.5 - 3 = -2.5, well
            // inside the blue.
            const float ring = std::abs(Shape::circle({150, 100}, 60).distance(c)) - 3;
            const float body = Shape::roundedRect({20, 20, 260, 160}, 40).distance(c);
            const Color32 px = topDown(picture, x, y);
            // Pixels within half a pixel of an edge are blended, so they match none of these
            // branches and are left unchecked. The ring is tested before the body because it was
            // drawn later and covers it.
            if (clip > 0.5f) {
                EXPECT_EQ(px.a, 0) << x << "," << y;
            } else if (clip < -0.5f && ring < -0.5f) {
                EXPECT_EQ(px, kBlue) << x << "," << y;
            } else if (clip < -0.5f && ring > 0.5f && body < -0.5f) {
                EXPECT_EQ(px, kRed) << x << "," << y;
            }
        }
}

TEST(ArtPainter, GradientsIntoTransparencyKeepTheirHue) {
    Painter p(101, 1);
    // The gradient runs over 101 pixels so that pixel 50, with its centre at 50.5, lies exactly
    // halfway: alpha 255 / 2, about 128. The picture stores colour not multiplied by alpha, so red
    // has to stay near 255 there.
    p.fillAll(Paint::linear({0, 0}, {101, 0}, {{0, kRed}, {1, Color32{255, 0, 0, 0}}}));
    const Picture picture = p.toPicture();
    const Color32 mid = picture.pixel(50, 0);
    EXPECT_NEAR(mid.a, 128, 4);
    EXPECT_GE(mid.r, 250);   // still red, not darkened towards black
    EXPECT_EQ(mid.g, 0);
}

TEST(ArtPainter, ClipsHoldUntilRestoreAndEraseCutsHoles) {
    Painter p(40, 20);
    p.save();
    p.clip(Shape::rect({0, 0, 20, 20}));
    p.fillAll(kRed);
    p.restore();
    p.fill(Shape::rect({30, 0, 10, 20}), kBlue);   // after restore: no clip
    // Erasing takes away what is there by the shape's coverage and the colour's alpha; the black
    // itself must not show up in the picture.
    p.fill(Shape::rect({0, 0, 5, 5}), Color32{0, 0, 0, 255}, 0, Blend::Erase);
    const Picture picture = p.toPicture();
    EXPECT_EQ(topDown(picture, 10, 10), kRed);
    // This pixel lies between the clip's edge at 20 and the blue from 30 on. It stays empty only
    // if the clip held back the red fill.
    EXPECT_EQ(topDown(picture, 25, 10).a, 0);
    EXPECT_EQ(topDown(picture, 35, 10), kBlue);
    EXPECT_EQ(topDown(picture, 2, 2).a, 0);
}

TEST(ArtPainter, OpacityAndAddedLightMix) {
    Painter p(3, 1);
    p.fillAll(Color32{100, 0, 0, 255});
    p.fill(Shape::rect({1, 0, 1, 1}), Color32{0, 100, 0, 255}, 0, Blend::Add);
    // The opacity counts for the drawing that follows, not for the two fills before it. Half of
    // blue over red 100 gives red 50 and blue 127.5, rounded to 128.
    p.setOpacity(0.5f);
    p.fill(Shape::rect({2, 0, 1, 1}), Color32{0, 0, 255, 255});
    const Picture picture = p.toPicture();
    EXPECT_NEAR(picture.pixel(1, 0).r, 100, 1);
    EXPECT_NEAR(picture.pixel(1, 0).g, 100, 1);
    EXPECT_NEAR(picture.pixel(2, 0).r, 50, 1);
    EXPECT_NEAR(picture.pixel(2, 0).b, 128, 1);
}

TEST(ArtPainter, ClearPixelsNextToAShapeTakeItsColourSoFilteringDoesNotDarkenEdges) {
    Painter p(10, 10);
    p.fill(Shape::rect({0, 0, 5, 10}), Color32{200, 100, 50, 255});
    const Picture picture = p.toPicture();
    // A filter that samples across the edge mixes in the colour of clear pixels too. With black
    // there the edge would darken, so the shape's colour is carried a little way out while alpha
    // stays 0.
    const Color32 beside = topDown(picture, 6, 5);   // two pixels right of the edge
    EXPECT_EQ(beside.a, 0);
    EXPECT_EQ(beside.r, 200);
    EXPECT_EQ(beside.g, 100);
    EXPECT_EQ(topDown(picture, 9, 5), (Color32{0, 0, 0, 0}));   // farther out: left alone
}

TEST(ArtPainter, PicturesDrawnIntoPicturesKeepTheirOrientationAndTint) {
    Painter source(2, 2);
    source.fill(Shape::rect({0, 0, 1, 1}), kRed);   // top left
    source.fill(Shape::rect({1, 1, 1, 1}), Color32{255, 255, 255, 255});   // bottom right
    const Picture small = source.toPicture();
    Painter p(8, 8);
    // Each source pixel becomes a block of 4 by 4. The tint multiplies channel by channel, so red
    // keeps its value and white loses its blue. The checks read well inside the blocks, away from
    // the seams in the middle.
    p.drawPicture(small, {0, 0, 8, 8}, Color32{255, 255, 0, 255});
    const Picture picture = p.toPicture();
    EXPECT_EQ(topDown(picture, 1, 1), kRed);
    EXPECT_EQ(topDown(picture, 6, 6), (Color32{255, 255, 0, 255}));   // white tinted yellow
    // The empty top right corner would hold red or white if the picture were mirrored along one
    // axis.
    EXPECT_EQ(topDown(picture, 6, 1).a, 0);
}

TEST(ArtText, TheFontsLoadAndMeasure) {
    ASSERT_TRUE(Typeface::bold().valid()) << Typeface::bold().problem();
    ASSERT_TRUE(Typeface::regular().valid()) << Typeface::regular().problem();
    const Typeface& face = Typeface::bold();
    EXPECT_GT(face.width("CLEAVE", 48), face.width("CLEAV", 48));
    // Width grows in step with the size; the pixel of tolerance leaves room for rounding.
    EXPECT_NEAR(face.width("AB", 96), 2 * face.width("AB", 48), 1.0f);
    EXPECT_GT(face.width("AB", 48, 10), face.width("AB", 48) + 9.9f);   // tracking between the two
    EXPECT_NEAR(face.capHeight(100), 72.9f, 1.5f);                     // DejaVu's capitals
    // The limit is one pixel more than the first two words need, so the third has to go to a new
    // line.
    EXPECT_EQ(face.wrap("Effective Break Through", 48, face.width("Effective Break", 48) + 1),
              (std::vector<std::string>{"Effective Break", "Through"}));
    // A single word wider than the limit stays whole on its line; it is neither split nor dropped.
    EXPECT_EQ(face.wrap("Unbreakable", 48, 10), (std::vector<std::string>{"Unbreakable"}));
}

TEST(ArtText, CapitalsAreCentredOnTheAnchorAndAlignmentMovesTheLine) {
    TextStyle style;
    style.size = 100;
    for (const TextAlign align : {TextAlign::Left, TextAlign::Centre, TextAlign::Right}) {
        style.align = align;
        Painter p(400, 200);
        p.text("HI", {200, 100}, style, Color32{255, 255, 255, 255});
        const Picture picture = p.toPicture();
        // The limits start inside out, so the first inked pixel sets all four. If nothing is
        // drawn, bottom stays at -1 and the assertion after the loops stops the test.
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
        // Both rows are counted in, so the far edge is one more than bottom: ink in rows 64 to 135
        // has its middle at (64 + 135 + 1) / 2 = 100.
        EXPECT_NEAR((top + bottom + 1) * 0.5f, 100, 1.5f);
        const float expected = align == TextAlign::Left ? static_cast<float>(left)
                             : align == TextAlign::Right ? static_cast<float>(right) : (left + right) * 0.5f;
        // The side that should sit on the anchor is compared. Left and right get more room because
        // a letter's ink begins a little way in from the edge of its advance.
        EXPECT_NEAR(expected, 200, align == TextAlign::Centre ? 3 : 12);
    }
}

TEST(ArtText, MalformedUtf8DrawsAReplacementInsteadOfStopping) {
    const Typeface& face = Typeface::bold();
    // The string is joined from pieces because in one literal the B would be read as part of the
    // hex escape before it. 0xC3 announces a two-byte character, and B cannot be its second byte.
    const std::string broken = std::string("A") + static_cast<char>(0xC3) + "B";   // a lead byte without its follower
    // Wider than "AB" means the stray byte takes up room of its own and does not swallow the B.
    EXPECT_GT(face.width(broken, 40), face.width("AB", 40));
    EXPECT_FALSE(face.renderLine(broken, 40).empty());
}

TEST(ArtMask, BlurSpreadsAndExtrudeJoinsTheCopies) {
    CoverageMask dot(1, 1, {0, 0});
    dot.values[0] = 255;
    const CoverageMask soft = dot.blurred(2);
    // A blur of 2 adds 6 pixels on each side: 1 + 2 * 6 = 13. The offset moves back by the same 6,
    // so the dot stays where it was and is now found at (6, 6).
    EXPECT_EQ(soft.width, 13);
    EXPECT_EQ(soft.offset, (Vector2{-6, -6}));
    EXPECT_GT(soft.at(6, 6), soft.at(8, 6));
    EXPECT_GT(soft.at(8, 6), 0);
    const CoverageMask side = dot.extruded({0, 1}, 3);
    EXPECT_EQ(side.height, 3);
    // The copies lie at steps 1, 2 and 3 along the direction, without the original at 0. That
    // gives a height of 3 beginning at y = 1, and the full values at both ends show that no copy
    // fades.
    EXPECT_EQ(side.offset, (Vector2{0, 1}));
    EXPECT_EQ(side.at(0, 0), 255);
    EXPECT_EQ(side.at(0, 2), 255);
}

}  // namespace
