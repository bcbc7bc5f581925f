#include "platform/ui/ui_hit_test.h"

#include <algorithm>

#include "platform/core/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_layout.h"

namespace {

bool hits(const Object& object, Vector2 pixel) {
    const auto rect = RectLayout::rectOf(object);
    return rect && rect->contains(pixel);
}

// Pairs each element with its canvas; a switched-off canvas is neither drawn nor hit, and neither is
// anything on it.
template <class T, class Pair>
void pairWithCanvas(const std::vector<T*>& found, std::vector<Pair>& out) {
    out.clear();
    for (T* element : found) {
        Canvas* canvas = Canvas::of(element->object());
        if (canvas && canvas->enabled()) out.push_back({element, canvas});
    }
}

}  // namespace

UiHit UiHitTest::at(const Scene& scene, Vector2 pixel) {
    canvases_.clear();
    foundButtons_.clear();
    foundImages_.clear();
    scene.findAll(canvases_);     // active and enabled ones, in scene order
    scene.findAll(foundButtons_);
    scene.findAll(foundImages_);
    pairWithCanvas(foundButtons_, buttons_);
    pairWithCanvas(foundImages_, images_);
    // A stable insertion sort: a scene holds a handful of canvases, and std::stable_sort would take
    // a heap buffer on every press.
    for (std::size_t i = 1; i < canvases_.size(); ++i)
        for (std::size_t j = i; j > 0 && Canvas::below(*canvases_[j], *canvases_[j - 1]); --j)
            std::swap(canvases_[j], canvases_[j - 1]);

    UiHit hit;
    for (auto c = canvases_.rbegin(); c != canvases_.rend(); ++c) {
        Canvas* canvas = *c;
        for (auto b = buttons_.rbegin(); b != buttons_.rend(); ++b) {
            if (b->canvas != canvas || !hits(b->element->object(), pixel)) continue;
            hit.button = b->element;
            if (canvas->pointerCapture() != PointerCapture::None) hit.capturedBy = canvas;
            return hit;
        }
        if (captures(*canvas, pixel)) {
            hit.capturedBy = canvas;
            return hit;
        }
    }
    return hit;
}

bool UiHitTest::captures(const Canvas& canvas, Vector2 pixel) const {
    switch (canvas.pointerCapture()) {
        case PointerCapture::None:
        case PointerCapture::OnButtons: return false;   // its buttons were all missed already
        case PointerCapture::WholeScreen: return true;
        case PointerCapture::OnElements: break;
    }
    // Buttons of this canvas were all missed already; its images decide.
    for (const auto& i : images_)
        if (i.canvas == &canvas && hits(i.element->object(), pixel)) return true;
    return false;
}
