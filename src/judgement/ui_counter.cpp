/*
 * Turns a cube's contact with the trigger into sound, score, gauge and trace, in that order.
 */
#include "judgement/ui_counter.h"

#include "judgement/clear_bar.h"
#include "judgement/score_counter.h"
#include "platform/audio/audio_source.h"
#include "platform/log/trace.h"
#include "platform/physics/collider.h"

void UICounter::onTriggerEnter(Collider& other) {
    if (other.object().tag() != "Cube") return;
    if (AudioSource* hit = getComponent<AudioSource>()) hit->play();
    if (Object* o = ScoreCount.get())
        if (ScoreCounter* counter = o->get<ScoreCounter>()) counter->ScoreCount();
    ClearBar::hp += 1.0f;
    // Traced after ScoreCount has run, so with a counter linked the totals already include this
    // hit.
    Trace::event("hit").kv("score", ScoreCounter::score).kv("combo", ScoreCounter::combo);
}
