/*
 * Keeps the resume display up only while scaled frame time is zero: a first step of 0.016 takes
 * count to 3.484, which hides it.
 */
#include "menus/count_down.h"

#include "menus/display.h"
#include "platform/core/engine.h"

void CountDown::onCreate() { Display::hide(CountText); }

void CountDown::PauseCountDown() {
    Display::show(CountText);
    count = kCountStart;
}

void CountDown::onFrame() {
    count -= Time::deltaTime();
    if (count < kCountStart) {
        Display::hide(CountText);
        count = kCountStart;
    }
}
