// canvas_scaler_controller.h: picks, once in its start step, whether its canvas scales with the
// screen's width or height, by comparing the screen's aspect (height / width) with the design's:
// isMatchWidth and a screen taller than the design -> match 0; not isMatchWidth and a screen wider
// than the design -> match 1; anything else (an equal aspect too) leaves the scene's match factor.
#pragma once
#include "platform/core/component.h"

namespace Orvo {

class CanvasScalerController : public Component {
public:
    float width = 1080;        // design size, set in the scene
    float height = 1920;
    bool isMatchWidth = true;

    float Width() const { return width; }
    float Height() const { return height; }

protected:
    // Without a canvas on its object, or with a screen or design of no size, it changes nothing and
    // logs one line naming the object and the fault.
    void onStart() override;
};

}  // namespace Orvo
