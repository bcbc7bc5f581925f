// score_counter.h: the run's score and combo. Every hit is worth 150 points; from a combo of 10 the
// combo display shows the combo. The counts are shared state that the result screen reads.
#pragma once
#include "platform/core/component.h"

class ScoreCounter : public Component {
public:
    static constexpr int kPointsPerHit = 150;
    static constexpr int kComboShownFrom = 10;

    // The run's counts (reset when a song scene's ScoreCounter is created; read by Result).
    static inline int score = 0;
    static inline int combo = 0;
    static inline int finalcombo = 0;

    Ref<Object> ScoreText;   // display objects carrying a Text; set in the scene
    Ref<Object> ComboText;

    void ScoreCount();       // one hit: points, combo, displays

protected:
    void onCreate() override;
};
