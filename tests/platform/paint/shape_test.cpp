// Shapes as signed distances in pixels, and the bounds the painter visits.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/paint/shape.h"

namespace {

using namespace Art;

// One row of the table: the signed distance expected from point to shape, negative inside and
// positive outside; what names the row when it fails.
struct DistanceCase {
    const char* what;
    Shape shape;
    Vector2 point;
    float distance;
};

TEST(Shape, DistancesAreSignedAndInPixels) {
    // The vertex (20, 10) cuts up between the two arms, so (20, 30) is outside although the
    // corners surround it. Its distance to the edge from (20, 10) to (0, 40) is 400 / sqrt(20 x 20
    // + 30 x 30), about 11.09.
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
    // The tolerance of 0.02 pixels leaves room for float rounding in the roots and sines.
    for (const DistanceCase& c : cases) EXPECT_NEAR(c.shape.distance(c.point), c.distance, 0.02f) << c.what;
}

TEST(Shape, ArcBoundsHoldOnlyTheSweptPart) {
    // The last argument is half the stroke's width, added on every side. The swept quarter runs
    // from (150, 100) to (100, 150), so both axes span 100 - 5 = 95 to 150 + 5 = 155; a full ring
    // would start at 45.
    const Bounds b = Shape::arc({100, 100}, 50, 0, 90, 5).bounds();   // from +x round to +y (screen down)
    EXPECT_NEAR(b.minX, 95, 0.01f);
    EXPECT_NEAR(b.maxX, 155, 0.01f);
    EXPECT_NEAR(b.minY, 95, 0.01f);
    EXPECT_NEAR(b.maxY, 155, 0.01f);
}

}  // namespace
