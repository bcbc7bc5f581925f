#include "menus/button_controller.h"

#include "platform/core/engine.h"
#include "stage/stage_table.h"

namespace {
void load(std::string_view scene) { Engine::current()->loadScene(std::string(scene)); }
}  // namespace

void ButtonController::OnExitButtonClicked() { load(SceneNames::MusicSelect); }

void ButtonController::OnTutorialButtonClicked() { load(SceneNames::Tutorial); }

void ButtonController::OnSkipButtonClicked() { load(firstSongScene()); }

void ButtonController::OnStageButtonClicked() {
    // A name without a row is stored all the same: the difficulty select then finds nothing to show.
    ButtonName = object().name();
    load(SceneNames::LevelSelect);
}
