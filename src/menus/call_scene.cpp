#include "menus/call_scene.h"

#include "menus/button_controller.h"
#include "menus/read_scene.h"
#include "platform/core/engine.h"
#include "stage/stage_table.h"

void CallScene::onCreate() { SceneName = ReadScene::SceneName; }

void CallScene::OnRetryButtonClicked() { Engine::current()->loadScene(SceneName); }

void CallScene::OnNextButtonClicked() {
    const auto next = successorOf(SceneName);
    if (!next) return;
    // Set first, so the difficulty select and the song art see the new stage if the player goes there.
    ButtonController::ButtonName = std::string(next->buttonName);
    Engine::current()->loadScene(std::string(next->scene));
}
