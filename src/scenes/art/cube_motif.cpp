#include "scenes/art/cube_motif.h"

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace Art {

namespace {

constexpr float kRadians = std::numbers::pi_v<float> / 180.0f;

// The outline corners and the near corner of an isometric cube: 0 top, then clockwise; 6 the centre.
std::array<Vector2, 7> cubePoints(Vector2 c, float size, float spinDegrees) {
    std::array<Vector2, 7> pts{};
    for (int i = 0; i < 6; ++i) {
        const float a = (-90.0f + 60.0f * static_cast<float>(i) + spinDegrees) * kRadians;
        pts[static_cast<std::size_t>(i)] = c + Vector2{std::cos(a), std::sin(a)} * size;
    }
    pts[6] = c;
    return pts;
}

}  // namespace

CubeColours cubeColours(Color32 base, Color32 cut) {
    return CubeColours{lighten(base, 0.28f), base, darken(base, 0.32f), cut, lighten(base, 0.65f)};
}

void drawCube(Painter& p, Vector2 c, float size, const CubeColours& k, float spinDegrees) {
    const auto pt = cubePoints(c, size, spinDegrees);
    const Shape top = Shape::polygon({pt[0], pt[1], pt[6], pt[5]});
    const Shape right = Shape::polygon({pt[6], pt[1], pt[2], pt[3]});
    const Shape left = Shape::polygon({pt[5], pt[6], pt[3], pt[4]});
    // Each face darkens a little away from the light, which comes from the top left.
    p.fill(top, Paint::linear(pt[5], pt[1], {{0, lighten(k.top, 0.12f)}, {1, k.top}}));
    p.fill(left, Paint::linear(pt[5], pt[3], {{0, k.left}, {1, darken(k.left, 0.12f)}}));
    p.fill(right, Paint::linear(pt[6], pt[2], {{0, k.right}, {1, darken(k.right, 0.15f)}}));
    const float rim = std::max(1.5f, size * 0.035f);
    p.fill(Shape::capsule(pt[5], pt[0], rim * 0.5f), withAlpha(k.edge, 0.9f));
    p.fill(Shape::capsule(pt[0], pt[1], rim * 0.5f), withAlpha(k.edge, 0.7f));
    p.fill(Shape::capsule(pt[5], pt[6], rim * 0.5f), withAlpha(k.edge, 0.55f));
    p.fill(Shape::capsule(pt[6], pt[1], rim * 0.5f), withAlpha(k.edge, 0.45f));
    p.fill(Shape::capsule(pt[6], pt[3], rim * 0.5f), withAlpha(k.edge, 0.3f));
}

void drawSlicedCube(Painter& p, Vector2 c, float size, const CubeColours& k, float cutDegrees, float gap,
                    float slide, float spinDegrees) {
    const float a = cutDegrees * kRadians;
    const Vector2 along{std::cos(a), std::sin(a)};
    const Vector2 across{-along.y, along.x};   // points to the "lower" piece on screen for small angles
    const auto pt = cubePoints(c, size, spinDegrees);
    const Shape outline = Shape::polygon({pt[0], pt[1], pt[2], pt[3], pt[4], pt[5]});

    // Lower piece first: it lies behind the upper one where they would overlap.
    p.save();
    p.translate(across * (gap * 0.5f) - along * (slide * 0.5f));
    p.save();
    p.clip(Shape::halfPlane(c, -across));
    drawCube(p, c, size, k, spinDegrees);
    p.restore();
    // The cut face: a bright band along the cut, inside the cube's outline, shading off from the edge.
    p.save();
    p.clip(outline);
    p.clip(Shape::halfPlane(c, -across));
    p.clip(Shape::halfPlane(c + across * (size * 0.16f), across));
    p.fillAll(Paint::linear(c, c + across * (size * 0.16f), {{0, lighten(k.cut, 0.3f)}, {1, k.cut}}));
    p.restore();
    p.restore();

    p.save();
    p.translate(-across * (gap * 0.5f) + along * (slide * 0.5f));
    p.clip(Shape::halfPlane(c, across));
    drawCube(p, c, size, k, spinDegrees);
    p.restore();
}

void drawSliced(Painter& p, Vector2 at, float degrees, float gap, float slide, const std::function<void()>& draw) {
    const float a = degrees * kRadians;
    const Vector2 along{std::cos(a), std::sin(a)}, across{-along.y, along.x};
    p.save();
    p.translate(across * (gap * 0.5f) - along * (slide * 0.5f));
    p.clip(Shape::halfPlane(at, -across));
    draw();
    p.restore();
    p.save();
    p.translate(-across * (gap * 0.5f) + along * (slide * 0.5f));
    p.clip(Shape::halfPlane(at, across));
    draw();
    p.restore();
}

void drawBladeStreak(Painter& p, Vector2 from, Vector2 to, float width, Color32 colour) {
    const Vector2 d = to - from;
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    if (len <= 0) return;
    const Vector2 n{-d.y / len, d.x / len};
    const Vector2 mid = from + d * 0.55f;   // a swipe is widest just past its middle
    const Shape blade = Shape::polygon({from, mid + n * (width * 0.5f), to, mid - n * (width * 0.5f)});
    const Shape core = Shape::polygon({from + d * 0.05f, mid + n * (width * 0.18f), to - d * 0.05f, mid - n * (width * 0.18f)});
    p.glow(blade, width * 0.9f, withAlpha(colour, 0.55f));
    p.fill(blade, colour);
    p.fill(core, Color32{255, 255, 255, 255});
}

}  // namespace Art
