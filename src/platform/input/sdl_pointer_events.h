// sdl_pointer_events.h: SDL's mouse and touch events as the primary pointer. The left mouse button
// and the first finger drive it (a second finger is ignored while the first is down; the mouse events
// SDL makes up from touches are skipped). Positions become drawable pixels, origin at the bottom left.
#pragma once
#include <SDL.h>

#include "platform/core/math.h"
#include "platform/input/pointer.h"

class SdlPointerEvents {
public:
    // `windowSize` is in the units of mouse positions, `drawableSize` in pixels (they differ on a
    // high-DPI screen). True when the event was one of the pointer's.
    bool handle(const SDL_Event& event, Pointer& pointer, Vector2 windowSize, Vector2 drawableSize);
    // The window lost the input focus: a press under way ends where it was, so it cannot stick.
    void focusLost(Pointer& pointer);
    bool down() const { return owner_ != Owner::None; }

private:
    enum class Owner { None, Mouse, Finger };
    Owner owner_ = Owner::None;
    SDL_FingerID finger_ = 0;
    Vector2 last_{0, 0};
};
