/*
 * Fills in the result screen once, at start, from the linked Result. The scene name stored there
 * gives the stage and difficulty, with Easy standing in for a scene that is no stage. Each linked
 * widget is tested on its own, so a missing one is skipped and the rest still fill.
 */
#include "scenes/result_summary.h"

#include <cmath>
#include <string>

#include "judgement/result.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "scenes/art/ui_style.h"
#include "scenes/look.h"
#include "songs/song_table.h"
#include "stage/stage_table.h"

namespace {

void show(const Ref<Object>& object, bool on) {
    if (Object* o = object.get()) o->setActive(on);
}

const char* difficultyName(Difficulty d) {
    switch (d) {
        case Difficulty::Easy: return "EASY";
        case Difficulty::Normal: return "NORMAL";
        case Difficulty::Hard: return "HARD";
    }
    return "";
}

}   // namespace

void ResultSummary::onStart() {
    const Result* r = result.get();
    if (!r) return;
    const auto place = stageOfScene(r->SceneName);
    const Difficulty d = place ? place->difficulty : Difficulty::Easy;

    if (Text* t = outcome.get()) {
        t->setText(r->clear >= 2 ? "FULL GAUGE" : r->clear == 1 ? "CLEAR" : "FAILED");
        t->setColor(r->clear >= 2 ? UiStyle::kGold : r->clear == 1 ? UiStyle::kClearGreen : UiStyle::kFailRed);
    }
    if (Text* t = song.get()) {
        // A scene that is no stage (a result screen opened on its own) names what was played, if anything.
        t->setText(place ? std::string(songArtTitle(place->stage)) + "  \u00b7  " + difficultyName(d) : r->SceneName);
    }
    if (Text* t = gauge.get()) {
        // Casting NaN or infinity to int is undefined, so such a gauge counts as 0.
        const float share = std::isfinite(r->gauge) ? r->gauge : 0.0f;
        // Rounds down, so 0.699 reads 69%, not 70%; the small addend keeps a product like 84.99999
        // from dropping to 84.
        t->setText(std::to_string(static_cast<int>(std::floor(share * 100.0f + 0.0001f))) + "%");
    }
    if (Image* image = runBadge.get()) {
        if (r->clear >= 2)
            image->setPicture(Look::fullBadge(d));
        else if (r->clear == 1)
            image->setPicture(Look::clearBadge(d));
        image->object().setActive(r->clear >= 1);
    }
    show(runBadgeNone, r->clear < 1);
    // Follows the merged badge, while the line above follows this run alone.
    show(bestBadgeNone, r->getbadge < 1);
    show(newHighScore, r->newHighScore);
    show(newMaxCombo, r->newMaxCombo);
    show(newBadge, r->newBadge);
}
