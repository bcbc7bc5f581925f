/*
 * Paints the square song covers and serves them through the art cache. songArt takes a song number
 * from 1 to 10, while drawnCover derives one from the title; either way the number less one picks
 * a motif function, a band tint and an accent colour from three parallel tables. Inside a rounded
 * clip the motif comes first, then the title band, the number tag on numbered covers, and the
 * grain; the rim comes last, outside the clip. Motifs place their shapes at fixed pixel positions,
 * so these do not follow a change of kSize.
 */
#include "scenes/art/song_art.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "platform/paint/painter.h"
#include "scenes/art/art_cache.h"
#include "scenes/art/cube_motif.h"
#include "scenes/art/ui_style.h"
#include "songs/song_table.h"

namespace Art {

namespace {

constexpr float kSize = static_cast<float>(UiStyle::kSongArtPixels);
constexpr float kCorner = 44;
// The tint starts to fade in 70 pixels higher, at 282, and reaches its full strength 20 lower, at
// 372, so motif detail below that is mostly hidden.
constexpr float kBandTop = 352;   // the title band: from here to the bottom edge
constexpr float kRadians = std::numbers::pi_v<float> / 180.0f;

// Unit vector for an angle in degrees. As y grows downwards, 0 points right, 90 down and -90 up,
// and growing angles turn clockwise on screen.
Vector2 dir(float degrees) { return {std::cos(degrees * kRadians), std::sin(degrees * kRadians)}; }

// A fixed sequence of pseudo-random numbers, so scattered stars and confetti land the same every run.
class Scatter {
public:
    // The product wraps in unsigned arithmetic, which is well defined; it moves neighbouring small
    // seeds far apart, and the 1 keeps seed 0 from starting at state 0.
    explicit Scatter(unsigned seed) : state_(seed * 2654435761u + 1) {}
    float next() {   // 0 … 1
        state_ = state_ * 1664525u + 1013904223u;
        // With 32-bit unsigned the shift leaves the upper 24 bits, which a float holds exactly, so
        // the result is at least 0 and stays below 1. The low bits dropped are the least random
        // ones of this kind of generator.
        return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24);
    }
    float between(float lo, float hi) { return lo + (hi - lo) * next(); }

private:
    unsigned state_;
};

// Takes four numbers per star in a fixed order: x, y, radius, opacity. One more or one fewer draw
// in the loop would move the stars after it. maxY keeps them in the upper sky.
void stars(Painter& p, unsigned seed, int count, float maxY, float biggest) {
    Scatter s(seed);
    for (int i = 0; i < count; ++i) {
        const Vector2 at{s.between(10, kSize - 10), s.between(10, maxY)};
        const float r = s.between(0.8f, biggest);
        p.fill(Shape::circle(at, r), withAlpha(Color32{255, 255, 255, 255}, s.between(0.35f, 0.9f)));
    }
}

// --- 1 New Age: a sliced sunrise over a teal sea, a cube cut in front of it ---------------------------
void newAge(Painter& p) {
    p.fillAll(Paint::linear({0, 0}, {0, kSize},
                            {{0, Color32{8, 30, 66, 255}}, {0.5f, Color32{14, 104, 126, 255}}, {1, Color32{56, 206, 170, 255}}}));
    stars(p, 11, 26, 200, 1.8f);
    const Vector2 sun{256, 226};
    const float r = 138;
    p.glow(Shape::circle(sun, r), 70, Color32{255, 120, 140, 120});
    for (float ring : {176.0f, 214.0f, 252.0f})
        p.stroke(Shape::circle(sun, ring), 2, withAlpha(Color32{190, 255, 240, 255}, 0.16f));
    // The lower half is cut into bands that widen downwards: the sun sliced like a cube.
    const Paint sunPaint = Paint::linear({0, sun.y - r}, {0, sun.y + r},
                                         {{0, Color32{255, 236, 140, 255}}, {0.55f, Color32{255, 150, 120, 255}}, {1, Color32{255, 84, 140, 255}}});
    // Each pass paints the sun through a strip from top to cut. The first runs from 86 to 232,
    // just below the centre, and the next from 236 to 257.2. From there the gaps grow by 3 (4, 7,
    // 10) while the strips thin from 21.2 to 14.6 to 8.
    float top = sun.y - r - 2;
    float cut = sun.y + 6;
    float gap = 4;
    while (top < sun.y + r) {
        p.save();
        p.clip(Shape::rect({0, top, kSize, cut - top}));
        p.fill(Shape::circle(sun, r), sunPaint);
        p.restore();
        top = cut + gap;
        // Without the floor of 8 the height would turn negative once gap passes 13.6, as it does
        // at 16; with it, top moves down on every pass and the loop ends.
        cut = top + std::max(8.0f, 30.0f - gap * 2.2f);
        gap += 3.0f;
    }
    // A horizon of soft waves across the bottom of the sun.
    for (int i = 0; i < 4; ++i) {
        const float y = 318 + static_cast<float>(i) * 13;
        p.fill(Shape::capsule({40.0f + static_cast<float>(i) * 30, y}, {472.0f - static_cast<float>(i) * 22, y}, 2.2f),
               withAlpha(Color32{200, 255, 236, 255}, 0.35f - static_cast<float>(i) * 0.06f));
    }
    drawSlicedCube(p, {386, 126}, 46, cubeColours(UiStyle::kCubeBody), -34, 12, 10, 8);
    // The streak shares the cube's centre and its cut angle of -34; change one alone and the light
    // no longer lies in the cut.
    drawBladeStreak(p, Vector2{386, 126} - dir(-34) * 130.0f, Vector2{386, 126} + dir(-34) * 120.0f, 9, UiStyle::kAccent);
}

// --- 2 Concord: two voices in harmony, overlapping circles ----------------------------------------------
void concord(Painter& p) {
    p.fillAll(Paint::radial({256, 200}, 430,
                            {{0, Color32{255, 128, 92, 255}}, {0.45f, Color32{196, 28, 98, 255}}, {1, Color32{52, 12, 70, 255}}}));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 12; ++x) {
            const Vector2 at{22.0f + static_cast<float>(x) * 43, 24.0f + static_cast<float>(y) * 30};
            p.fill(Shape::circle(at, 2.2f), withAlpha(Color32{255, 230, 220, 255}, 0.16f));
        }
    const Shape a = Shape::circle({190, 206}, 122), b = Shape::circle({322, 206}, 122);
    // The two voices and their echoes, cut through together.
    const Vector2 cut{256, 214};
    // drawSliced runs this body twice, once for each clipped half, so it must draw the same thing
    // both times and balance its saves.
    drawSliced(p, cut, -28, 16, 18, [&] {
        for (float ring : {140.0f, 160.0f}) {
            p.stroke(Shape::circle({190, 206}, ring), 2, withAlpha(Color32{255, 240, 220, 255}, 0.32f));
            p.stroke(Shape::circle({322, 206}, ring), 2, withAlpha(Color32{255, 240, 220, 255}, 0.32f));
        }
        // Both shadows go down before either disc; otherwise the second shadow would darken the
        // first disc.
        p.shadow(a, {0, 14}, 24, Color32{40, 0, 30, 110});
        p.shadow(b, {0, 14}, 24, Color32{40, 0, 30, 110});
        p.fill(a, Paint::linear({90, 90}, {300, 330}, {{0, Color32{255, 214, 102, 255}}, {1, Color32{255, 138, 60, 255}}}));
        p.fill(b, Paint::linear({230, 90}, {440, 330}, {{0, Color32{255, 104, 170, 255}}, {1, Color32{214, 40, 120, 255}}}));
        p.save();   // where the two meet: the chord, in light
        p.clip(a);
        p.fill(b, Paint::linear({256, 90}, {256, 330}, {{0, Color32{255, 250, 230, 255}}, {1, Color32{255, 200, 160, 255}}}));
        p.restore();
    });
    drawBladeStreak(p, cut - dir(-28) * 250.0f, cut + dir(-28) * 250.0f, 8, Color32{255, 250, 235, 255});
}

