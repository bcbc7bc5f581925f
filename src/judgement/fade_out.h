// fade_out.h: a short-lived mark (a miss flash): its renderer's alpha falls from the material's own to 0
// over `seconds` of real time while the object grows by `grow`, and then the object is removed. Real
// time, so a mark made just before a pause is gone by the end of the countdown.
#pragma once
#include "platform/core/component.h"
#include "platform/render/material.h"

class FadeOut : public Component {
public:
    bool frozenByPause() const override { return false; }

    float seconds = 0.35f;
    float grow = 0.25f;   // the extra size at the end, relative to the start

protected:
    void onCreate() override;
    void onFrame() override;

private:
    double born_ = 0;
    Vector3 baseScale_{1, 1, 1};
    Material base_;
    bool removing_ = false;
};
