/*
 * Swells an object and lights it toward white around one moment, then lets it settle. onCreate()
 * keeps the resting scale and material, fixed steps advance the age, and onFrame() builds size and
 * colour afresh from the resting values, so rounding never adds up.
 */
#include "slicing/ring_pulse.h"

#include <algorithm>
#include <cmath>

#include "judgement/player_offset.h"
#include "platform/core/engine.h"
#include "platform/render/renderer.h"

void RingPulse::onCreate() {
    offsetSeconds_ = playerOffsetSeconds(object().scene().engine().prefs());
    baseScale_ = transform().localScale();
    if (const Renderer* r = getComponent<Renderer>(); r && r->material()) {
        base_ = *r->material();
        haveBase_ = true;
    }
}

float RingPulse::strengthAt(float seconds) const {
    const float phase = seconds - (accentSeconds - offsetSeconds_);
    // With an accent at 1 s, an offset of 0.1 s and a fall of 0.22 s, age 1.01 gives phase 0.11,
    // half the fall, so a strength of 0.25.
    if (phase < -riseSeconds || !(fallSeconds > 0)) return 0;
    if (phase < 0) return riseSeconds > 0 ? 1 + phase / riseSeconds : 1;
    if (phase >= fallSeconds) return 0;
    const float left = 1 - phase / fallSeconds;
    return left * left;
}

// Counted in fixed steps, like the flame's own life, so the time since the launch is exact.
void RingPulse::onFixedStep() { age_ += Time::deltaTime(); }

void RingPulse::onFrame() {
    const float k = strengthAt(age_);
    // One frame with k = 0 still runs after a pulse, which puts scale and colour exactly back to
    // rest.
    if (k <= 0 && !pulsing_) return;
    pulsing_ = k > 0;
    transform().setLocalScale(Vector3(baseScale_.x * (1 + swell * k), baseScale_.y * (1 + swell * k), baseScale_.z));
    if (!haveBase_) return;
    Renderer* r = getComponent<Renderer>();
    if (!r) return;
    Material m = base_;
    auto toward = [k](std::uint8_t from, float to) {
        return static_cast<std::uint8_t>(std::lround(static_cast<float>(from) + (to - static_cast<float>(from)) * k));
    };
    m.color = Color32{toward(base_.color.r, 255), toward(base_.color.g, 255), toward(base_.color.b, 255),
                      toward(base_.color.a, 255)};
    r->setMaterial(m);
}
