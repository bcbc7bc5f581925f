// difficulty_hint.h: on the difficulty select, a difficulty without a song of this stage looks
// unavailable (HARD everywhere, NORMAL on stages 7 to 9), and once chosen a line says so and PLAY is
// shown greyed and takes no press, so no button there does nothing.
#pragma once
#include "platform/core/component.h"

class LevelSelect;
class Text;

class DifficultyHint : public Component {
public:
    Ref<LevelSelect> level;   // set in the scene
    Ref<Object> normal, hard;   // the two buttons that may have no song
    Ref<Object> play;   // the start button
    Ref<Text> hint;

protected:
    void onStart() override;
    void onFrame() override;
};
