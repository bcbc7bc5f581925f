#include "slicing/line_rend1.h"

#include "platform/input/pointer.h"
#include "slicing/swipe.h"

void LineRend1::onFrame() {
    const Pointer& p = Pointer::primary();
    if (p.pressed()) {
        myPoint.clear();
        myPoint.push_back(Swipe::pointerPoint(near));
        x = 0;   // also covers a release this component missed
    }
    if (p.held()) {
        Swipe::setCollider(Col.get(), false);
        myPoint.push_back(Swipe::pointerPoint(near));
        x += 1;
        // Without the press that starts a swipe, point x does not exist and the blade stays put.
        if (x >= 0 && static_cast<std::size_t>(x) < myPoint.size()) {
            first = myPoint[0];
            second = myPoint[static_cast<std::size_t>(x)];
            Swipe::placeBlade(Cylinder.get(), first, second, kThickness);
        }
    }
    if (p.released()) endSwipe();
}

void LineRend1::endSwipe() {
    Swipe::setCollider(Col.get(), true);
    myPoint.clear();
    x = 0;
}
