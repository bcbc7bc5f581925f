// line_rend.h: the swipe that spawns a new thin blade copy from the press point to the release point,
// at the release, and LineController, which removes those copies at the next press. Once per real
// frame, whatever the time scale; in a frame the press comes first, then the release.
#pragma once
#include <vector>

#include "platform/core/component.h"
#include "platform/core/prefab.h"

class LineRend : public Component {
public:
    static constexpr float kDepthOffset = 8.8f;
    static constexpr float kThickness = 0.0005f;

    std::vector<Vector3> myPoint;
    Vector3 first{0, 0, 0};
    Vector3 second{0, 0, 0};
    Prefab Cylinder;   // the blade template; set in the scene

protected:
    void onFrame() override;
};

// On the blades LineRend spawns: removes its object at the next press anywhere.
class LineController : public Component {
protected:
    void onFrame() override;
};
