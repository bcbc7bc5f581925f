/*
 * Keeps the run's tally in static members, so it outlives the scene's component: creation zeroes
 * it and ScoreCount advances it one hit at a time.
 */
#include "judgement/score_counter.h"

#include <algorithm>
#include <string>

#include "platform/ui/text.h"

void ScoreCounter::onCreate() {
    score = 0;
    combo = 0;
    finalcombo = 0;
    // The score display keeps the scene's text until the first hit.
    if (Object* c = ComboText.get()) c->setActive(false);
}

void ScoreCounter::ScoreCount() {
    score += kPointsPerHit;
    combo += 1;
    if (Object* s = ScoreText.get())
        if (Text* t = s->get<Text>()) t->setText(std::to_string(score));
    if (combo >= kComboShownFrom) {
        if (Object* c = ComboText.get()) {
            c->setActive(true);
            if (Text* t = c->get<Text>()) t->setText(std::to_string(combo));
        }
    }
    // Nothing here lowers this value within a run, so the longest streak survives when combo is
    // set back.
    finalcombo = std::max(finalcombo, combo);
}