// --- 3 Shutter: a camera iris half open on a bright cube --------------------------------------------------
void shutter(Painter& p) {
    p.fillAll(Paint::linear({0, 0}, {kSize, kSize}, {{0, Color32{34, 36, 46, 255}}, {1, Color32{12, 12, 18, 255}}}));
    for (int i = 0; i < 9; ++i) {   // film frames along the top edge
        p.fill(Shape::roundedRect({18.0f + static_cast<float>(i) * 56, 16, 34, 20}, 5), withAlpha(Color32{255, 255, 255, 255}, 0.1f));
    }
    const Vector2 c{256, 214};
    const float outer = 168, opening = 66;
    p.shadow(Shape::circle(c, outer + 10), {0, 12}, 26, Color32{0, 0, 0, 160});
    p.fill(Shape::circle(c, outer + 14), Paint::linear({0, c.y - outer}, {0, c.y + outer},
                                                        {{0, Color32{150, 156, 172, 255}}, {1, Color32{58, 62, 74, 255}}}));
    // Behind the iris: the cube in a pool of light.
    p.fill(Shape::circle(c, outer), Color32{20, 18, 10, 255});
    p.glow(Shape::circle(c, 40), 60, Color32{255, 200, 60, 180});
    // No corner of this cube is more than 54 from c, and the opening's edges are about 57 away (66
    // times cos 30), so the blades leave the whole cube in view.
    drawCube(p, c + Vector2{0, 4}, 50, cubeColours(Color32{255, 196, 40, 255}), 0);
    // Six blades, each bounded by one edge of the hexagonal opening carried on to the rim.
    std::array<Vector2, 6> v{};
    for (int i = 0; i < 6; ++i) v[static_cast<std::size_t>(i)] = c + dir(-90.0f + 60.0f * static_cast<float>(i) + 15) * opening;
    auto rimHit = [&](Vector2 from, Vector2 d) {   // where the ray from `from` along d meets the rim
        const Vector2 f = from - c;
        // Solves |f + t d| = outer for t, which needs d of length 1. With the start inside the rim
        // q is negative, so the root is real and the plus sign picks the hit ahead.
        const float b = f.x * d.x + f.y * d.y, q = f.x * f.x + f.y * f.y - outer * outer;
        return from + d * (-b + std::sqrt(b * b - q));
    };
    std::array<Vector2, 6> ends{};
    for (int i = 0; i < 6; ++i) {
        // (i + 5) % 6 is the corner before i without a negative index. ends[i] is where the edge
        // from that corner to corner i, carried on past i, meets the rim.
        const Vector2 a = v[static_cast<std::size_t>((i + 5) % 6)], b = v[static_cast<std::size_t>(i)];
        const Vector2 d = (b - a) / std::sqrt((b - a).x * (b - a).x + (b - a).y * (b - a).y);
        ends[static_cast<std::size_t>(i)] = rimHit(b, d);
    }
    p.save();
    p.clip(Shape::circle(c, outer));
    for (int i = 0; i < 6; ++i) {
        // Blade i starts at corner i, follows the edge through corner i + 1 to the rim at en, goes
        // back along the rim to eo, and closes at corner i.
        const Vector2 vi = v[static_cast<std::size_t>(i)], en = ends[static_cast<std::size_t>((i + 1) % 6)];
        const Vector2 eo = ends[static_cast<std::size_t>(i)];
        std::vector<Vector2> blade{vi, en};
        const float a0 = std::atan2(en.y - c.y, en.x - c.x), a1 = std::atan2(eo.y - c.y, eo.x - c.x);
        // The way back is a sixth of a turn, -60 degrees. atan2 jumps at 180, so for i = 3 the
        // angles are about -155 and 145 and differ by 300; taking off one turn gives -60 and not
        // the long way round.
        float sweep = a1 - a0;
        while (sweep > 0) sweep -= 2 * std::numbers::pi_v<float>;
        for (int k = 1; k < 10; ++k) {
            const float a = a0 + sweep * static_cast<float>(k) / 10.0f;
            // The points lie 2 outside the rim, so the straight pieces between them do not cut
            // inside it; the clip trims the excess.
            blade.push_back(c + Vector2{std::cos(a), std::sin(a)} * (outer + 2));
        }
        blade.push_back(eo);
        const Color32 shade = i % 2 == 0 ? Color32{66, 70, 84, 255} : Color32{52, 55, 68, 255};
        p.fill(Shape::polygon(blade), Paint::linear(vi, c + (vi - c) * 2.4f, {{0, lighten(shade, 0.25f)}, {1, shade}}));
        p.fill(Shape::capsule(vi, en, 1.4f), withAlpha(Color32{200, 206, 222, 255}, 0.6f));
    }
    p.restore();
    p.stroke(Shape::circle(c, outer + 7), 5, Color32{30, 32, 40, 255});
    for (int i = 0; i < 36; ++i) {
        const Vector2 d = dir(static_cast<float>(i) * 10);
        const float len = i % 3 == 0 ? 12.0f : 6.0f;
        p.fill(Shape::capsule(c + d * (outer + 22), c + d * (outer + 22 + len), 1.5f), withAlpha(Color32{255, 255, 255, 255}, 0.45f));
    }
    p.fill(Shape::circle({450, 66}, 10), Color32{255, 70, 70, 255});   // the recording light
    p.glow(Shape::circle({450, 66}, 10), 12, Color32{255, 60, 60, 140});
}

