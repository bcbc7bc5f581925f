#include "judgement/miss_mark.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "judgement/score_counter.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/ui/text.h"

namespace {
constexpr float kBladePlaneZ = 55;
}

void MissMark::onCreate() {
    if (Object* o = BreakText.get()) {
        if (const Text* t = o->get<Text>()) textColor_ = t->color();
        o->setActive(false);
    }
}

void MissMark::onFixedStep() { comboAtStep_ = ScoreCounter::combo; }

void MissMark::onTriggerEnter(Collider& other) {
    if (other.object().tag() != "Cube") return;
    const Vector3 at = other.object().transform().position();
    if (flash) spawnField(flash, "flash", Vector3(at.x, at.y, kBladePlaneZ), identityRotation());
    // MissJudge on the same wall may have reset the combo already in this delivery; a chord missed
    // whole breaks the same combo with each of its cubes.
    lastBroken_ = std::max(ScoreCounter::combo, comboAtStep_);
    Object* o = BreakText.get();
    if (!o) return;
    if (Text* t = o->get<Text>()) t->setText(lastBroken_ > 0 ? "BREAK " + std::to_string(lastBroken_) : "MISS");
    o->setActive(true);
    shownAt_ = object().scene().engine().realTime();
}

void MissMark::onFrame() {
    if (shownAt_ < 0) return;
    Object* o = BreakText.get();
    if (!o) return;
    const float t =
        showSeconds > 0 ? static_cast<float>(object().scene().engine().realTime() - shownAt_) / showSeconds : 1;
    if (!(t < 1)) {
        o->setActive(false);
        shownAt_ = -1;
        return;
    }
    if (Text* text = o->get<Text>()) {
        Color32 c = textColor_;
        // Full for the first half, then fading out.
        const float left = t < 0.5f ? 1 : 2 * (1 - t);
        c.a = static_cast<std::uint8_t>(std::lround(static_cast<float>(textColor_.a) * left));
        text->setColor(c);
    }
}
