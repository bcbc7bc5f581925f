// canvas.h: the root of a user interface: it covers the whole screen and scales its design size to it.
// Scale = (screen w / design w)^(1 - match) x (screen h / design h)^match: match 0 follows the width,
// 1 the height. Canvases stack by layer (overlays above scene canvases), then sort order, then scene
// order; the same order decides which button takes a click.
#pragma once
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/ui/screen.h"

// Which presses a canvas takes from the components that read the pointer directly (see Pointer).
enum class PointerCapture {
    None,         // presses go through to the scene (buttons still take their clicks)
    OnElements,   // presses on one of its active images or buttons (a banner strip)
    OnButtons,    // presses on one of its active buttons only (a song's pause button)
    WholeScreen,  // every press anywhere (a full-screen advert)
};

class Canvas : public Component {
public:
    bool frozenByPause() const override { return false; }   // an engine part: a pause leaves it be
    static constexpr float kDesignWidth = 1080;
    static constexpr float kDesignHeight = 1920;

    Vector2 designSize() const { return designSize_; }
    void setDesignSize(Vector2 size);          // a side that is not positive keeps its old value
    float matchFactor() const { return match_; }
    void setMatchFactor(float match);          // clamped to [0, 1]; NaN is ignored
    int sortOrder() const { return sortOrder_; }
    void setSortOrder(int order) { sortOrder_ = order; }

    // Makes this an overlay: its object (a top-level one) is kept across scene loads, it stands above
    // every scene canvas whatever their sort order (overlays among themselves by sort order), and it
    // captures presses as given. One way: an overlay stays one; hide it with its object's active flag.
    void makeOverlay(PointerCapture capture = PointerCapture::WholeScreen);
    bool overlay() const { return overlay_; }
    PointerCapture pointerCapture() const { return capture_; }
    void setPointerCapture(PointerCapture capture) { capture_ = capture; }

    Vector2 screenSize() const;     // the engine's screen, in pixels
    ScreenRect screenRect() const;  // the whole screen
    float scaleFactor() const;      // screen pixels per design pixel; 1 for a screen of size 0

    // The canvas an object belongs to: its own, else the nearest one above it; nullptr for none.
    static Canvas* of(const Object& object);
    // Drawing and click order: true when `a` lies under `b`. Scene order breaks ties (the canvas made
    // later is on top), read from the objects' creation serials.
    static bool below(const Canvas& a, const Canvas& b);

private:
    Vector2 designSize_{kDesignWidth, kDesignHeight};
    float match_ = 0;
    int sortOrder_ = 0;
    bool overlay_ = false;
    PointerCapture capture_ = PointerCapture::None;
};