// --- 4 Love This Beat: a heart on an equaliser, with its pulse line -----------------------------------
void loveThisBeat(Painter& p) {
    p.fillAll(Paint::linear({0, 0}, {kSize, kSize}, {{0, Color32{255, 78, 140, 255}}, {1, Color32{150, 10, 60, 255}}}));
    Scatter s(4);
    for (int i = 0; i < 15; ++i) {   // the equaliser along the bottom, behind the band
        const float x = 26.0f + static_cast<float>(i) * 33;
        const float h = 70 + 150 * std::abs(std::sin(static_cast<float>(i) * 0.9f + 0.6f)) * s.between(0.6f, 1.0f);
        p.fill(Shape::roundedRect({x - 11, 430 - h, 22, h + 40}, 11), withAlpha(Color32{255, 220, 236, 255}, 0.2f));
    }
    const Vector2 c{256, 196};
    for (float ring : {150.0f, 186.0f, 222.0f})
        p.stroke(Shape::circle(c, ring), 3, withAlpha(Color32{255, 255, 255, 255}, 0.14f));
    // The heart: two lobes and a point.
    const Shape left = Shape::circle(c + Vector2{-52, -26}, 66), right = Shape::circle(c + Vector2{52, -26}, 66);
    const Shape point = Shape::polygon({c + Vector2{-114, -6}, c + Vector2{114, -6}, c + Vector2{0, 128}});
    const Paint heartPaint = Paint::linear(c + Vector2{0, -100}, c + Vector2{0, 130},
                                           {{0, Color32{255, 250, 252, 255}}, {1, Color32{255, 186, 210, 255}}});
    // All shadows first, then all fills, so that no part's shadow falls on another part. The
    // gradient is given in picture coordinates and shared, so the three fills join without a seam.
    for (const Shape* part : {&left, &right, &point}) p.shadow(*part, {0, 12}, 20, Color32{90, 0, 30, 90});
    for (const Shape* part : {&left, &right, &point}) p.fill(*part, heartPaint);
    // The pulse line runs through it.
    const std::array<Vector2, 9> pulse{Vector2{0, 206}, {130, 206}, {160, 170}, {196, 252}, {236, 120}, {274, 262},
                                       {306, 196}, {336, 206}, {512, 206}};
    // A separate pass for the glows keeps a later stretch's glow off the line already drawn. Nine
    // points give eight stretches, whose round ends close the joints.
    for (std::size_t i = 0; i + 1 < pulse.size(); ++i) {
        p.glow(Shape::capsule(pulse[i], pulse[i + 1], 4), 10, Color32{255, 40, 110, 150});
    }
    for (std::size_t i = 0; i + 1 < pulse.size(); ++i)
        p.fill(Shape::capsule(pulse[i], pulse[i + 1], 5), Color32{200, 16, 72, 255});
}

