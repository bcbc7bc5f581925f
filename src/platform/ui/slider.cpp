/*
 * Keeps a value within its bounds and mirrors its share of the range in the fill's right anchor.
 * Each setter that accepts its input ends in updateFill().
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/rect_layout.h"

void Slider::setMinValue(float v) {
    if (std::isnan(v)) return;
    min_ = v;
    clampValue();
}

void Slider::setMaxValue(float v) {
    if (std::isnan(v)) return;
    max_ = v;
    clampValue();
}

void Slider::setValue(float v) {
    value_ = std::isnan(v) ? min_ : v;
    clampValue();
}

void Slider::clampValue() {
    // std::clamp needs its bounds in order, so a reversed range is sorted first.
    value_ = std::clamp(value_, std::min(min_, max_), std::max(min_, max_));
    updateFill();
}

float Slider::normalizedValue() const {
    if (max_ == min_) return 0;
    // A reversed range still works: from 10 to 0, the value 2.5 gives -7.5 / -10 = 0.75.
    return std::clamp((value_ - min_) / (max_ - min_), 0.0f, 1.0f);
}

void Slider::setFill(Image* image) {
    fill_ = Ref<Image>(image);
    updateFill();
}

void Slider::updateFill() {
    Image* image = fill_.get();
    if (!image) return;
    if (RectLayout* rect = image->getComponent<RectLayout>()) {
        rect->setAnchorMin({0, rect->anchorMin().y});
        rect->setAnchorMax({normalizedValue(), rect->anchorMax().y});
    }
}
