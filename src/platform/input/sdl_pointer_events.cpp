/*
 * Turns SDL mouse and touch events into one stream of presses, moves and releases queued on a
 * Pointer. A press that arrives while nothing is down takes ownership, and until it ends the other
 * device, or another finger, can neither press nor move the pointer. Positions from both devices
 * are converted to drawable pixels before they are queued, and the latest is kept so that a focus
 * loss can end the press there.
 */
#include "platform/input/sdl_pointer_events.h"

namespace {

// The centre of the pixel under a window position, y turned up.
Vector2 fromWindow(float x, float y, Vector2 windowSize, Vector2 drawableSize) {
    // Without a window size the scale falls back to 1. With an 800 x 600 window on a 1600 x 1200
    // drawable, (0, 0) becomes (1, 1199).
    const float sx = windowSize.x > 0 ? drawableSize.x / windowSize.x : 1.0f;
    const float sy = windowSize.y > 0 ? drawableSize.y / windowSize.y : 1.0f;
    return {(x + 0.5f) * sx, drawableSize.y - (y + 0.5f) * sy};
}

// Touch positions come normalised to the window, 0 at the top.
Vector2 fromTouch(float x, float y, Vector2 drawableSize) {
    return {x * drawableSize.x, (1.0f - y) * drawableSize.y};
}

}  // namespace

bool SdlPointerEvents::handle(const SDL_Event& e, Pointer& pointer, Vector2 windowSize, Vector2 drawableSize) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
            // Claimed as handled although nothing is queued, because the pointer already has an
            // owner.
            if (owner_ != Owner::None) return true;
            owner_ = Owner::Mouse;
            last_ = fromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y), windowSize, drawableSize);
            pointer.queuePress(last_);
            return true;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || owner_ == Owner::Finger) return false;
            last_ = fromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), windowSize, drawableSize);
            pointer.queueMove(last_);   // a hovering mouse moves the pointer too, as on the desktop
            return true;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
            // The press may already have ended through focusLost; the late button-up then queues
            // no second release.
            if (owner_ != Owner::Mouse) return true;
            owner_ = Owner::None;
            last_ = fromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y), windowSize, drawableSize);
            pointer.queueRelease(last_);
            return true;
        case SDL_FINGERDOWN:
            if (owner_ != Owner::None) return true;   // a second finger, or the mouse is down
            owner_ = Owner::Finger;
            // Motion and up events are matched against this id, so another finger cannot drag or
            // end the press.
            finger_ = e.tfinger.fingerId;
            last_ = fromTouch(e.tfinger.x, e.tfinger.y, drawableSize);
            pointer.queuePress(last_);
            return true;
        case SDL_FINGERMOTION:
            if (owner_ != Owner::Finger || e.tfinger.fingerId != finger_) return true;
            last_ = fromTouch(e.tfinger.x, e.tfinger.y, drawableSize);
            pointer.queueMove(last_);
            return true;
        case SDL_FINGERUP:
            if (owner_ != Owner::Finger || e.tfinger.fingerId != finger_) return true;
            owner_ = Owner::None;
            last_ = fromTouch(e.tfinger.x, e.tfinger.y, drawableSize);
            pointer.queueRelease(last_);
            return true;
        default:
            return false;
    }
}

void SdlPointerEvents::focusLost(Pointer& pointer) {
    if (owner_ == Owner::None) return;
    owner_ = Owner::None;
    pointer.queueRelease(last_);
}
