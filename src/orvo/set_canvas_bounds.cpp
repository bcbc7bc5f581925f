/*
 * Turns the safe area, given in pixels, into anchor fractions of the object's rect when the
 * component starts.
 */
#include "orvo/set_canvas_bounds.h"

#include <string>

#include "platform/log/log.h"
#include "platform/ui/rect_layout.h"

namespace Orvo {

// Nothing here follows later changes, so a new safe area or screen size needs another call of
// ApplySafeArea.
void SetCanvasBounds::onStart() { ApplySafeArea(Screen::safeArea()); }

void SetCanvasBounds::ApplySafeArea(ScreenRect area) {
    RectLayout* rect = getComponent<RectLayout>();
    const std::string who = "orvo: " + object().name() + ": SetCanvasBounds ";
    if (!rect) {
        Log::line(who + "finds no rect layout on its object; its bounds are left as they are");
        return;
    }
    const int screenWidth = Screen::width();
    const int screenHeight = Screen::height();
    if (screenWidth <= 0 || screenHeight <= 0) {
        // Dividing by a side of 0 (a minimised window) would make every anchor NaN.
        Log::line(who + "sees a screen of " + std::to_string(screenWidth) + " x " + std::to_string(screenHeight) +
                  " pixels (a minimised window?); its bounds are left as they are");
        return;
    }
    // Anchors are fractions of the screen: at 1080 x 1920, an area with y 96 and height 1728 gives
    // a lower anchor of 0.05 and an upper one of 0.95.
    const float w = static_cast<float>(screenWidth);
    const float h = static_cast<float>(screenHeight);
    rect->setAnchorMin({area.x / w, area.y / h});
    rect->setAnchorMax({(area.x + area.width) / w, (area.y + area.height) / h});
}

}  // namespace Orvo
