// set_canvas_bounds.h: fits its object's rect to the screen's safe area (free of notches and
// rounded corners), once in its start step. For that the rect must be a child of a canvas that
// covers the screen, with zero offsets (see scenes/fitted_canvas.h).
#pragma once
#include "platform/core/component.h"
#include "platform/ui/screen.h"

namespace Orvo {

class SetCanvasBounds : public Component {
public:
    // Anchors = the area's corners as fractions of the screen (lower left first); offsets untouched.
    // Without a rect layout, or on a screen of no size, it changes nothing and logs one line.
    void ApplySafeArea(ScreenRect area);

protected:
    void onStart() override;
};

}  // namespace Orvo
