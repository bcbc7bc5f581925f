#include "scenes/art/logo_art.h"

#include <cmath>
#include <numbers>

#include "platform/paint/painter.h"
#include "scenes/art/art_cache.h"
#include "scenes/art/cube_motif.h"
#include "scenes/art/ui_style.h"

namespace Art {

namespace {

constexpr int kWidth = 960, kHeight = 340;

// The word as one slab: the extruded side first, then the face; drawn inside whatever clip is set.
void drawWord(Painter& p, const CoverageMask& word, const CoverageMask& side, Vector2 at) {
    p.fillMask(side, at, Paint::linear(at + Vector2{0, 40}, at + Vector2{0, 100},
                                       {{0, Color32{130, 22, 90, 255}}, {1, Color32{60, 10, 60, 255}}}));
    p.fillMask(word, at, Paint::linear(at + Vector2{0, -70}, at + Vector2{0, 70},
                                       {{0, Color32{255, 255, 255, 255}}, {0.48f, Color32{214, 236, 255, 255}},
                                        {0.52f, Color32{255, 150, 200, 255}}, {1, UiStyle::kAccentHot}}));
}

Picture makeLogo() {
    Painter p(kWidth, kHeight);
    TextStyle style;
    style.size = 210;
    style.tracking = 4;
    const CoverageMask word = Painter::textMask("CLEAVE", style);
    const CoverageMask side = word.extruded({0, 1}, 14);
    const Vector2 centre{kWidth * 0.5f, kHeight * 0.5f - 6};

    p.fillMask(word.blurred(10), centre + Vector2{0, 22}, Color32{0, 0, 20, 150});
    // The cut: a line a little off level through the middle of the word.
    const float degrees = -4;
    const float a = degrees * std::numbers::pi_v<float> / 180.0f;
    const Vector2 along{std::cos(a), std::sin(a)}, across{-along.y, along.x};
    const float gap = 14, slide = 18;
    p.save();   // lower half: stays, shows its cut face along the top
    p.translate(across * (gap * 0.5f) - along * (slide * 0.5f));
    p.clip(Shape::halfPlane(centre, -across));
    drawWord(p, word, side, centre);
    p.clip(Shape::halfPlane(centre + across * 12.0f, across));
    p.fillMask(word, centre, Paint::linear(centre, centre + across * 12.0f, {{0, Color32{255, 250, 210, 255}}, {1, UiStyle::kCubeCut}}));
    p.restore();
    p.save();   // upper half: slid up along the cut
    p.translate(-across * (gap * 0.5f) + along * (slide * 0.5f));
    p.clip(Shape::halfPlane(centre, across));
    drawWord(p, word, side, centre);
    p.restore();
    drawBladeStreak(p, centre - along * 470.0f, centre + along * 470.0f, 12, UiStyle::kAccent);
    return p.toPicture();
}

}  // namespace

std::shared_ptr<Picture> titleLogo() { return cachedPicture("title_logo", makeLogo); }

}  // namespace Art
