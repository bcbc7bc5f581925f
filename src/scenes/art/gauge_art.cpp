#include "scenes/art/gauge_art.h"

#include "platform/paint/painter.h"
#include "scenes/art/art_cache.h"
#include "scenes/art/ui_style.h"

namespace Art {

namespace {

constexpr float kW = UiStyle::kGaugeSize.x, kH = UiStyle::kGaugeSize.y, kInset = UiStyle::kGaugeInset;
constexpr float kClearAt = 0.7f;   // the gauge's clear line, as a fraction of the fill area

Picture makeTrack() {
    Painter p(static_cast<int>(kW), static_cast<int>(kH));
    const Shape track = Shape::roundedRect(p.bounds().inset(kInset - 3), 10);
    p.fill(track, Paint::linear({0, 0}, {0, kH}, {{0, Color32{4, 6, 20, 230}}, {1, Color32{24, 28, 64, 230}}}));
    return p.toPicture();
}

Picture makeFill() {
    const float w = kW - 2 * kInset, h = kH - 2 * kInset;
    Painter p(static_cast<int>(w), static_cast<int>(h));
    // Square ends: the fill is stretched from the left as it grows, and the frame rounds it off.
    p.fillAll(Paint::linear({0, 0}, {0, h}, {{0, Color32{255, 255, 255, 255}}, {0.45f, Color32{236, 238, 246, 255}},
                                             {0.55f, Color32{206, 210, 224, 255}}, {1, Color32{178, 182, 200, 255}}}));
    p.fill(Shape::rect({0, 3, w, 4}), Color32{255, 255, 255, 200});
    return p.toPicture();
}

Picture makeFrame() {
    Painter p(static_cast<int>(kW), static_cast<int>(kH));
    const DrawRect outer = p.bounds().inset(2);
    const DrawRect inner = p.bounds().inset(kInset);
    const Shape outerShape = Shape::roundedRect(outer, outer.height * 0.5f);
    const Shape window = Shape::roundedRect(inner, 8);
    p.shadow(outerShape, {0, 3}, 4, Color32{0, 0, 16, 140});
    p.fill(outerShape, Paint::linear({0, 0}, {0, kH}, {{0, Color32{220, 228, 255, 255}}, {0.5f, UiStyle::kPanelEdge},
                                                       {1, Color32{44, 50, 120, 255}}}));
    p.fill(window, Color32{0, 0, 0, 255}, 0, Blend::Erase);
    p.stroke(window, 2, Color32{10, 12, 36, 200});
    // The clear line at 70 % of the fill area: a notch through the rim and a thin mark across the window.
    const float x = inner.x + inner.width * kClearAt;
    p.fill(Shape::roundedRect({x - 3, 0, 6, kH}, 3), UiStyle::kClearGreen);
    p.fill(Shape::rect({x - 1, inner.y, 2, inner.height}), withAlpha(UiStyle::kClearGreen, 0.8f));
    return p.toPicture();
}

}  // namespace

std::shared_ptr<Picture> gaugeTrack() { return cachedPicture("gauge/track", makeTrack); }
std::shared_ptr<Picture> gaugeFill() { return cachedPicture("gauge/fill", makeFill); }
std::shared_ptr<Picture> gaugeFrame() { return cachedPicture("gauge/frame", makeFrame); }

}  // namespace Art
