/*
 * Draws four UI surfaces: the panel, a record row's pill, the prompt strip and the swipe picture.
 * The panel and prompt makers inset their body to leave room for its shadow, then paint shadow,
 * fill and clipped decoration, and stroke the rim after the clip is lifted. The public functions
 * pass a key and a maker to the art cache; only panelBackground takes a size, so its key carries
 * width and height.
 */
#include "scenes/art/panel_art.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/paint/painter.h"
#include "scenes/art/art_cache.h"
#include "scenes/art/cube_motif.h"

namespace Art {

namespace {

Picture makePanel(int width, int height) {
    Painter p(width, height);
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // The margin is 20 at the sides, 16 above and 28 below: the shadow is shifted down 12, so the
    // bottom gets 12 more than the top.
    const DrawRect area{20, 16, w - 40, h - 44};
    // The corner is a quarter of the shorter side, up to 48: a 64 x 64 panel has a 24 x 20 body
    // and gets radius 5.
    const float radius = std::min(48.0f, std::min(area.width, area.height) * 0.25f);
    const Shape body = Shape::roundedRect(area, radius);
    p.shadow(body, {0, 12}, 16, Color32{0, 0, 12, 170});
    p.fill(body, Paint::linear({0, area.y}, {0, area.y + area.height},
                               {{0, Color32{40, 46, 104, 246}}, {0.3f, UiStyle::kPanel}, {1, Color32{14, 16, 44, 246}}}));
    p.save();
    p.clip(body);
    // A faint sliced cube in the lower right corner, the game's mark.
    p.setOpacity(0.07f);
    // The cube's corners lie 150 from a centre only 120 and 130 from the body's edges, so it
    // relies on the clip. The opacity must go back to 1 before the light is drawn.
    drawSlicedCube(p, {area.x + area.width - 120, area.y + area.height - 130}, 150, cubeColours(Color32{180, 190, 255, 255}), -30, 20, 16);
    p.setOpacity(1);
    // Light from above along the top edge.
    p.fill(Shape::rect({area.x, area.y, area.width, 140}), Paint::linear({0, area.y}, {0, area.y + 140},
                                                                        {{0, Color32{120, 140, 255, 40}}, {1, Color32{120, 140, 255, 0}}}));
    p.restore();
    p.stroke(body, 3, Paint::linear({0, area.y}, {0, area.y + area.height},
                                    {{0, lighten(UiStyle::kAccent, 0.2f)}, {0.5f, UiStyle::kPanelEdge}, {1, withAlpha(UiStyle::kPanelEdge, 0.5f)}}));
    // True for pictures taller than 444 pixels; a shorter panel has no heading line. The line sits
    // 170 below the body's top, at y 186 of the picture.
    if (area.height > 400) {   // the heading's divider, fading out at both ends
        const float y = area.y + 170;
        p.fill(Shape::roundedRect({area.x + 60, y - 1.5f, area.width - 120, 3}, 1.5f),
               Paint::linear({area.x + 60, 0}, {area.x + area.width - 60, 0},
                             {{0, withAlpha(UiStyle::kAccent, 0)}, {0.5f, UiStyle::kAccent}, {1, withAlpha(UiStyle::kAccent, 0)}}));
    }
    return p.toPicture();
}

Picture makeRecordPlate() {
    const int width = static_cast<int>(UiStyle::kRecordPlateSize.x), height = static_cast<int>(UiStyle::kRecordPlateSize.y);
    Painter p(width, height);
    const DrawRect area{4, 4, static_cast<float>(width) - 8, static_cast<float>(height) - 8};
    const Shape plate = Shape::roundedRect(area, area.height * 0.5f);
    p.fill(plate, Paint::linear({area.x, 0}, {area.x + area.width, 0},
                                {{0, Color32{255, 255, 255, 34}}, {1, Color32{255, 255, 255, 12}}}));
    p.stroke(plate, 2, Color32{255, 255, 255, 40});
    // The dot's centre is also the centre of the pill's round left end, half a height in from the
    // edge.
    p.fill(Shape::circle({area.x + area.height * 0.5f, area.centre().y}, 9), UiStyle::kAccent);
    p.glow(Shape::circle({area.x + area.height * 0.5f, area.centre().y}, 9), 8, withAlpha(UiStyle::kAccent, 0.5f));
    return p.toPicture();
}

Picture makePromptPanel() {
    const int width = static_cast<int>(UiStyle::kPromptSize.x), height = static_cast<int>(UiStyle::kPromptSize.y);
    Painter p(width, height);
    const DrawRect area{16, 14, static_cast<float>(width) - 32, static_cast<float>(height) - 36};
    const Shape body = Shape::roundedRect(area, 40);
    p.shadow(body, {0, 8}, 12, Color32{0, 0, 12, 150});
    p.glow(body, 10, withAlpha(UiStyle::kAccent, 0.16f));
    p.fill(body, Paint::linear({0, area.y}, {0, area.y + area.height},
                               {{0, Color32{34, 40, 96, 232}}, {1, Color32{12, 14, 40, 232}}}));
    p.save();
    p.clip(body);
    // The 12 pixel stripe is a plain rectangle; the clip bends it round the body's left corners.
    p.fill(Shape::rect({area.x, area.y, 12, area.height}), Paint::linear({0, area.y}, {0, area.y + area.height},
                                                                        {{0, UiStyle::kAccent}, {1, UiStyle::kAccentHot}}));
    p.restore();
    p.stroke(body, 3, withAlpha(UiStyle::kAccent, 0.85f));
    return p.toPicture();
}

Picture makeSwipeHint() {
    Painter p(256, 256);
    const Vector2 from{58, 196}, to{206, 58};
    drawBladeStreak(p, from, to, 26, UiStyle::kAccent);
    // The arrowhead at the far end.
    const Vector2 d = (to - from) / std::sqrt((to - from).x * (to - from).x + (to - from).y * (to - from).y);
    const Vector2 n{-d.y, d.x};
    // The tip goes 24 past the streak's end and the base lies 22 behind it, so the head covers the
    // taper.
    p.fill(Shape::polygon({to + d * 24.0f, to - d * 22.0f + n * 24.0f, to - d * 22.0f - n * 24.0f}), Color32{255, 255, 255, 255});
    // The finger's touch where the swipe starts.
    p.glow(Shape::circle(from, 22), 14, withAlpha(UiStyle::kAccent, 0.5f));
    p.fill(Shape::circle(from, 22), Color32{255, 255, 255, 235});
    p.stroke(Shape::circle(from, 34), 4, withAlpha(Color32{255, 255, 255, 255}, 0.6f));
    return p.toPicture();
}

}  // namespace

std::shared_ptr<Picture> panelBackground(int width, int height) {
    // Clamped before the key is made, so 3000 and 2048 share one picture, and even the smallest
    // size leaves a body with positive width and height.
    width = std::clamp(width, 64, 2048);
    height = std::clamp(height, 64, 2048);
    return cachedPicture("panel/" + std::to_string(width) + "x" + std::to_string(height),
                         [width, height] { return makePanel(width, height); });
}

std::shared_ptr<Picture> recordPlate() { return cachedPicture("panel/record_plate", makeRecordPlate); }
std::shared_ptr<Picture> promptPanel() { return cachedPicture("panel/prompt", makePromptPanel); }
std::shared_ptr<Picture> swipeHint() { return cachedPicture("panel/swipe_hint", makeSwipeHint); }

}  // namespace Art