// --- 5 Rise To The Challenge: a stair of cubes climbing into a sunset, the top one cut ------------------
void riseToTheChallenge(Painter& p) {
    p.fillAll(Paint::linear({0, 0}, {0, kSize},
                            {{0, Color32{30, 14, 80, 255}}, {0.5f, Color32{134, 44, 140, 255}}, {1, Color32{255, 138, 76, 255}}}));
    stars(p, 5, 34, 170, 2.0f);
    p.glow(Shape::circle({380, 90}, 30), 60, Color32{255, 180, 200, 80});
    const float s = 40;
    const Vector2 base{150, 374};
    // One step is (34.6, -20), the offset of a neighbouring cube on the isometric grid, so columns
    // touch without a gap. One storey is s, 40 pixels, straight up.
    const Vector2 step{0.866f * s, -0.5f * s};
    const CubeColours colours = cubeColours(Color32{112, 92, 255, 255});
    for (int col = 3; col >= 0; --col) {   // far columns first: the near ones hide their left faces
        const Vector2 foot = base + step * static_cast<float>(col);
        // Column col has col + 1 cubes, stacked from the bottom up so that each hides the top face
        // of the one below.
        for (int h = 0; h <= col; ++h) drawCube(p, foot + Vector2{0, -s * static_cast<float>(h)}, s, colours);
    }
    // The next step is a cube in mid-air, cut as the player would.
    const Vector2 target = base + step * 4.0f + Vector2{0, -s * 4.4f};
    // The next column's top cube would be at y 134; 4.4 storeys instead of 4 lift this one to 118,
    // so it floats 16 above the stair's line.
    drawSlicedCube(p, target, s, cubeColours(UiStyle::kCubeBody), -32, 14, 10);
    drawBladeStreak(p, target - dir(-32) * 150.0f, target + dir(-32) * 140.0f, 9, UiStyle::kAccent);
    // Rising chevrons above the stair.
    for (int i = 0; i < 3; ++i) {
        const float y = 262 - static_cast<float>(i) * 30;
        const Vector2 c{444, y};
        p.fill(Shape::polygon({c + Vector2{-34, 16}, c + Vector2{0, -14}, c + Vector2{34, 16}, c + Vector2{34, 28},
                               c + Vector2{0, -2}, c + Vector2{-34, 28}}),
               withAlpha(Color32{255, 226, 160, 255}, 0.95f - static_cast<float>(i) * 0.28f));
    }
}

