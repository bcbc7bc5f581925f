// A gauge slider in a scene: its value stays in range and its fill follows the value.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/slider.h"
#include "support/headless.h"

TEST(UiSlider, TheValueIsClampedToTheRangeAndTheFillFollowsIt) {
    TestEngine te;
    Slider* slider = nullptr;
    Image* fill = nullptr;
    te.scene("S", [&](Scene& s) {
        Object& canvas = s.createObject("Canvas");
        canvas.add<Canvas>();
        Object& gauge = s.createObject("Gauge", &canvas);
        auto& r = gauge.add<RectLayout>();
        r.setAnchors({0, 0}, {0, 0});
        r.setOffsets({100, 100}, {500, 150});
        slider = &gauge.add<Slider>();
        Object& f = s.createObject("Fill", &gauge);
        f.add<RectLayout>();
        fill = &f.add<Image>();
        slider->setFill(fill);
        slider->setMaxValue(100);
    });
    te.start("S");

    struct Case { float set, want; };
    const Case cases[] = {{70, 70}, {130, 100}, {-5, 0}, {100, 100}, {0, 0}, {std::nanf(""), 0}};
    for (const Case& c : cases) {
        slider->setValue(c.set);
        te.frames(1);
        EXPECT_EQ(slider->value(), c.want) << c.set;
        EXPECT_FLOAT_EQ(fill->getComponent<RectLayout>()->screenRect().width, 400 * c.want / 100) << c.set;
    }

    slider->setValue(80);
    slider->setMaxValue(50);   // a lower maximum pulls the value down with it
    EXPECT_EQ(slider->value(), 50);
    slider->setMinValue(60);   // a range set upside down clamps as [50, 60]
    EXPECT_EQ(slider->value(), 50);
    slider->setValue(75);
    EXPECT_EQ(slider->value(), 60);
}
