/*
 * Runs the difficulty select for the stage whose button name ButtonController holds. Creation
 * copies that name, clears the choice and hides the records and start button. A click on easy or
 * normal sets its flag, then fills and reveals them; the start click turns the flag into a scene
 * name and loads it.
 */
#include "menus/level_select.h"

#include "judgement/result.h"
#include "menus/button_controller.h"
#include "menus/display.h"
#include "orvo/ad.h"
#include "platform/core/engine.h"

void LevelSelect::onCreate() {
    Orvo::Ad::HideBanner();
    ButtonName = ButtonController::ButtonName;
    choose(false, false, false);
    Display::hide(HighScore);
    Display::hide(MaxCombo);
    Display::hide(StartButton);
}

// Sets all three flags together, so choosing one difficulty drops the previous choice; callers
// pass at most one true.
void LevelSelect::choose(bool easy, bool normal, bool hard) {
    EasyButton = easy;
    NormalButton = normal;
    HardButton = hard;
}

void LevelSelect::showRecords(Difficulty difficulty) {
    if (const auto keys = recordKeysOf(ButtonName, difficulty)) {
        const StoredRecords r = readRecords(Engine::current()->prefs(), *keys);
        highscore = r.highScore;
        maxcombo = r.maxCombo;
    }
    // The result screen's format, so a record reads the same on both screens.
    Display::setText(HighScore, Result::formatScore(highscore));
    Display::setText(MaxCombo, std::to_string(maxcombo));
    Display::show(HighScore);
    Display::show(MaxCombo);
    Display::show(StartButton);
}

void LevelSelect::OnEasyButtonClicked() {
    choose(true, false, false);
    showRecords(Difficulty::Easy);
}

void LevelSelect::OnNormalButtonClicked() {
    choose(false, true, false);
    showRecords(Difficulty::Normal);
}

void LevelSelect::OnHardButtonClicked() {
    choose(false, false, true);
    Display::hide(StartButton);
}

void LevelSelect::OnStartButtonClicked() {
    std::optional<std::string_view> scene;
    if (EasyButton) scene = sceneOf(ButtonName, Difficulty::Easy);
    else if (NormalButton) scene = sceneOf(ButtonName, Difficulty::Normal);
    // The scene stays empty when neither easy nor normal is chosen or the stage has no matching
    // scene, and the click then loads nothing.
    if (scene) Engine::current()->loadScene(std::string(*scene));
}
