// level_select.h: the difficulty select. Easy and Normal show the chosen stage's stored best score and
// best maximum combo and the start button; Hard has no song and hides the start button, leaving the
// texts as they are. Start loads the stage's scene of the chosen difficulty, when it has one.
#pragma once
#include <cstdint>
#include <string>

#include "platform/core/component.h"
#include "stage/stage_table.h"

class LevelSelect : public Component {
public:
    // The records on show. They outlive scene loads and are written only here, so a stage without a
    // row for the chosen difficulty shows the values of the last stage that had one.
    static inline float highscore = 0;
    static inline std::int32_t maxcombo = 0;

    Ref<Object> HighScore;     // display objects with a UI text; set in the scene
    Ref<Object> MaxCombo;
    Ref<Object> StartButton;

    std::string ButtonName;    // ButtonController::ButtonName, copied on creation
    bool EasyButton = false;   // the chosen difficulty: at most one is true
    bool NormalButton = false;
    bool HardButton = false;

    void OnEasyButtonClicked();     // reads "S{n}EHS", "S{n}EMC" for "Stage1" … "Stage9"
    void OnNormalButtonClicked();   // reads "S{n}NHS", "S{n}NMC" for "Stage1" … "Stage6"
    void OnHardButtonClicked();
    void OnStartButtonClicked();    // Easy, else Normal: that scene of the table; else nothing

protected:
    void onCreate() override;       // hides the banner and the three objects; nothing is chosen

private:
    void choose(bool easy, bool normal, bool hard);
    void showRecords(Difficulty difficulty);
};
