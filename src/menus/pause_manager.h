// pause_manager.h: the player's pause in a song scene. One handler toggles it: the first press freezes
// the game (time scale 0), shows the panel and switches the swipe off; the next hides the panel and
// the pause button and counts "3", "2", "1" a real second apart, then play resumes (time scale 1, the
// swipe and the pause button back). Presses during the countdown are ignored, and a PauseManager
// removed while paused (the panel's exit or tutorial button) unfreezes the game, so the next scene
// does not run frozen.
#pragma once
#include <string_view>

#include "platform/core/component.h"
#include "platform/time/routine.h"

class PauseManager : public Component {
public:
    static constexpr float kCountStart = 3.5f;
    static constexpr double kStepSeconds = 1;                  // real time between the digits
    static constexpr std::string_view kSwipeObject = "Canvas";  // holds the song's LineRend1

    Ref<Object> PauseButton;       // hidden during the countdown; set in the scene
    Ref<Object> PausePanel;        // shown while paused
    Ref<Object> CountText;         // holds the UI text the digits are written to
    Ref<Object> CountDownObject;   // holds the CountDown
    float count = kCountStart;
    bool Stop = false;             // from the pausing press until the countdown has ended

    void OnPauseButtonClicked();   // pauses, or starts the countdown; nothing while counting down
    bool countingDown() const { return countingDown_; }

    // The countdown's three steps, each a routine started by the one before; the first one's digit
    // is written inside the resume press.
    Routine WaitRealTime();
    Routine WaitRealTime1();
    Routine WaitRealTime2();

protected:
    void onCreate() override;
    void onDestroy() override;

private:
    void pause();
    void resume();
    void writeDigit();        // count -= 1, shown rounded half away from zero
    void endPause();
    void setSwipe(bool on);   // the one place the pause reaches the swipe

    bool countingDown_ = false;
};
