// stoper.h: a stop point on a moving object. In the first fixed step in which its object's world z is
// at or below the blade plane (55) it freezes every pausable object, once. Fixed steps stand still
// while the time scale is 0, and so does the stop point.
#pragma once
#include "platform/core/component.h"

class Stoper : public Component {
public:
    static constexpr float kStopZ = 55;

    bool stop = true;   // not fired yet

protected:
    void onFixedStep() override;
};