// --- 6 Try To Fly: a paper plane over the clouds -------------------------------------------------------
void tryToFly(Painter& p) {
    p.fillAll(Paint::linear({0, 0}, {0, kSize},
                            {{0, Color32{120, 206, 255, 255}}, {0.55f, Color32{56, 128, 228, 255}}, {1, Color32{28, 56, 150, 255}}}));
    p.glow(Shape::circle({420, 80}, 36), 80, Color32{255, 250, 220, 150});
    p.fill(Shape::circle({420, 80}, 36), Paint::radial({410, 70}, 44, {{0, Color32{255, 250, 210, 255}}, {1, Color32{255, 206, 90, 255}}}));
    // Clouds are opaque, mixed towards the sky for distance: overlapping see-through puffs would show
    // every circle they are made of.
    auto cloud = [&p](Vector2 c, float scale, float alpha) {
        const Color32 white = mix(Color32{90, 160, 240, 255}, Color32{255, 255, 255, 255}, alpha);
        for (const auto& [dx, dy, r] : {std::array<float, 3>{-60, 10, 34}, {-20, -14, 44}, {30, -4, 40}, {68, 14, 28}, {0, 18, 36}})
            p.fill(Shape::circle(c + Vector2{dx, dy} * scale, r * scale), white);
    };
    cloud({110, 130}, 0.7f, 0.55f);
    cloud({400, 250}, 0.9f, 0.5f);
    cloud({90, 330}, 1.3f, 0.9f);
    cloud({330, 350}, 1.5f, 0.95f);
    // The dashed path it flew.
    for (int i = 0; i < 9; ++i) {
        const float a = 200.0f + static_cast<float>(i) * 9.0f;
        p.fill(Shape::arc({300, 420}, 250, a, 5, 3), withAlpha(Color32{255, 255, 255, 255}, 0.3f + 0.07f * static_cast<float>(i)));
    }
    // The plane, nose up and to the right.
    const Vector2 nose{430, 120}, tail{236, 220}, wingTip{250, 150}, keel{290, 264}, fold{300, 206};
    const Shape outline = Shape::polygon({nose, wingTip, tail, keel});
    p.shadow(outline, {10, 22}, 16, Color32{10, 30, 90, 90});
    // The whole outline is filled first in the keel's colour: the three triangles below leave the
    // area around the tail partly uncovered, and this shows there.
    p.fill(outline, Color32{168, 190, 226, 255});
    p.fill(Shape::polygon({nose, wingTip, fold}), Color32{255, 255, 255, 255});
    p.fill(Shape::polygon({nose, fold, tail}), Color32{214, 228, 246, 255});
    p.fill(Shape::polygon({nose, fold, keel}), Color32{168, 190, 226, 255});
    p.fill(Shape::capsule(nose, fold, 1.2f), withAlpha(Color32{120, 150, 200, 255}, 0.8f));
}

// --- 7 Effective Break Through: a cube bursting through a wall of blocks -------------------------------
void effectiveBreakThrough(Painter& p) {
    p.fillAll(Paint::linear({0, 0}, {0, kSize}, {{0, Color32{6, 14, 12, 255}}, {1, Color32{10, 50, 34, 255}}}));
    const Vector2 c{256, 196};
    const Color32 neon{64, 255, 150, 255};
    // The wall, its blocks pushed out from the point of impact.
    for (int row = 0; row < 8; ++row)
        for (int col = -1; col < 10; ++col) {
            // Odd rows shift by half the pitch of 56, and col starts at -1, so the pattern also
            // fills the left edge.
            const float bx = static_cast<float>(col) * 56 + (row % 2 == 0 ? 0.0f : 28.0f), by = static_cast<float>(row) * 34 + 8;
            const Vector2 centre{bx + 25, by + 15};
            const Vector2 off = centre - c;
            const float dist = std::sqrt(off.x * off.x + off.y * off.y);
            // Besides opening the hole, this keeps dist well above 0 for the division below.
            if (dist < 96) continue;   // the hole
            // A block 100 away moves out by 12.5 and turns by 5, with the sign set by its side;
            // from 150 on, blocks stay in place and level.
            const float push = std::max(0.0f, 150 - dist) * 0.25f;
            const Vector2 at = centre + off / dist * push;
            const float alpha = std::clamp(0.16f + (220 - dist) / 500.0f, 0.12f, 0.55f);
            p.fill(Shape::polygon(rotatedRectPoints(at, 50, 28, (off.x > 0 ? 1.0f : -1.0f) * push * 0.4f)),
                   withAlpha(Color32{30, 130, 90, 255}, alpha));
        }
    // Shards flying out of the hole.
    Scatter s(7);
    for (int i = 0; i < 16; ++i) {
        const float a = s.between(0, 360), d = s.between(100, 190), r = s.between(7, 16);
        const Vector2 at = c + dir(a) * d;
        p.fill(Shape::polygon({at + dir(a) * r * 1.8f, at + dir(a + 120) * r, at + dir(a + 230) * r * 0.8f}),
               withAlpha(neon, s.between(0.5f, 0.95f)));
    }
    for (int i = 0; i < 10; ++i) {   // cracks
        const float a = static_cast<float>(i) * 36 + 12;
        const Vector2 from = c + dir(a) * 92.0f, mid = c + dir(a + 8) * 130.0f, to = c + dir(a - 4) * 170.0f;
        p.fill(Shape::capsule(from, mid, 1.6f), withAlpha(neon, 0.7f));
        p.fill(Shape::capsule(mid, to, 1.2f), withAlpha(neon, 0.45f));
    }
    p.glow(Shape::circle(c, 70), 60, Color32{40, 255, 140, 110});
    for (int i = 0; i < 5; ++i) {   // speed lines behind the cube
        const float y = c.y - 40 + static_cast<float>(i) * 20;
        p.fill(Shape::capsule({c.x - 170 + static_cast<float>(i % 2) * 30, y}, {c.x - 70, y}, 2), withAlpha(neon, 0.5f));
    }
    drawCube(p, c, 74, cubeColours(Color32{40, 220, 130, 255}), -12);
}

