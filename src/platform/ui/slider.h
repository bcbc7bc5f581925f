// slider.h: a gauge: a value kept within [minimum, maximum] and a fill image whose rect grows from
// the left edge to the value's place (its anchors are set on every change). Players do not drag it.
#pragma once
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/ui/image.h"

class Slider : public Component {
public:
    bool frozenByPause() const override { return false; }   // an engine part: a pause leaves it be
    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    void setMinValue(float v);      // the value is clamped again; NaN is ignored
    void setMaxValue(float v);
    float value() const { return value_; }
    void setValue(float v);         // clamped to the range (a range set upside down counts as the
                                    // same range the right way up); NaN counts as the minimum
    float normalizedValue() const;  // 0 at the minimum, 1 at the maximum; 0 for an empty range

    Image* fill() const { return fill_.get(); }
    void setFill(Image* image);     // the fill's object should carry a RectLayout under the fill area

protected:
    void onCreate() override { updateFill(); }

private:
    void clampValue();
    void updateFill();

    float min_ = 0;
    float max_ = 1;
    float value_ = 0;
    Ref<Image> fill_;
};
