// clear_bar.h: the clear gauge. One step per hit; cleared (1) from 70 % of the slider's maximum, full
// (2) at the maximum; the fill goes white, green, yellow (or the scene's colours for the three). It also owns the scene's judgement display,
// which the stage music shows near the end of the song (Judge).
#pragma once
#include "platform/core/component.h"

class Slider;
class Image;

class ClearBar : public Component {
public:
    // The run's gauge (reset when a song scene's ClearBar is created; read by Result).
    static inline float hp = 0;
    static inline Ref<Object> jud;   // the judgement display of the current song scene
    static inline int clear = 0;
    // The run's gauge as a share of the full gauge, 0 … 1 (the result screen shows it).
    static inline float share = 0;

    Ref<Slider> slider;   // its maximum is the number of hits that fills the gauge; set in the scene
    Ref<Image> fill;
    Ref<Object> judge;
    // The fill's colour in each state (it multiplies the fill's picture). A scene in the game's style
    // sets its own; these are the plain white, green and yellow.
    Color32 notClearedColor{255, 255, 255, 255};
    Color32 clearedColor{0, 255, 0, 255};
    Color32 fullColor{255, 255, 0, 255};

    static void Judge();  // shows the judgement display, cleared or not; nothing once its scene is gone

protected:
    void onCreate() override;
    void onFixedStep() override;
    // The same rule again each frame, so a hit delivered in the last fixed step before the stage
    // ends is in `clear` when the result screen reads it. The rule is idempotent.
    void onFrame() override;

private:
    void applyGauge();
};
