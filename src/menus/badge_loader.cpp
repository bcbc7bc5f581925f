/*
 * Reads stored clear badges into one shared static, getbadge, by two routes. GetBadge looks up the
 * played scene's name, while creation looks up the object's own name and then shows or hides its
 * picture.
 */
#include "menus/badge_loader.h"

#include "menus/read_scene.h"
#include "platform/core/engine.h"
#include "platform/ui/image.h"
#include "stage/stage_table.h"

int BadgeLoader::GetBadge() {
    if (const auto place = stageOfScene(ReadScene::SceneName))
        getbadge = readBadge(Engine::current()->prefs(), place->stage, place->difficulty);
    return getbadge;
}

void BadgeLoader::onCreate() {
    ButtonName = object().name();
    for (const Difficulty d : {Difficulty::Easy, Difficulty::Normal, Difficulty::Hard}) {
        for (int n = 1; n <= kLastStageNumber; ++n) {
            // Names are built and compared rather than parsed, at most 30 tries for 3 difficulties
            // and 10 stages.
            if (badgeObjectName(n, d) != ButtonName) continue;
            getbadge = readBadge(Engine::current()->prefs(), n, d);
            Object* found = object().scene().find(ButtonName);
            badge = Ref<Object>(found);
            badgeImg = Ref<Image>(found ? found->get<Image>() : nullptr);
            // Must follow the read directly: getbadge is shared, and the next loader to be created
            // overwrites it.
            BadgeJudge();
            return;
        }
    }
}

void BadgeLoader::BadgeJudge() {
    Object* shown = badge.get();
    if (!shown) return;
    if (getbadge == 2) {
        if (Image* img = badgeImg.get()) img->setPicture(FullComBadge);
        shown->setActive(true);
    } else if (getbadge == 1) {
        shown->setActive(true);
    } else {
        // 0 is "not cleared"; anything else is not a badge the result screen ever stores.
        shown->setActive(false);
    }
}
