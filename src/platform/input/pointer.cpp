#include "platform/input/pointer.h"

#include "platform/core/engine.h"
#include "platform/input/input_module.h"
#include "platform/log/trace.h"

const Pointer& Pointer::primary() {
    static const Pointer idle;
    if (Engine* e = Engine::current())
        if (InputModule* input = e->module<InputModule>()) return input->pointer();
    return idle;
}

void Pointer::push(Event::Kind kind, Vector2 at) {
    queue_.push_back({kind, at, breakNext_});
    breakNext_ = false;
}

bool Pointer::pressQueued() const {
    for (const Event& e : queue_)
        if (e.kind == Event::Press) return true;
    return false;
}

void Pointer::resume(const Hold& hold) {
    clearQueue();
    applied_.clear();
    down_ = hold.down;
    held_ = hold.down;
    captured_ = hold.down && hold.captured;
    pressed_ = false;
    released_ = false;
    position_ = hold.at;
}

void Pointer::beginFrame() {
    pressed_ = false;
    released_ = false;
    applied_.clear();
    // A captured press stays hidden up to its release frame, then the next press is judged afresh.
    if (!down_) captured_ = false;

    std::size_t used = 0;
    for (; used < queue_.size(); ++used) {
        const Event& e = queue_[used];
        if (e.frameBreak && used > 0) break;
        // Press, release, press in one frame would read as a tap while the finger is in fact down:
        // the second press waits.
        if (e.kind == Event::Press && !down_ && (pressed_ || released_)) break;
        apply(e);
    }
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(used));
    held_ = down_ || pressed_;
}

void Pointer::apply(const Event& e) {
    // Traced as queued, so a script made of these lines queues the same events in the same frames.
    static constexpr const char* kActions[] = {"press", "move", "release"};
    Trace::event("pointer").kv("action", kActions[e.kind]).coord("x", e.at.x).coord("y", e.at.y);
    applied_.push_back(e);
    position_ = e.at;
    switch (e.kind) {
        case Event::Move: break;
        case Event::Press:
            if (down_) break;
            down_ = true;
            pressed_ = true;
            pressPosition_ = e.at;
            break;
        case Event::Release:
            if (!down_) break;
            down_ = false;
            released_ = true;
            releasePosition_ = e.at;
            break;
    }
}
