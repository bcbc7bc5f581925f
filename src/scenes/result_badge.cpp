/*
 * Sets the badge picture once, at start, from the Result's merged badge value; with no badge it
 * hides its own object, and without a Result or an Image it changes nothing.
 */
#include "scenes/result_badge.h"

#include "judgement/result.h"
#include "platform/ui/image.h"
#include "scenes/look.h"

void ResultBadge::onStart() {
    const Result* r = result.get();
    Image* image = getComponent<Image>();
    if (!r || !image) return;
    const auto place = stageOfScene(r->SceneName);
    const Difficulty d = place ? place->difficulty : Difficulty::Easy;
    if (r->getbadge >= 2) {
        image->setPicture(Look::fullBadge(d));
    } else if (r->getbadge == 1) {
        image->setPicture(Look::clearBadge(d));
    } else {
        object().setActive(false);
    }
}
