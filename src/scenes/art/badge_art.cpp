/*
 * Paints the two kinds of stage badge and hands them out through the art cache. makeClear and
 * makeFull draw their own rim first, then the shared medalDisc on top of it, then a small chip at
 * the lower right. Shapes are given in units of a 128 grid and multiplied by u, so one drawing
 * serves any size. The public functions limit the size, build a key from kind, difficulty and
 * size, and leave the painting to the moment the cache needs it.
 */
#include "scenes/art/badge_art.h"

#include <algorithm>
#include <string>

#include "platform/paint/painter.h"
#include "scenes/art/art_cache.h"

namespace Art {

namespace {

Color32 difficultyColour(Difficulty d) {
    switch (d) {
        case Difficulty::Easy: return UiStyle::kEasy;
        case Difficulty::Normal: return UiStyle::kNormal;
        case Difficulty::Hard: return UiStyle::kHard;
    }
    // Reached when d holds none of the three named values. difficultyKey falls back to easy as
    // well, and the two must agree, because the picture is cached under that key.
    return UiStyle::kEasy;
}

const char* difficultyKey(Difficulty d) {
    switch (d) {
        case Difficulty::Easy: return "easy";
        case Difficulty::Normal: return "normal";
        case Difficulty::Hard: return "hard";
    }
    return "easy";
}

// The medal both badges share: a disc in the difficulty's colour with its letter. Drawn on a 128 grid
// scaled by u.
void medalDisc(Painter& p, float u, Difficulty d, float radius) {
    // The centre sits 4 units above the middle of the grid, which leaves more room below for the
    // shadow and the chip.
    const Vector2 c{64 * u, 60 * u};
    const Color32 base = difficultyColour(d);
    // The gradient's centre is shifted up and to the left, so the disc looks lit from there.
    p.fill(Shape::circle(c, radius), Paint::radial(c + Vector2{-14, -18} * u, radius * 1.5f,
                                                   {{0, lighten(base, 0.35f)}, {0.55f, base}, {1, darken(base, 0.35f)}}));
    p.stroke(Shape::circle(c, radius - 5 * u), 2 * u, withAlpha(Color32{255, 255, 255, 255}, 0.35f));
    TextStyle letter;
    letter.size = 60 * u;
    const std::string name(1, difficultyLetter(d));
    // The blur is a whole number of pixels and is kept at 1 or more: a 16 pixel badge has u =
    // 0.125, and 3 * u would truncate to 0.
    p.textShadow(name, c + Vector2{0, 1 * u}, letter, Vector2{0, 2.5f} * u, static_cast<int>(std::max(1.0f, 3 * u)),
                 withAlpha(darken(base, 0.6f), 0.9f));
    p.text(name, c, letter, Color32{255, 255, 255, 255});
}

Picture makeClear(Difficulty d, int pixels) {
    Painter p(pixels, pixels);
    const float u = static_cast<float>(pixels) / 128.0f;
    const Vector2 c{64 * u, 60 * u};
    p.shadow(Shape::circle(c, 54 * u), Vector2{0, 4} * u, 6 * u, Color32{0, 0, 20, 120});
    // A silver rim.
    p.fill(Shape::circle(c, 55 * u), Paint::linear(c - Vector2{0, 55} * u, c + Vector2{0, 55} * u,
                                                   {{0, Color32{250, 252, 255, 255}}, {0.5f, Color32{196, 204, 226, 255}}, {1, Color32{132, 142, 176, 255}}}));
    // Must come after the rim, which is a full disc and would cover it. Radius 47 inside 55 leaves
    // a silver ring 8 units wide.
    medalDisc(p, u, d, 47 * u);
    // The tick, on a chip at the lower right.
    const Vector2 chip{100 * u, 98 * u};
    p.shadow(Shape::circle(chip, 20 * u), Vector2{0, 2} * u, 3 * u, Color32{0, 0, 20, 110});
    p.fill(Shape::circle(chip, 20 * u), Color32{255, 255, 255, 255});
    const Color32 tick = darken(difficultyColour(d), 0.2f);
    // The two strokes share the point (-3, 7), so they join into one tick.
    p.fill(Shape::capsule(chip + Vector2{-9, 0} * u, chip + Vector2{-3, 7} * u, 3.6f * u), tick);
    p.fill(Shape::capsule(chip + Vector2{-3, 7} * u, chip + Vector2{10, -7} * u, 3.6f * u), tick);
    return p.toPicture();
}

Picture makeFull(Difficulty d, int pixels) {
    Painter p(pixels, pixels);
    const float u = static_cast<float>(pixels) / 128.0f;
    const Vector2 c{64 * u, 60 * u};
    // One shape serves the glow, the shadow and the fill, so the three line up.
    const Shape burst = Shape::polygon(starPoints(c, 60 * u, 50 * u, 16, -90));
    p.glow(burst, 4 * u, Color32{255, 200, 60, 120});
    p.shadow(burst, Vector2{0, 4} * u, 6 * u, Color32{40, 10, 0, 130});
    p.fill(burst, Paint::linear(c - Vector2{0, 60} * u, c + Vector2{0, 60} * u,
                                {{0, Color32{255, 246, 170, 255}}, {0.5f, UiStyle::kGold}, {1, Color32{214, 120, 24, 255}}}));
    p.stroke(Shape::circle(c, 49 * u), 3 * u, Color32{255, 236, 150, 255});
    medalDisc(p, u, d, 44 * u);
    // A star chip at the lower right.
    const Vector2 chip{100 * u, 98 * u};
    p.shadow(Shape::circle(chip, 21 * u), Vector2{0, 2} * u, 3 * u, Color32{40, 10, 0, 120});
    p.fill(Shape::circle(chip, 21 * u), Paint::linear(chip - Vector2{0, 21} * u, chip + Vector2{0, 21} * u,
                                                      {{0, Color32{255, 120, 180, 255}}, {1, UiStyle::kAccentHot}}));
    p.fill(Shape::polygon(starPoints(chip + Vector2{0, 1} * u, 14 * u, 6 * u, 5, -90)), Color32{255, 255, 255, 255});
    return p.toPicture();
}

}  // namespace

std::shared_ptr<Picture> clearBadge(Difficulty d, int pixels) {
    // Limited before the key is built: sizes 5 and 16 share one cached picture, and a size of 0 or
    // less never reaches the painter.
    pixels = std::clamp(pixels, 16, 1024);
    // The key must hold whatever changes the picture, or the first one made would be returned for
    // the others too. The function copies d and pixels because it may run long after this call has
    // returned.
    return cachedPicture(std::string("badge/clear/") + difficultyKey(d) + "/" + std::to_string(pixels),
                         [d, pixels] { return makeClear(d, pixels); });
}

std::shared_ptr<Picture> fullComboBadge(Difficulty d, int pixels) {
    pixels = std::clamp(pixels, 16, 1024);
    // The "full" part of the key keeps these apart from clear badges of the same difficulty and
    // size.
    return cachedPicture(std::string("badge/full/") + difficultyKey(d) + "/" + std::to_string(pixels),
                         [d, pixels] { return makeFull(d, pixels); });
}

std::shared_ptr<Picture> badgeFor(int badge, Difficulty d, int pixels) {
    if (badge == 1) return clearBadge(d, pixels);
    if (badge == 2) return fullComboBadge(d, pixels);
    return nullptr;
}

}  // namespace Art
