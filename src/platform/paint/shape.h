// shape.h: the outlines the painter fills and strokes, each a signed distance in pixels (negative
// inside), which gives anti-aliased edges, strokes, soft shadows and clips from one function.
// Coordinates are the painter's: x right, y DOWN, pixel centres at +0.5.
#pragma once
#include <vector>

#include "platform/core/math.h"

namespace Art {

struct DrawRect {
    float x = 0, y = 0, width = 0, height = 0;
    Vector2 centre() const { return {x + width * 0.5f, y + height * 0.5f}; }
    DrawRect inset(float d) const { return {x + d, y + d, width - 2 * d, height - 2 * d}; }
};

struct Bounds {
    float minX, minY, maxX, maxY;   // infinite for a half plane
};

class Shape {
public:
    static Shape rect(DrawRect r) { return roundedRect(r, 0); }
    static Shape roundedRect(DrawRect r, float radius);            // radius clamped to half the short side
    static Shape circle(Vector2 centre, float radius);
    static Shape polygon(std::vector<Vector2> points);              // any simple polygon, either winding
    static Shape capsule(Vector2 a, Vector2 b, float radius);       // a thick line with round ends
    // A thick circular arc with round ends; angles in degrees, clockwise on screen from +x.
    static Shape arc(Vector2 centre, float radius, float fromDegrees, float sweepDegrees, float halfWidth);
    // Everything on the side of the line through `point` that `normal` points away from.
    static Shape halfPlane(Vector2 point, Vector2 normal);
    // Endless parallel bands running at `degrees`, `period` pixels apart, each `width` wide, one of
    // them centred on `origin`.
    static Shape stripes(Vector2 origin, float degrees, float period, float width);
    // `count` rays from `centre`, evenly spread, the first along `startDegrees`, each widening at
    // `halfWidthDegrees` either side: a sunburst.
    static Shape rays(Vector2 centre, int count, float halfWidthDegrees, float startDegrees);

    float distance(Vector2 p) const;
    Bounds bounds() const;
    Shape translated(Vector2 by) const;

private:
    enum class Kind { RoundedRect, Circle, Polygon, Capsule, Arc, HalfPlane, Stripes, Rays };
    Kind kind_ = Kind::Circle;
    Vector2 a_{0, 0};        // rect centre, circle/arc centre, capsule start, half-plane point
    Vector2 b_{0, 0};        // rect half size, capsule end, half-plane unit normal, arc end-angle unit vectors
    float radius_ = 0;       // corner, circle, capsule or arc radius
    float width_ = 0;        // arc half width
    float from_ = 0, sweep_ = 0;   // arc, radians; stripes: period in from_; rays: start and spacing
    int count_ = 0;                // rays
    std::vector<Vector2> points_;
    // A polygon's edges, from points_[i] to the next: start, direction and 1 / length² kept ready,
    // since every pixel of a fill measures its distance to all of them.
    struct Edge { Vector2 from, along; float inverseLength2; };
    std::vector<Edge> edges_;
    void prepareEdges();
};

// Helpers that build polygons.
std::vector<Vector2> rotatedRectPoints(Vector2 centre, float width, float height, float degrees);
std::vector<Vector2> regularPolygonPoints(Vector2 centre, float radius, int sides, float degrees);
// A star: `points` tips at `outer`, valleys at `inner`, the first tip at `degrees`.
std::vector<Vector2> starPoints(Vector2 centre, float outer, float inner, int points, float degrees);

}  // namespace Art
