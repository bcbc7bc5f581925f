/*
 * Keeps the press point until the release, then lays the blade between the two.
 */
#include "slicing/line_rend2.h"

#include "platform/input/pointer.h"
#include "slicing/swipe.h"

void LineRend2::onFrame() {
    const Pointer& p = Pointer::primary();
    if (p.pressed()) {
        myPoint.clear();
        myPoint.push_back(Swipe::pointerPoint(kDepthOffset));
    }
    // Not an else: a press and release seen in one frame still give two points.
    if (!p.released()) return;
    myPoint.push_back(Swipe::pointerPoint(kDepthOffset));
    if (myPoint.size() >= 2) {   // fewer: the press was not seen, no blade
        first = myPoint[0];
        second = myPoint[1];
        Swipe::placeBlade(Cylinder.get(), first, second, kThickness);
    }
    myPoint.clear();
}
