#include "menus/badge_loader.h"

#include "menus/read_scene.h"
#include "platform/core/engine.h"
#include "stage/stage_table.h"

int BadgeLoader::GetBadge() {
    if (const auto place = stageOfScene(ReadScene::SceneName))
        getbadge = readBadge(Engine::current()->prefs(), place->stage, place->difficulty);
    return getbadge;
}
