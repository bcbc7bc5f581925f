/*
 * Turns a cube's trigger entry into a counted miss and resets the static combo held by
 * ScoreCounter.
 */
#include "judgement/miss_judge.h"

#include "judgement/score_counter.h"
#include "platform/audio/audio_source.h"
#include "platform/log/trace.h"
#include "platform/physics/collider.h"

void MissJudge::onCreate() { miss = 0; }

void MissJudge::onTriggerEnter(Collider& other) {
    if (other.object().tag() != "Cube") return;
    miss += 1;
    ScoreCounter::combo = 0;
    // Sound and display are both optional; the miss counts without them.
    if (AudioSource* sound = getComponent<AudioSource>()) sound->play();
    if (Object* c = ComboText.get()) c->setActive(false);
    Trace::event("miss").kv("miss", miss);
}
