#include "platform/ui/rect_layout.h"

#include "platform/core/engine.h"
#include "platform/ui/canvas.h"

namespace {

ScreenRect wholeScreen(const Object& object) {
    const Engine& e = object.scene().engine();
    return {0, 0, static_cast<float>(e.screenWidth()), static_cast<float>(e.screenHeight())};
}

// The rect of `object` (a canvas's is the screen, a layout's is laid out on its parent's, anything
// else fills its parent), with the scale of the canvas it belongs to. Objects on no canvas lay out
// on the whole screen at scale 1.
ScreenRect layOut(const Object& object, float scale) {
    if (const Canvas* c = object.get<Canvas>()) return c->screenRect();
    const Object* parent = object.transform().parent();
    const ScreenRect outer = parent ? layOut(*parent, scale) : wholeScreen(object);
    const RectLayout* layout = object.get<RectLayout>();
    if (!layout) return outer;
    const Vector2 min = outer.min() + layout->anchorMin() * outer.size() + layout->offsetMin() * scale;
    const Vector2 max = outer.min() + layout->anchorMax() * outer.size() + layout->offsetMax() * scale;
    return {min.x, min.y, max.x - min.x, max.y - min.y};
}

float scaleOf(const Object& object) {
    const Canvas* c = Canvas::of(object);
    return c ? c->scaleFactor() : 1.0f;
}

}  // namespace

void RectLayout::setSizeDelta(Vector2 size) {
    const Vector2 position = anchoredPosition();
    offsetMin_ = position - size * pivot_;
    offsetMax_ = offsetMin_ + size;
}

void RectLayout::setAnchoredPosition(Vector2 position) {
    const Vector2 size = sizeDelta();
    offsetMin_ = position - size * pivot_;
    offsetMax_ = offsetMin_ + size;
}

ScreenRect RectLayout::screenRect() const { return layOut(object(), scaleOf(object())); }

Vector2 RectLayout::pivotPosition() const {
    const ScreenRect r = screenRect();
    return r.min() + r.size() * pivot_;
}

Canvas* RectLayout::canvas() const { return Canvas::of(object()); }

std::optional<ScreenRect> RectLayout::rectOf(const Object& object) {
    const Canvas* c = Canvas::of(object);
    if (!c && !object.get<RectLayout>()) return std::nullopt;
    return layOut(object, c ? c->scaleFactor() : 1.0f);
}
