/*
 * Paints the sheet that covers a locked song: dark rounded glass, a gold padlock and two lines of
 * text on one square canvas. makeLockOverlay works from back to front, so the padlock's body hides
 * where the shackle ends, and lockOverlay asks the art cache for the result under a single key.
 */
#include "scenes/art/lock_art.h"

#include "platform/paint/painter.h"
#include "scenes/art/art_cache.h"
#include "scenes/art/ui_style.h"

namespace Art {

namespace {

Picture makeLockOverlay() {
    const int size = UiStyle::kLockOverlayPixels;
    const float s = static_cast<float>(size);
    Painter p(size, size);
    const Shape frame = Shape::roundedRect(p.bounds(), 44);   // the song art's corners
    // Opacity rises from 214 at the top to 248 at the bottom, so the art beneath shows through
    // more behind the upper part.
    p.fill(frame, Paint::linear({0, 0}, {0, s}, {{0, Color32{6, 8, 24, 214}}, {0.6f, Color32{6, 8, 24, 236}}, {1, Color32{6, 8, 24, 248}}}));
    p.save();
    p.clip(frame);
    p.fill(Shape::stripes({0, 0}, 45, 34, 14), Color32{255, 255, 255, 9});   // hazard hatching, barely there
    p.restore();
    // Inset 2 with radius 42 keeps this 4 pixel rim concentric with the 44 radius corners and
    // inside the picture.
    p.stroke(Shape::roundedRect(p.bounds().inset(2), 42), 4, withAlpha(UiStyle::kGold, 0.55f));

    // The padlock.
    const Vector2 c{s * 0.5f, 150};
    const DrawRect body{c.x - 62, c.y - 4, 124, 96};
    p.glow(Shape::roundedRect(body, 20), 26, withAlpha(UiStyle::kGold, 0.28f));
    p.fill(Shape::arc({c.x, c.y - 6}, 40, 180, 180, 12), Paint::linear({0, c.y - 60}, {0, c.y},
                                                                       {{0, Color32{240, 242, 250, 255}}, {1, Color32{150, 156, 180, 255}}}));
    // The legs run on from the arc's ends, 40 either side, down past y 160; the body starts at 146
    // and covers their ends.
    p.fill(Shape::capsule({c.x - 40, c.y - 8}, {c.x - 40, c.y + 10}, 12), Color32{150, 156, 180, 255});
    p.fill(Shape::capsule({c.x + 40, c.y - 8}, {c.x + 40, c.y + 10}, 12), Color32{150, 156, 180, 255});
    p.shadow(Shape::roundedRect(body, 20), {0, 6}, 8, Color32{0, 0, 0, 140});
    p.fill(Shape::roundedRect(body, 20), Paint::linear({0, body.y}, {0, body.y + body.height},
                                                      {{0, Color32{255, 230, 130, 255}}, {0.5f, UiStyle::kGold}, {1, Color32{210, 128, 24, 255}}}));
    p.stroke(Shape::roundedRect(body.inset(5), 15), 2, Color32{255, 246, 200, 150});
    p.fill(Shape::circle({c.x, body.y + 38}, 13), Color32{70, 36, 0, 255});
    p.fill(Shape::polygon({{c.x - 6, body.y + 42}, {c.x + 6, body.y + 42}, {c.x + 9, body.y + 70}, {c.x - 9, body.y + 70}}), Color32{70, 36, 0, 255});

    TextStyle line;
    line.size = 44;
    p.textShadow("Watch an ad\nto unlock", {s * 0.5f, 306}, line, {0, 3}, 4, Color32{0, 0, 0, 200});
    p.text("Watch an ad\nto unlock", {s * 0.5f, 306}, line, UiStyle::kTextPrimary);
    return p.toPicture();
}

}  // namespace

std::shared_ptr<Picture> lockOverlay() { return cachedPicture("lock_overlay", makeLockOverlay); }

}  // namespace Art
