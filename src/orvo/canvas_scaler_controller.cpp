/*
 * Compares the screen's height-to-width ratio with the design's and, where they call for it, sets
 * the canvas match factor. Checks on the canvas, the screen size and the design size come first,
 * and each one that fails logs a line and returns. The screen is read once, so a later resize has
 * no effect here.
 */
#include "orvo/canvas_scaler_controller.h"

#include <cmath>
#include <string>

#include "platform/log/log.h"
#include "platform/ui/canvas.h"
#include "platform/ui/screen.h"

namespace Orvo {

void CanvasScalerController::onStart() {
    Canvas* scaler = getComponent<Canvas>();
    const std::string who = "orvo: " + object().name() + ": CanvasScalerController ";
    if (!scaler) {
        Log::line(who + "finds no canvas on its object; the match factor is left as it is");
        return;
    }
    const int screenWidth = Screen::width();
    const int screenHeight = Screen::height();
    if (screenWidth <= 0 || screenHeight <= 0) {
        Log::line(who + "sees a screen of " + std::to_string(screenWidth) + " x " + std::to_string(screenHeight) +
                  " pixels (a minimised window?); the match factor is left as it is");
        return;
    }
    const float designAspect = height / width;
    // Written as !(x > 0) so that a NaN size is refused too; the isfinite test catches an infinite
    // height or a quotient that overflows.
    if (!(width > 0) || !(height > 0) || !std::isfinite(designAspect)) {
        Log::line(who + "has a design size of " + std::to_string(width) + " x " + std::to_string(height) +
                  ", which has no aspect; the match factor is left as it is");
        return;
    }
    const float screenAspect = static_cast<float>(screenHeight) / static_cast<float>(screenWidth);
    // The default 1080 x 1920 design has an aspect of about 1.78. A 1080 x 2400 screen gives 2.22
    // and sets 0 if isMatchWidth is true; a 1536 x 2048 screen gives 1.33 and sets 1 if it is
    // false.
    if (isMatchWidth && screenAspect > designAspect) scaler->setMatchFactor(0);
    else if (!isMatchWidth && screenAspect < designAspect) scaler->setMatchFactor(1);
}

}  // namespace Orvo
