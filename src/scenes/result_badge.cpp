#include "scenes/result_badge.h"

#include "judgement/result.h"
#include "platform/ui/image.h"

void ResultBadge::onStart() {
    const Result* r = result.get();
    Image* image = getComponent<Image>();
    if (!r || !image) return;
    if (r->getbadge >= 2) {
        image->setPicture(fullPicture);
    } else if (r->getbadge == 1) {
        image->setPicture(clearedPicture);
    } else {
        object().setActive(false);
    }
}