// --- 8 ReLoad: the circle of two arrows around a cube --------------------------------------------------
void reLoad(Painter& p) {
    p.fillAll(Paint::radial({256, 200}, 380, {{0, Color32{22, 70, 140, 255}}, {1, Color32{6, 10, 36, 255}}}));
    const Vector2 c{256, 202};
    const Color32 cyan{80, 230, 255, 255};
    for (int i = 0; i < 48; ++i)   // a dashed outer ring
        p.fill(Shape::arc(c, 196, static_cast<float>(i) * 7.5f, 4, 2), withAlpha(cyan, 0.35f));
    p.stroke(Shape::circle(c, 170), 2, withAlpha(cyan, 0.25f));
    const float r = 128, half = 17;
    for (int k = 0; k < 2; ++k) {
        // The arcs run from -70 to 70 and from 110 to 250, which leaves two gaps of 40 degrees; a
        // head reaching 46 along the tangent takes about half of its gap.
        const float from = -70.0f + 180.0f * static_cast<float>(k);
        const float sweep = 140;
        const Color32 colour = k == 0 ? cyan : Color32{255, 255, 255, 255};
        p.glow(Shape::arc(c, r, from, sweep, half), 14, withAlpha(cyan, 0.35f));
        p.fill(Shape::arc(c, r, from, sweep, half), colour);
        // The arrowhead at the arc's end, pointing along its turn.
        const float end = from + sweep;
        const Vector2 tip = c + dir(end) * r, forward = dir(end + 90), out = dir(end);
        p.fill(Shape::polygon({tip + forward * 46.0f, tip + out * 38.0f - forward * 4.0f, tip - out * 38.0f - forward * 4.0f}), colour);
    }
    drawCube(p, c, 62, cubeColours(Color32{60, 140, 255, 255}), 0);
}

// --- 9 Go When: the start lights turn green, chevrons away ----------------------------------------------
void goWhen(Painter& p) {
    p.fillAll(Paint::linear({0, 0}, {0, kSize}, {{0, Color32{16, 70, 80, 255}}, {1, Color32{6, 28, 36, 255}}}));
    p.fill(Shape::stripes({0, 0}, 60, 64, 30), withAlpha(Color32{40, 140, 150, 255}, 0.12f));   // racing stripes
    // The lights.
    p.fill(Shape::roundedRect({126, 46, 260, 100}, 50), Color32{10, 16, 20, 255});
    p.stroke(Shape::roundedRect({126, 46, 260, 100}, 50), 3, withAlpha(Color32{120, 200, 210, 255}, 0.4f));
    const std::array<Color32, 3> lamps{Color32{120, 36, 40, 255}, Color32{130, 96, 30, 255}, Color32{90, 255, 140, 255}};
    for (int i = 0; i < 3; ++i) {
        const Vector2 at{176.0f + static_cast<float>(i) * 80, 96};
        if (i == 2) p.glow(Shape::circle(at, 30), 34, Color32{80, 255, 140, 170});
        p.fill(Shape::circle(at, 30), lamps[static_cast<std::size_t>(i)]);
        p.fill(Shape::circle(at + Vector2{-9, -10}, 9), withAlpha(Color32{255, 255, 255, 255}, i == 2 ? 0.7f : 0.15f));
    }
    // Three chevrons, the front one brightest.
    const Color32 amber{255, 184, 40, 255};
    for (int i = 0; i < 3; ++i) {
        const float x = 150.0f + static_cast<float>(i) * 92;
        const Vector2 c{x, 258};
        const Shape chevron = Shape::polygon({c + Vector2{-40, -70}, c + Vector2{4, -70}, c + Vector2{64, 0}, c + Vector2{4, 70},
                                              c + Vector2{-40, 70}, c + Vector2{20, 0}});
        if (i == 2) p.glow(chevron, 18, withAlpha(amber, 0.5f));
        p.fill(chevron, Paint::linear(c + Vector2{0, -70}, c + Vector2{0, 70}, {{0, lighten(amber, 0.3f)}, {1, amber}}));
        p.setOpacity(1);
        // A veil in the background's lower colour covers the first chevron at 0.55 and the second
        // at 0.30, and leaves the third as it is.
        if (i < 2) p.fill(chevron, withAlpha(Color32{6, 28, 36, 255}, 0.55f - 0.25f * static_cast<float>(i)));
    }
}

