// miss_judge.h: the back wall. A "Cube" entering it is a miss: it counts, breaks the combo, sounds and
// hides the combo display (whose text stays until the combo next reaches 10).
#pragma once
#include "platform/core/component.h"

class MissJudge : public Component {
public:
    static inline int miss = 0;   // the run's misses (reset when a song scene's MissJudge is created)

    Ref<Object> ComboText;        // the same combo display as ScoreCounter's; set in the scene

protected:
    void onCreate() override;
    void onTriggerEnter(Collider& other) override;
};
