// cutter.h: on the blade's touching object. A cuttable object entering the blade is cut by the plane
// through the blade's position whose normal is the blade's right axis (unit length whatever the scale).
#pragma once
#include "platform/core/component.h"

class Cutter : public Component {
protected:
    void onTriggerEnter(Collider& other) override;
};