// --- 10 Bonus Track: a golden star in a burst of rays and confetti ---------------------------------------
void bonusTrack(Painter& p) {
    p.fillAll(Paint::radial({256, 210}, 420, {{0, Color32{96, 40, 130, 255}}, {1, Color32{14, 6, 26, 255}}}));
    const Vector2 c{256, 206};
    p.fill(Shape::rays(c, 18, 5, 0), withAlpha(UiStyle::kGold, 0.13f));
    Scatter s(10);
    const std::array<Color32, 4> confetti{UiStyle::kGold, UiStyle::kAccentHot, UiStyle::kAccent, Color32{255, 255, 255, 255}};
    for (int i = 0; i < 36; ++i) {
        const Vector2 at{s.between(16, kSize - 16), s.between(16, 380)};
        const Vector2 off = at - c;
        // The position is drawn before these tests, so a skipped piece uses two numbers and a kept
        // one five; changing a test moves the pieces after it. 150 keeps confetti clear of the
        // star, whose points reach 128.
        if (off.x * off.x + off.y * off.y < 150 * 150) continue;
        if (at.x < 130 && at.y < 96) continue;   // the number tag
        p.fill(Shape::polygon(rotatedRectPoints(at, s.between(8, 16), s.between(4, 7), s.between(0, 180))),
               confetti[static_cast<std::size_t>(i) % confetti.size()]);
    }
    const Shape star = Shape::polygon(starPoints(c, 128, 56, 5, -90));
    p.glow(star, 26, Color32{255, 190, 60, 130});
    p.shadow(star, {0, 12}, 18, Color32{30, 0, 30, 140});
    p.fill(star, Paint::linear(c + Vector2{0, -128}, c + Vector2{0, 110},
                               {{0, Color32{255, 246, 180, 255}}, {0.5f, UiStyle::kGold}, {1, Color32{230, 130, 30, 255}}}));
    p.stroke(Shape::polygon(starPoints(c, 104, 45, 5, -90)), 3, withAlpha(Color32{255, 255, 230, 255}, 0.7f));
    drawCube(p, c + Vector2{0, 6}, 34, cubeColours(UiStyle::kCubeBody), 0);
}

using Motif = void (*)(Painter&);
// Entry k - 1 belongs to song k here and in the two colour tables below, so a new song needs all
// three extended in the same order. An entry left out would be a null function pointer, and
// calling it is undefined.
constexpr std::array<Motif, 10> kMotifs{newAge, concord, shutter, loveThisBeat, riseToTheChallenge,
                                        tryToFly, effectiveBreakThrough, reLoad, goWhen, bonusTrack};
// The band's tint and the thin accent line over it, per song.
constexpr std::array<Color32, 10> kBandTint{Color32{4, 22, 34, 255}, {44, 6, 40, 255}, {8, 8, 12, 255},
                                            {70, 0, 30, 255}, {40, 12, 40, 255}, {10, 26, 80, 255},
                                            {2, 12, 8, 255}, {4, 8, 30, 255}, {4, 22, 28, 255}, {16, 6, 26, 255}};
constexpr std::array<Color32, 10> kAccentLine{Color32{72, 226, 255, 255}, {255, 200, 100, 255}, {255, 200, 50, 255},
                                              {255, 150, 190, 255}, {255, 150, 90, 255}, {170, 230, 255, 255},
                                              {64, 255, 150, 255}, {80, 230, 255, 255}, {255, 184, 40, 255},
                                              {255, 204, 72, 255}};

void titleBand(Painter& p, std::string_view title, int k) {
    const Color32 tint = kBandTint[static_cast<std::size_t>(k - 1)];
    p.fill(Shape::rect({0, kBandTop - 70, kSize, kSize - kBandTop + 70}),
           Paint::linear({0, kBandTop - 70}, {0, kBandTop + 20}, {{0, withAlpha(tint, 0)}, {1, withAlpha(tint, 0.88f)}}));
    // One line if it fits at a size that still reads as a title, else the largest two-line size.
    const Typeface& face = Typeface::bold();
    const float maxWidth = kSize - 64;
    // Tries 64, 62 and so on down to 50 for a single line. A title still too wide at 50 goes on to
    // the wrapped sizes.
    float size = 64;
    while (size > 50 && face.width(title, size) > maxWidth) size -= 2;
    std::vector<std::string> lines{std::string(title)};
    if (face.width(title, size) > maxWidth) {
        // Starts again larger, at 58, as two lines need less width each, and stops at the first
        // size that fits. If 32 fails too, size ends at 30 with the lines as wrapped for 32.
        for (size = 58; size > 30; size -= 2) {
            lines = face.wrap(title, size, maxWidth);
            bool fits = lines.size() <= 2;
            for (const auto& line : lines) fits = fits && face.width(line, size) <= maxWidth;
            if (fits) break;
        }
    }
    std::string text;
    for (const auto& line : lines) text += (text.empty() ? "" : "\n") + line;
    TextStyle style;
    style.size = size;
    style.lineSpacing = 1.08f;
    const float centreY = lines.size() > 1 ? 428.0f : 438.0f;
    // Half the height from the first line's capitals to the last baseline: at size 58 a second
    // line adds 62.6 before halving. It uses the style's own spacing, so the accent line keeps its
    // 20 pixels above the text at any size.
    const float blockHalf = (face.capHeight(size) + size * style.lineSpacing * static_cast<float>(lines.size() - 1)) * 0.5f;
    p.fill(Shape::roundedRect({kSize * 0.5f - 30, centreY - blockHalf - 26, 60, 6}, 3), kAccentLine[static_cast<std::size_t>(k - 1)]);
    p.textShadow(text, {kSize * 0.5f, centreY}, style, {0, 3}, 4, Color32{0, 0, 0, 170});
    p.text(text, {kSize * 0.5f, centreY}, style, UiStyle::kTextPrimary);
}

