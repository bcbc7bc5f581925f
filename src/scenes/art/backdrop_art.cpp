/*
 * Paints the menu backdrop once, from back to front: a gradient, three glows, ninety stars, seven
 * cube outlines, a streak and a vignette. Each layer is blended over what is already there, so the
 * order of the calls is part of the look. Positions are in pixels of the 540 x 960 picture with y
 * growing downwards.
 */
#include "scenes/art/backdrop_art.h"

#include <array>
#include <cmath>
#include <numbers>

#include "platform/paint/painter.h"
#include "scenes/art/art_cache.h"
#include "scenes/art/cube_motif.h"
#include "scenes/art/ui_style.h"

namespace Art {

namespace {

constexpr int kWidth = 540, kHeight = 960;

void cubeOutline(Painter& p, Vector2 c, float size, float spinDegrees, Color32 colour, float lineWidth) {
    std::array<Vector2, 6> pts{};
    for (int i = 0; i < 6; ++i) {
        // With no spin, corner 0 points straight up and the rest follow in steps of 60 degrees.
        const float a = (-90.0f + 60.0f * static_cast<float>(i) + spinDegrees) * std::numbers::pi_v<float> / 180.0f;
        pts[static_cast<std::size_t>(i)] = c + Vector2{std::cos(a), std::sin(a)} * size;
    }
    p.stroke(Shape::polygon({pts.begin(), pts.end()}), lineWidth, colour);
    // Lines from the centre to corners 1, 3 and 5 (upper right, bottom, upper left) turn the
    // hexagon into a cube seen from above.
    for (int i : {1, 3, 5}) p.fill(Shape::capsule(c, pts[static_cast<std::size_t>(i)], lineWidth * 0.5f), colour);
}

Picture makeBackdrop() {
    Painter p(kWidth, kHeight);
    const float w = kWidth, h = kHeight;
    p.fillAll(Paint::linear({0, 0}, {0, h}, {{0, UiStyle::kBackdropTop}, {0.6f, Color32{16, 14, 50, 255}}, {1, UiStyle::kBackdropBottom}}));
    p.glow(Shape::circle({w * 0.9f, h * 0.1f}, 40), 260, Color32{40, 150, 255, 60});
    p.glow(Shape::circle({w * 0.05f, h * 0.78f}, 40), 280, Color32{255, 40, 140, 56});
    p.glow(Shape::circle({w * 0.6f, h * 0.5f}, 20), 200, Color32{120, 60, 255, 30});
    // Stars.
    unsigned seed = 977;
    auto next = [&seed] {
        // Unsigned arithmetic wraps, and the fixed seed gives the same sequence in each run. The
        // upper 24 bits fit a float exactly, so the result is at least 0 and stays below 1.
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < 90; ++i) {
        const Vector2 at{next() * w, next() * h};
        p.fill(Shape::circle(at, 0.6f + next() * 1.2f), Color32{255, 255, 255, static_cast<std::uint8_t>(40 + next() * 120)});
    }
    // Floating cube outlines at several depths.
    const std::array<std::array<float, 5>, 7> cubes{{{70, 150, 46, 8, 0.16f}, {455, 300, 64, -12, 0.12f}, {120, 520, 34, 20, 0.1f},
                                                     {420, 690, 84, 6, 0.1f}, {250, 860, 40, -20, 0.12f}, {300, 90, 24, 14, 0.14f},
                                                     {40, 880, 58, -6, 0.08f}}};
    for (const auto& c : cubes)
        cubeOutline(p, {c[0], c[1]}, c[2], c[3], Color32{170, 190, 255, static_cast<std::uint8_t>(c[4] * 255)}, 2.5f);
    // A blade's trace across the screen, faded.
    p.setOpacity(0.35f);
    // Both ends lie 20 pixels outside the picture, so the streak's tips do not show.
    drawBladeStreak(p, {-20, h * 0.62f}, {w + 20, h * 0.38f}, 5, UiStyle::kAccent);
    // Opacity stays set on the painter; without this reset the vignette would be drawn at 35
    // percent.
    p.setOpacity(1);
    // Vignette: the edges fall off so the UI in the middle reads.
    p.fillAll(Paint::radial({w * 0.5f, h * 0.45f}, h * 0.75f, {{0.55f, Color32{0, 0, 10, 0}}, {1, Color32{0, 0, 10, 130}}}));
    return p.toPicture();
}

}  // namespace

std::shared_ptr<Picture> menuBackdrop() { return cachedPicture("menu_backdrop", makeBackdrop); }

}  // namespace Art
