#include "judgement/clear_bar.h"

#include <algorithm>

#include "platform/ui/image.h"
#include "platform/ui/slider.h"

void ClearBar::onCreate() {
    hp = 0;
    jud = judge;
    clear = 0;
    share = 0;
    if (Object* j = judge.get()) j->setActive(false);
}

void ClearBar::onFixedStep() { applyGauge(); }

void ClearBar::onFrame() { applyGauge(); }

void ClearBar::applyGauge() {
    Slider* s = slider.get();
    if (!s) return;
    Image* f = fill.get();
    s->setValue(hp);
    const float value = s->value();
    const float maximum = s->maxValue();
    const float span = maximum - s->minValue();
    share = span > 0 ? std::clamp((value - s->minValue()) / span, 0.0f, 1.0f) : 0.0f;
    // A gauge without room above its minimum has nothing to fill: it never clears (a maximum of 0
    // would otherwise read as full before the first hit).
    if (!(maximum > s->minValue()) || 0.7 * static_cast<double>(maximum) > value) {
        if (f) f->setColor(notClearedColor);
        return;
    }
    if (value < maximum) {
        if (f) f->setColor(clearedColor);
        clear = 1;
    } else {
        if (f) f->setColor(fullColor);
        clear = 2;
    }
}

void ClearBar::Judge() {
    if (Object* j = jud.get()) j->setActive(true);
}