void numberTag(Painter& p, int k) {
    char tag[8];
    // Songs 1 to 9 give 01 to 09. For 10 the format has no conversion, and snprintf ignores the
    // unused k.
    std::snprintf(tag, sizeof tag, k == 10 ? "EX" : "%02d", k);
    const DrawRect pill{26, 26, 84, 50};
    p.fill(Shape::roundedRect(pill, 25), Color32{0, 0, 0, 110});
    p.stroke(Shape::roundedRect(pill, 25), 2, withAlpha(Color32{255, 255, 255, 255}, 0.55f));
    TextStyle style;
    style.size = 30;
    style.tracking = 1;
    p.text(tag, pill.centre(), style, UiStyle::kTextPrimary);
}

Picture makeCover(int k) {
    Painter p(UiStyle::kSongArtPixels, UiStyle::kSongArtPixels);
    const Shape frame = Shape::roundedRect(p.bounds(), kCorner);
    p.save();
    p.clip(frame);
    // k must be checked already, as it indexes the tables directly. The motif has to leave its
    // saves and restores balanced, or the restore below would undo the wrong state and the rim
    // would be clipped.
    kMotifs[static_cast<std::size_t>(k - 1)](p);
    titleBand(p, songArtTitle(k), k);
    numberTag(p, k);
    // After band and tag, so the grain lies over the lettering as well, and before the restore, so
    // it keeps to the rounded frame.
    p.grain(0.022f, static_cast<unsigned>(k));
    p.restore();
    // Inset by half the line's width of 3, with the radius cut by the same 1.5, so the rim's outer
    // edge meets the frame's.
    p.stroke(Shape::roundedRect(p.bounds().inset(1.5f), kCorner - 1.5f), 3, withAlpha(Color32{255, 255, 255, 255}, 0.22f));
    return p.toPicture();
}

}  // namespace

std::shared_ptr<Picture> songArt(int k) {
    // Stops numbers the tables have no entry for; callers must be ready for null.
    if (k < 1 || k > 10) return nullptr;
    return cachedPicture("song_art/" + std::to_string(k), [k] { return makeCover(k); });
}

std::shared_ptr<Picture> drawnCover(const std::string& title) {
    // The title picks one of the stages' motifs and band colours, so the same song always looks alike.
    std::uint32_t hash = 2166136261u;
    // The cast matters for bytes of 128 and above: where char is signed they would widen to
    // negative numbers and change the hash from one platform to another.
    for (const char c : title) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    // The remainder is 0 to 8, so k is 1 to 9 and the bonus motif, 10, is never picked.
    const int k = static_cast<int>(hash % 9u) + 1;
    // The key holds the whole title and not k, as many titles share a motif. The drawn/ part keeps
    // a title such as "3" apart from songArt's key for song 3.
    return cachedPicture("song_art/drawn/" + title, [k, title, hash] {
        Painter p(UiStyle::kSongArtPixels, UiStyle::kSongArtPixels);
        const Shape frame = Shape::roundedRect(p.bounds(), kCorner);
        p.save();
        p.clip(frame);
        kMotifs[static_cast<std::size_t>(k - 1)](p);
        // Same steps as makeCover, but with the caller's title and without the number tag.
        titleBand(p, title, k);
        p.grain(0.022f, hash);
        p.restore();
        p.stroke(Shape::roundedRect(p.bounds().inset(1.5f), kCorner - 1.5f), 3,
                 withAlpha(Color32{255, 255, 255, 255}, 0.22f));
        return p.toPicture();
    });
}

std::vector<std::shared_ptr<Picture>> songArtPictures() {
    std::vector<std::shared_ptr<Picture>> out;
    // In song order: index 0 holds song 1.
    for (int k = 1; k <= 10; ++k) out.push_back(songArt(k));
    return out;
}

}  // namespace Art
