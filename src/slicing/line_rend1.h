// line_rend1.h: the song scenes' swipe. The scene's blade follows the finger live, from the press point
// to the current point, with Col's collider off while held; the blade touches notes once the finger
// lifts. Once per real frame, whatever the time scale: the press, then the hold, then the release.
#pragma once
#include <vector>

#include "platform/core/component.h"

class LineRend1 final : public Component {
public:
    static constexpr float kThickness = 0.05f;

    std::vector<Vector3> myPoint;
    Vector3 first{0, 0, 0};
    Vector3 second{0, 0, 0};
    Ref<Object> Cylinder;   // the scene's blade
    Ref<Object> Col;        // the object whose box collider is off while the pointer is held
    int x = 0;
    float near = 1.2f;

    // Ends the swipe as a release does (Col's collider on, points cleared, x = 0). The pause calls it
    // before switching this component off, so its own button press does not leave the next swipe dead.
    void endSwipe();

protected:
    void onFrame() override;
};
