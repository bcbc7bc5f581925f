/*
 * Draws the banner for the end of a song in one of three looks and hands it out through the art
 * cache. judgementBanner first reduces its argument to 0, 1 or 2; makeBanner then takes word,
 * colours and size from lookOf and puts ribbon, sheen and lettering into one callable. For state 0
 * drawSliced runs that callable twice, which breaks the banner in two; the other states run it
 * once.
 */
#include "scenes/art/judgement_art.h"

#include <string>

#include "platform/paint/painter.h"
#include "scenes/art/art_cache.h"
#include "scenes/art/cube_motif.h"
#include "scenes/art/ui_style.h"

namespace Art {

namespace {

struct BannerLook {
    const char* word;
    Color32 from, to;       // the ribbon's gradient
    Color32 ink, shade;     // the word and its extruded side
    Color32 spark;
    float size;
};

BannerLook lookOf(int clear) {
    if (clear == 2)
        return {"FULL COMBO", Color32{255, 236, 140, 255}, Color32{255, 150, 40, 255}, Color32{255, 255, 255, 255},
                Color32{170, 70, 0, 255}, Color32{255, 250, 200, 255}, 112};
    if (clear == 1)
        return {"CLEAR", UiStyle::kClearGreen, UiStyle::kAccent, Color32{255, 255, 255, 255}, Color32{10, 90, 80, 255},
                Color32{220, 255, 250, 255}, 150};
    return {"FAILED", Color32{120, 40, 64, 255}, Color32{60, 24, 52, 255}, Color32{255, 214, 220, 255},
            Color32{40, 6, 20, 255}, Color32{0, 0, 0, 0}, 140};
}

// Expects 0, 1 or 2: lookOf gives any other value the FAILED look, but only an exact 0 is drawn
// broken.
Picture makeBanner(int clear) {
    const int w = static_cast<int>(UiStyle::kBannerSize.x), h = static_cast<int>(UiStyle::kBannerSize.y);
    Painter p(w, h);
    const BannerLook k = lookOf(clear);
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    // A slanted ribbon across the middle, like a blade's cut.
    const Shape ribbon = Shape::polygon({{40, 78}, {fw - 10, 58}, {fw - 40, fh - 78}, {10, fh - 58}});
    TextStyle style;
    style.size = k.size;
    style.tracking = 6;
    const CoverageMask word = Painter::textMask(k.word, style);
    // The side reaches 9 pixels down and is filled before the word, so the face covers its top; c
    // sits 4 pixels high to offset about half of it.
    const CoverageMask side = word.extruded({0, 1}, 9);
    const Vector2 c{fw * 0.5f, fh * 0.5f - 4};
    const auto plate = [&] {
        p.shadow(ribbon, {0, 12}, 16, Color32{0, 0, 16, 150});
        p.fill(ribbon, Paint::linear({0, 0}, {fw, 0}, {{0, k.from}, {1, k.to}}));
        p.save();
        p.clip(ribbon);
        p.fill(Shape::rect({0, 0, fw, fh * 0.5f}), Paint::linear({0, 58}, {0, fh * 0.5f},
                                                                {{0, Color32{255, 255, 255, 80}}, {1, Color32{255, 255, 255, 0}}}));
        p.restore();
        p.stroke(ribbon, 3, Color32{255, 255, 255, 120});
        p.fillMask(side, c, k.shade);
        p.fillMask(word, c, k.ink);
    };
    // A failed run's banner is broken in two; the others are whole.
    if (clear == 0) drawSliced(p, {fw * 0.52f, fh * 0.5f}, 74, 10, 12, plate);
    else plate();
    // Alpha 0 in the look is the switch for no sparkles, as FAILED has.
    if (k.spark.a > 0) {   // sparkles at the ribbon's ends
        for (const Vector2 at : {Vector2{70, 60}, Vector2{fw - 90, fh - 62}, Vector2{fw - 150, 52}, Vector2{130, fh - 50}}) {
            p.glow(Shape::polygon(starPoints(at, 22, 5, 4, -90)), 8, withAlpha(k.spark, 0.6f));
            p.fill(Shape::polygon(starPoints(at, 22, 5, 4, -90)), k.spark);
        }
    }
    return p.toPicture();
}

}  // namespace

std::shared_ptr<Picture> judgementBanner(int clear) {
    // Values such as -1 or 7 become 0 before the key is built, so they share the FAILED picture's
    // entry.
    const int state = clear == 1 || clear == 2 ? clear : 0;
    return cachedPicture("judgement/" + std::to_string(state), [state] { return makeBanner(state); });
}

}  // namespace Art
