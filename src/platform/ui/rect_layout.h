// rect_layout.h: where a UI object sits inside its parent's rectangle. Anchors are fractions of the
// parent rect (origin bottom left, 0..1 on each axis); offsets are design pixels from the anchors,
// scaled by the canvas. The pivot is the rect's own reference point for size and position settings.
//   rect.min = parent.min + anchorMin * parent.size + offsetMin * scale   (max likewise)
// A new layout fills its parent: anchors (0, 0)-(1, 1), offsets 0, pivot in the centre.
#pragma once
#include <optional>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/ui/screen.h"

class Canvas;

class RectLayout : public Component {
public:
    bool frozenByPause() const override { return false; }   // an engine part: a pause leaves it be
    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    void setAnchorMin(Vector2 a) { anchorMin_ = a; }
    void setAnchorMax(Vector2 a) { anchorMax_ = a; }
    void setAnchors(Vector2 min, Vector2 max) { anchorMin_ = min; anchorMax_ = max; }

    Vector2 offsetMin() const { return offsetMin_; }   // design pixels from anchorMin to the rect's min corner
    Vector2 offsetMax() const { return offsetMax_; }   // design pixels from anchorMax to the rect's max corner
    void setOffsetMin(Vector2 o) { offsetMin_ = o; }
    void setOffsetMax(Vector2 o) { offsetMax_ = o; }
    void setOffsets(Vector2 min, Vector2 max) { offsetMin_ = min; offsetMax_ = max; }

    Vector2 pivot() const { return pivot_; }
    void setPivot(Vector2 p) { pivot_ = p; }   // the rect stays; later size and position settings use it

    // The rect's size beyond the anchors' span (offsetMax - offsetMin); setting it keeps the pivot's place.
    Vector2 sizeDelta() const { return offsetMax_ - offsetMin_; }
    void setSizeDelta(Vector2 size);
    // The pivot's place relative to the anchors' point under the pivot; setting it keeps the size.
    Vector2 anchoredPosition() const { return offsetMin_ + sizeDelta() * pivot_; }
    void setAnchoredPosition(Vector2 position);

    ScreenRect screenRect() const;    // in screen pixels
    Vector2 pivotPosition() const;    // the pivot in screen pixels
    Canvas* canvas() const;           // the canvas this rect is laid out on, nullptr for none

    // The screen rect of any object: its layout's, or, without one, its parent's (an object without
    // a layout fills its parent); a canvas covers the screen. Empty for an object on no canvas and
    // with no layout: it is not a UI object.
    static std::optional<ScreenRect> rectOf(const Object& object);

private:
    Vector2 anchorMin_{0, 0};
    Vector2 anchorMax_{1, 1};
    Vector2 offsetMin_{0, 0};
    Vector2 offsetMax_{0, 0};
    Vector2 pivot_{0.5f, 0.5f};
};
