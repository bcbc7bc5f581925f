// blade_trail.h: a short fading trail along the swipe. While the swipe it follows is on and the
// pointer is held, each frame lays one thin segment from the previous swipe point to the new one (on
// the blade plane, mapped like the swipe's own points); every segment fades out over `fadeSeconds` of
// real time, so a trail left when the game pauses is gone before the countdown ends. Drawing only: the
// segments have no collider and the swipe's blade is untouched.
#pragma once
#include <vector>

#include "platform/core/component.h"
#include "platform/render/material.h"

class LineRend1;

class BladeTrail : public Component {
public:
    bool frozenByPause() const override { return false; }   // it fades in real time, paused or not

    Ref<LineRend1> swipe;   // the swipe whose points it follows; set in the scene
    std::vector<Ref<Object>> segments;   // a pool of objects with a renderer, one unit long along x; set in the scene
    Material look;   // each segment's material; its alpha fades to 0
    float thickness = 0.03f;   // at the newest segment; the oldest taper to a third of it
    float fadeSeconds = 0.18f;

    int liveSegments() const;   // segments showing now

protected:
    void onCreate() override;
    void onFrame() override;

private:
    struct Piece {
        float born = 0;   // real seconds
        bool live = false;
    };
    std::vector<Piece> pieces_;
    std::size_t next_ = 0;
    bool havePrevious_ = false;
    Vector3 previous_{0, 0, 0};
};
