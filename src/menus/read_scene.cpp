#include "menus/read_scene.h"

#include "orvo/ad.h"
#include "platform/core/engine.h"

void ReadScene::onCreate() {
    Orvo::Ad::ShowBanner();
    // During a scene's creation steps the active name is already the new scene's.
    SceneName = Engine::current()->sceneName();
}
