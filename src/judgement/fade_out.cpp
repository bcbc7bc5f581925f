/*
 * Captures the starting scale and material once, then derives each frame's look from them and the
 * elapsed real time, so nothing compounds between frames.
 */
#include "judgement/fade_out.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/render/renderer.h"

void FadeOut::onCreate() {
    born_ = object().scene().engine().realTime();
    baseScale_ = transform().localScale();
    if (const Renderer* r = getComponent<Renderer>(); r && r->material()) base_ = *r->material();
}

void FadeOut::onFrame() {
    if (removing_) return;
    // Zero or negative `seconds` gives t = 1, so the object is removed on its first frame.
    const float t = seconds > 0 ? static_cast<float>(object().scene().engine().realTime() - born_) / seconds : 1;
    if (!(t < 1)) {
        removing_ = true;
        object().scene().remove(object());
        return;
    }
    const float k = t > 0 ? t : 0;
    transform().setLocalScale(Vector3(baseScale_.x * (1 + grow * k), baseScale_.y * (1 + grow * k), baseScale_.z));
    if (Renderer* r = getComponent<Renderer>()) {
        Material m = base_;
        // Halfway through, an alpha of 200 becomes 100.
        m.color.a = static_cast<std::uint8_t>(std::lround(static_cast<float>(base_.color.a) * (1 - k)));
        r->setMaterial(m);
    }
}
