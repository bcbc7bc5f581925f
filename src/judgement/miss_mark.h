// miss_mark.h: what a player sees of a miss, beside the wall's MissJudge (which counts it): a flash at
// the missed cube's ring on the blade plane, and the broken combo written under the combo display for
// a moment ("BREAK 75", or "MISS" when there was no combo to break). Drawing only: it changes no count.
#pragma once
#include "platform/core/component.h"
#include "platform/core/prefab.h"

class MissMark : public Component {
public:
    bool frozenByPause() const override { return false; }

    Prefab flash;   // spawned at the missed cell on the blade plane; set in the scene
    Ref<Object> BreakText;   // carries the Text that shows the break; set in the scene
    float showSeconds = 0.8f;   // real time

    int lastBroken() const { return lastBroken_; }   // the combo the latest miss broke

protected:
    void onCreate() override;
    void onFixedStep() override;
    void onFrame() override;
    void onTriggerEnter(Collider& other) override;

private:
    int comboAtStep_ = 0;   // the combo as the step began, before its contacts
    int lastBroken_ = 0;
    double shownAt_ = -1;   // real seconds; below 0: hidden
    Color32 textColor_{255, 255, 255, 255};
};
