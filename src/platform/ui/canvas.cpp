/*
 * Turns the screen's pixels and a canvas's design size into one scale factor, and settles which
 * canvas an object belongs to and which of two lies on top. The setters drop values that would
 * spoil the scale, so it can divide by the design size without a test. The screen size is asked of
 * the engine at each call, so no copy of it can go stale.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/log/log.h"

void Canvas::setDesignSize(Vector2 size) {
    if (size.x > 0 && std::isfinite(size.x)) designSize_.x = size.x;
    if (size.y > 0 && std::isfinite(size.y)) designSize_.y = size.y;
}

void Canvas::setMatchFactor(float match) {
    // Every comparison with NaN is false, so the clamp would let it through.
    if (std::isnan(match)) return;
    match_ = std::clamp(match, 0.0f, 1.0f);
}

void Canvas::makeOverlay(PointerCapture capture) {
    overlay_ = true;
    capture_ = capture;
    if (object().transform().parent())
        Log::line("ui: canvas \"" + object().name() +
                  "\" is made an overlay but has a parent; only a top-level object is kept across scene "
                  "loads, so this one goes with its parent");
    object().keepAcrossLoads();
}

Vector2 Canvas::screenSize() const {
    const Engine& e = object().scene().engine();
    return {static_cast<float>(e.screenWidth()), static_cast<float>(e.screenHeight())};
}

ScreenRect Canvas::screenRect() const {
    const Vector2 size = screenSize();
    return {0, 0, size.x, size.y};
}

float Canvas::scaleFactor() const {
    const Vector2 screen = screenSize();
    // The logarithm of 0 is minus infinity, and two of those would blend to NaN.
    if (!(screen.x > 0) || !(screen.y > 0)) return 1;
    // The blend is geometric (a lerp of logarithms), so match 0.5 on a screen twice the design's
    // width and the same height scales by sqrt 2, not 1.5.
    const float logWidth = std::log2(screen.x / designSize_.x);
    const float logHeight = std::log2(screen.y / designSize_.y);
    return std::exp2(logWidth + (logHeight - logWidth) * match_);
}

Canvas* Canvas::of(const Object& object) {
    for (const Object* o = &object; o; o = o->transform().parent())
        if (Canvas* c = o->get<Canvas>()) return c;
    return nullptr;
}

bool Canvas::below(const Canvas& a, const Canvas& b) {
    // A strict order: no canvas is below itself, so this can serve as a sort's comparison.
    if (a.overlay_ != b.overlay_) return !a.overlay_;
    if (a.sortOrder_ != b.sortOrder_) return a.sortOrder_ < b.sortOrder_;
    return a.object().creationSerial() < b.object().creationSerial();
}
