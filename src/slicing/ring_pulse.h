// ring_pulse.h: the ring (flame) of a cell pulses when its cube's accent sounds. The flame and its cube
// are launched in the same fixed step, and the music's accent comes `accentSeconds` later (the flight
// less the accents' lead), earlier still by the player's calibrated offset, since the music moves with
// it. The pulse swells the ring and lights it toward white for a fifth of a second; drawing only.
#pragma once
#include "platform/core/component.h"
#include "platform/render/material.h"

class RingPulse : public Component {
public:
    float accentSeconds = 0;   // game seconds from the launch to the accent; set in the template
    float swell = 0.3f;   // the ring's extra size at the peak
    float riseSeconds = 0.03f;   // from the start of the swell to the accent
    float fallSeconds = 0.22f;   // from the accent back to rest

    // The pulse's strength, 0 at rest and 1 on the accent, at `seconds` since the launch.
    float strengthAt(float seconds) const;
    float age() const { return age_; }

protected:
    void onCreate() override;
    void onFixedStep() override;
    void onFrame() override;

private:
    float age_ = 0;
    float offsetSeconds_ = 0;
    Vector3 baseScale_{1, 1, 1};
    Material base_;
    bool haveBase_ = false;
    bool pulsing_ = false;
};
