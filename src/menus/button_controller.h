// button_controller.h: the menus' scene changes: to the stage select, to the tutorial, past the
// tutorial, and into the difficulty select of the pressed stage button.
#pragma once
#include <string>

#include "platform/core/component.h"

class ButtonController : public Component {
public:
    static inline std::string ButtonName;   // button name of the chosen stage ("Stage1" …)

    void OnExitButtonClicked();       // loads "MusicSelect"
    void OnTutorialButtonClicked();   // loads "Tutorial"
    void OnSkipButtonClicked();       // loads the first song, "NewAge1"; ButtonName stays
    // ButtonName = the name of this component's object, whatever it is; then loads "LevelSelect".
    void OnStageButtonClicked();
};
