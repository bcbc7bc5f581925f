// pointer.h: the primary pointer (the first finger, the left mouse button) as this frame sees it.
// Events from the platform or a script are queued and applied at the frame's input step, so every
// component of a frame reads the same state. Pixels have the origin at the bottom left, y up.
//   if (Pointer::primary().pressed()) start(Pointer::primary().position());
#pragma once
#include <vector>

#include "platform/core/math.h"

class Pointer {
public:
    // The running engine's pointer (its InputModule's); an idle pointer when there is none.
    static const Pointer& primary();

    // What components see. A press that a canvas captured (see Canvas::setPointerCapture) is hidden
    // whole: no press, no hold, no release, from its press frame to its release frame.
    bool pressed() const { return pressed_ && !captured_; }     // went down this frame
    bool held() const { return held_ && !captured_; }           // down this frame, the press frame included
    bool released() const { return released_ && !captured_; }   // went up this frame
    Vector2 position() const { return position_; }              // the latest position, pixels
    bool captured() const { return captured_; }                 // the current press belongs to an overlay

    // The same without the capture: what the UI reads.
    bool rawPressed() const { return pressed_; }
    bool rawHeld() const { return held_; }
    bool rawReleased() const { return released_; }
    Vector2 pressPosition() const { return pressPosition_; }      // where the latest press went down
    Vector2 releasePosition() const { return releasePosition_; }  // where the latest release came up

    // Platform events (main thread), applied at the next input step in the order queued. A press while
    // down and a move count as moves; a release while up only moves.
    void queuePress(Vector2 pixel) { push(Event::Press, pixel); }
    void queueMove(Vector2 pixel) { push(Event::Move, pixel); }
    void queueRelease(Vector2 pixel) { push(Event::Release, pixel); }
    // The events queued after this are applied in a later frame than those queued before (a scripted
    // click releases in the frame after its press).
    void queueFrameBreak() { breakNext_ = true; }
    bool queueEmpty() const { return queue_.empty(); }
    bool pressQueued() const;   // a press waits among the queued events

    // Whether the pointer is down (and on an overlay) and where: what a replay starts its run from.
    struct Hold {
        bool down = false;
        bool captured = false;
        Vector2 at{0, 0};
    };
    Hold hold() const { return {down_, down_ && captured_, position_}; }
    // Puts the pointer where a replay's run had it (no press or release this frame, nothing queued).
    void resume(const Hold& hold);

    // The input step. One frame takes a press and then a release (a quick tap: pressed, held and
    // released at once), but a second press or a press after a release waits for the next frame, so
    // no press is lost to a slow frame.
    void beginFrame();
    // The input module's verdict on this frame's press.
    void setCaptured(bool captured) { captured_ = captured; }
    // Drops the events not yet applied (a replay keeps a person's input out of the recorded run).
    void clearQueue() {
        queue_.clear();
        breakNext_ = false;
    }

    struct Event {
        enum Kind { Press, Move, Release } kind;
        Vector2 at;
        bool frameBreak;   // waits for a frame in which nothing was applied before it
    };
    // The events the last input step applied, in order (what a replay records of the frame).
    const std::vector<Event>& applied() const { return applied_; }

private:
    void push(Event::Kind kind, Vector2 at);
    void apply(const Event& e);

    std::vector<Event> queue_;
    std::vector<Event> applied_;
    bool breakNext_ = false;
    bool down_ = false;
    bool pressed_ = false;
    bool held_ = false;
    bool released_ = false;
    bool captured_ = false;
    Vector2 position_{0, 0};
    Vector2 pressPosition_{0, 0};
    Vector2 releasePosition_{0, 0};
};
