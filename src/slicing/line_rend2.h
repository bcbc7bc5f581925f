// line_rend2.h: a swipe that places the scene's blade from the press point to the release point when
// the finger lifts. Once per real frame, whatever the time scale.
#pragma once
#include <vector>

#include "platform/core/component.h"

class LineRend2 : public Component {
public:
    static constexpr float kDepthOffset = 8.8f;
    static constexpr float kThickness = 0.05f;

    std::vector<Vector3> myPoint;
    Vector3 first{0, 0, 0};
    Vector3 second{0, 0, 0};
    Ref<Object> Cylinder;

protected:
    void onFrame() override;
};
